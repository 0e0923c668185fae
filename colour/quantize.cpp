// QuantizeBuffer and the depth conversions of image buffers.
#include "colour/quantize.h"

#include <algorithm>
#include <cstring>

#include "colour/colour_tree.h"

namespace glib {
namespace {

// 32-bit rows always use the aligned size; the other depths follow the buffer's rowsAligned flag.
std::size_t RowBytes(const ImageBuffer& buffer) {
    return buffer.bits == 32 || buffer.rowsAligned ? AlignedRowBytes(buffer.width, buffer.bits)
                                                   : PackedRowBytes(buffer.width, buffer.bits);
}

inline std::uint8_t IndexAt(const std::uint8_t* row, int x, int bits) {
    switch (bits) {
        // Bits run from the high end of each byte: x = 10 is bit 5 of byte 1.
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        // Even x is the high nibble, odd x the low one: x = 3 is the low nibble of byte 1.
        case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default: return row[x];
    }
}

inline void PutIndex(std::uint8_t* row, int x, int bits, std::uint8_t index) {
    switch (bits) {
        // The index is ORed in, so the target bits must start at zero; a bit already set there
        // would survive.
        case 1: row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (index & 1) << (7 - (x & 7))); break;
        case 4: row[x >> 1] = static_cast<std::uint8_t>(row[x >> 1] | ((x & 1) ? (index & 0x0F) : index << 4)); break;
        default: row[x] = index; break;
    }
}

// A view of another buffer's image that owns nothing, so that converting it leaves the
// other untouched; a block a conversion makes for it is then its own.
void Borrow(const ImageBuffer& from, ImageBuffer& view) {
    view.owns = 0;
    view.bits = from.bits;
    view.width = from.width;
    view.height = from.height;
    view.pixels = from.pixels;
    view.metafile = from.metafile;
    std::copy(std::begin(from.palette), std::end(from.palette), std::begin(view.palette));
    view.dither = from.dither;
    view.rowsAligned = from.rowsAligned;
    view.colours = from.colours;
    view.progress = from.progress;
    view.progressData = from.progressData;
}

// The buffer's image as 24- or 32-bit pixels in `work`: true colour borrowed as it is,
// indices expanded through the palette, a metafile drawn.
bool TrueColour(const ImageBuffer& from, double resolutionForWidth, double resolutionForHeight,
                ImageBuffer& work) {
    Borrow(from, work);
    // True colour is used with no copy; the view shares the buffer's pixels and owns none of them.
    if (from.bits == 24 || from.bits == 32) return from.pixels != nullptr;
    if (from.bits < 0 || !work.ToRGB32(resolutionForWidth, resolutionForHeight)) return false;
    // ToRGB32 put a new block in the view, which the view now owns.
    work.owns = 1;
    return true;
}

// The buffer takes over the work's image, palette, row layout and colours.
void MoveInto(ImageBuffer& work, ImageBuffer& buffer) {
    buffer.SetBitmap(work.pixels, work.palette, work.bits, work.width, work.height, false);
    buffer.owns = 1;
    // The row layout comes from the work, which QuantizeBuffer set from its `aligned` argument.
    buffer.rowsAligned = work.rowsAligned;
    buffer.colours = work.colours;
    // Cleared before Release so that the block now held by the buffer is not freed with the work.
    work.pixels = nullptr;
    work.Release();
}

// The buffer's indices (or, at the same depth, its rows) rewritten at newBits; indices
// must fit. Progress "prepare..."; a stop leaves the buffer as it was.
bool Repack(ImageBuffer& buffer, int newBits, bool aligned) {
    auto* block = static_cast<std::uint8_t*>(AllocPixels(buffer.width, buffer.height, newBits));
    if (block == nullptr) return false;
    const std::size_t fromBytes = RowBytes(buffer);
    const std::size_t toBytes = aligned ? AlignedRowBytes(buffer.width, newBits)
                                        : PackedRowBytes(buffer.width, newBits);
    RowProgress rows(buffer.progress, buffer.progressData, "prepare...", buffer.width, buffer.height);
    for (int y = 0; y < buffer.height; ++y) {
        if (!rows.BeforeRow(y)) {
            // On a stop only the new block is freed; SetBitmap has not run, so the buffer is
            // untouched.
            rows.End();
            FreePixels(block);
            return false;
        }
        const std::uint8_t* from = buffer.pixels + fromBytes * static_cast<std::size_t>(y);
        std::uint8_t* to = block + toBytes * static_cast<std::size_t>(y);
        if (newBits == buffer.bits) {
            // At the same depth only the row layout changes; copying the shorter of the two row
            // sizes stays within both rows.
            std::memcpy(to, from, std::min(fromBytes, toBytes));
            continue;
        }
        // Indices are moved one at a time, so narrowing needs every index to fit newBits.
        for (int x = 0; x < buffer.width; ++x) PutIndex(to, x, newBits, IndexAt(from, x, buffer.bits));
    }
    rows.End();
    buffer.SetBitmap(block, nullptr, newBits, buffer.width, buffer.height, false);
    buffer.owns = 1;
    buffer.rowsAligned = aligned ? 1 : 0;
    return true;
}

// Used to test whether a palette image's indices already fit a narrower depth.
int LargestIndex(const ImageBuffer& buffer) {
    const std::size_t rowBytes = RowBytes(buffer);
    int largest = 0;
    for (int y = 0; y < buffer.height; ++y) {
        const std::uint8_t* row = buffer.pixels + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < buffer.width; ++x) largest = std::max<int>(largest, IndexAt(row, x, buffer.bits));
    }
    return largest;
}

}  // namespace

int QuantizeBuffer(ImageBuffer& buffer, int colours, bool aligned) {
    if ((buffer.bits != 24 && buffer.bits != 32) || buffer.pixels == nullptr || colours < 1 ||
        buffer.width <= 0 || buffer.height <= 0)
        return -1;
    // Requests above 256 are capped, since the output holds 8-bit indices.
    colours = std::min(colours, 256);
    auto* block = static_cast<std::uint8_t*>(AllocPixels(buffer.width, buffer.height, 8));
    if (block == nullptr) return -1;
    // One record carries progress through Classify and Reduce, so the report runs on from one step
    // into the next.
    ProgressInfo info;
    info.total = 100;
    info.userData = buffer.progressData;
    info.text.assign("Quantize...");
    RGB32 palette[256];
    int made = -1;
    {
        ColourTree tree(buffer.pixels, buffer.bits, RowBytes(buffer), buffer.width, buffer.height,
                        block, aligned);
        // The && keeps the order Initialise, Classify, Reduce, AssignColours and stops at the
        // first failure, leaving made at -1.
        if (tree.Initialise(colours) && tree.Classify(buffer.progress, &info) &&
            tree.Reduce(colours, buffer.progress, &info))
            made = tree.AssignColours(buffer.dither != 0, palette);
    }
    if (made < 0) {
        FreePixels(block);
        return -1;
    }
    buffer.SetBitmap(block, palette, 8, buffer.width, buffer.height, false);
    buffer.owns = 1;
    buffer.rowsAligned = aligned ? 1 : 0;
    return made;
}

bool ConvertTo8(ImageBuffer& buffer, bool aligned, double resolutionForWidth,
                double resolutionForHeight) {
    // A full 8-bit palette image needs at most a change of row layout.
    if (buffer.bits == 8 && buffer.colours >= 256) {
        if ((buffer.rowsAligned != 0) == aligned) return true;
        return buffer.pixels != nullptr && Repack(buffer, 8, aligned);
    }
    if (buffer.bits == 1 || buffer.bits == 4) {
        // 2 or 16 colours; each index keeps its value and is only widened to a whole byte.
        const int colours = 1 << buffer.bits;
        if (buffer.pixels == nullptr || !Repack(buffer, 8, aligned)) return false;
        buffer.colours = colours;
        return true;
    }
    if (buffer.bits == 24 || buffer.bits == 32) {
        // Quantized in place to at most the buffer's own colour count, capped at 256.
        const int made = QuantizeBuffer(buffer, std::min(buffer.colours, 256), aligned);
        if (made < 0) return false;
        buffer.colours = made;
        return true;
    }
    // A palette image of fewer colours, or a metafile: quantized from a 32-bit copy.
    ImageBuffer work;
    // Palette images of fewer colours and metafiles are expanded to 32-bit pixels first.
    if (!TrueColour(buffer, resolutionForWidth, resolutionForHeight, work)) return false;
    const int made = QuantizeBuffer(work, std::min(buffer.colours, 256), aligned);
    if (made < 0) return false;
    work.colours = made;
    MoveInto(work, buffer);
    return true;
}

bool ConvertToIndexed(ImageBuffer& buffer, int bits, double resolutionForWidth,
                      double resolutionForHeight) {
    if (bits != 1 && bits != 4) return false;
    // At the same depth only unaligned rows are repacked.
    if (buffer.bits == bits) return buffer.rowsAligned || Repack(buffer, bits, true);
    // An 8-bit image whose largest index is 13 goes straight to 4 bits and keeps its palette, with
    // colours capped at 16.
    if ((buffer.bits == 1 || buffer.bits == 4 || buffer.bits == 8) && buffer.pixels != nullptr &&
        LargestIndex(buffer) < (1 << bits)) {
        if (!Repack(buffer, bits, true)) return false;
        buffer.colours = std::min(buffer.colours, 1 << bits);
        return true;
    }
    ImageBuffer work;
    if (!TrueColour(buffer, resolutionForWidth, resolutionForHeight, work)) return false;
    // Quantized to 8 bits and at most 2 or 16 colours, then packed down, which fits because no
    // index reaches 1 << bits.
    const int made = QuantizeBuffer(work, std::min(buffer.colours, 1 << bits), true);
    if (made < 0 || !Repack(work, bits, true)) return false;
    work.colours = made;
    MoveInto(work, buffer);
    return true;
}

bool ConvertTo24(ImageBuffer& buffer, double resolutionForWidth, double resolutionForHeight) {
    // An existing 24-bit image only needs its rows padded when they are packed.
    if (buffer.bits == 24) return buffer.pixels != nullptr && (buffer.rowsAligned || Repack(buffer, 24, true));
    ImageBuffer work;
    if (!TrueColour(buffer, resolutionForWidth, resolutionForHeight, work)) return false;
    auto* block = static_cast<std::uint8_t*>(AllocPixels(work.width, work.height, 24));
    if (block == nullptr) return false;
    const std::size_t rowBytes = AlignedRowBytes(work.width, 24);
    for (int y = 0; y < work.height; ++y) {
        // The 32-bit work rows are read as width pixels each with no padding, and the alpha byte
        // is dropped.
        const auto* from = reinterpret_cast<const RGB32*>(work.pixels) + static_cast<std::size_t>(work.width) * y;
        std::uint8_t* to = block + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < work.width; ++x, to += 3) {
            to[0] = from[x].b;
            to[1] = from[x].g;
            to[2] = from[x].r;
        }
    }
    buffer.SetBitmap(block, nullptr, 24, work.width, work.height, false);
    buffer.owns = 1;
    buffer.rowsAligned = 1;
    return true;
}

}  // namespace glib
