// Filling, releasing and converting image buffers.
#include "pixels/image_buffer.h"

#include <cmath>
#include <cstring>

#include "pixels/metafile.h"

namespace glib {
namespace {

// These are the pixel depths SetBitmap accepts. The bit values 0 (metafile) and -1 (empty) are
// excluded.
bool IsPixelDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// A resolution of 0.0 stands for 72 dots per inch.
double ResolutionOrDefault(double dotsPerInch) {
    return dotsPerInch == 0.0 ? 72.0 : dotsPerInch;
}

}  // namespace

ImageBuffer::~ImageBuffer() { Release(); }

// Empty and metafile buffers give 0. For example, width 5 at 24 bits needs 15 bytes per row,
// rounded up to 16, so height 2 gives 32 bytes.
std::size_t ImageBuffer::BlockBytes() const {
    if (bits <= 0 || width <= 0 || height <= 0) return 0;
    return AlignedRowBytes(width, bits) * static_cast<std::size_t>(height);
}

// The block and the metafile are freed only when owns is set; otherwise the pointers are just
// dropped. bits is left for the caller to set.
void ImageBuffer::FreeImage() {
    if (owns) {
        FreePixels(pixels);
        delete metafile;
    }
    pixels = nullptr;
    metafile = nullptr;
}

void ImageBuffer::Release() {
    FreeImage();
    bits = -1;
}

bool ImageBuffer::SetPixels32(void* block, int newWidth, int newHeight, bool copy) {
    return SetBitmap(block, nullptr, 32, newWidth, newHeight, copy);
}

bool ImageBuffer::SetBitmap(void* block, const RGB32* newPalette, int newBits, int newWidth,
                            int newHeight, bool copy) {
    if (!IsPixelDepth(newBits)) return false;
    void* taken = block;
    if (copy) {
        if (block == nullptr) return false;
        taken = AllocPixels(newWidth, newHeight, newBits);
        if (taken == nullptr) return false;
        std::memcpy(taken, block,
                    AlignedRowBytes(newWidth, newBits) * static_cast<std::size_t>(newHeight));
    }
    // Handing the buffer its own block with copy false clears pixels first, so FreeImage cannot
    // free the block that is about to be kept. A copy is always a new block, so this never applies
    // to it.
    if (taken == pixels) pixels = nullptr;  // handing the buffer its own block keeps it
    // The old image is freed only after the new block has been allocated and filled, so a failed
    // copy keeps the previous picture.
    FreeImage();
    bits = newBits;
    width = newWidth;
    height = newHeight;
    // Without a palette, the previous palette entries stay in place.
    if (newPalette != nullptr) {
        for (int i = 0; i < 256; ++i) {
            palette[i] = newPalette[i];
            palette[i].a = 255;
        }
    }
    pixels = static_cast<std::uint8_t*>(taken);
    return true;
}

// The same self-handover guard as SetBitmap applies here. A copy goes through Metafile's copy
// constructor.
bool ImageBuffer::SetMetafile(Metafile* newMetafile, int newWidth, int newHeight, bool copy) {
    Metafile* taken = newMetafile;
    if (copy) {
        if (newMetafile == nullptr) return false;
        taken = new Metafile(*newMetafile);
    }
    if (taken == metafile) metafile = nullptr;
    FreeImage();
    bits = 0;
    width = newWidth;
    height = newHeight;
    metafile = taken;
    return true;
}

void ImageBuffer::ExpandIndexedRow(RGB32* out, const std::uint8_t* row, const RGB32* rowPalette,
                                   int count, int rowBits) {
    switch (rowBits) {
        case 1:
            // The bits are read most significant first: x = 10 reads byte 1, bit 5.
            for (int x = 0; x < count; ++x) out[x] = rowPalette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < count; ++x)
                out[x] = rowPalette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
            break;
        case 8:
            for (int x = 0; x < count; ++x) out[x] = rowPalette[row[x]];
            break;
        default:
            break;
    }
}

void ImageBuffer::ExpandTrueColourRow(RGB32* out, const std::uint8_t* row, int count) {
    // Four pixels from three unaligned 32-bit reads; the tail one pixel at a time.
    int x = 0;
    // Read as little-endian words, p1 takes byte 3 from w0 and bytes 4 and 5 from w1. OR-ing in
    // 0xFF000000 both sets alpha and removes the neighbouring pixel's byte carried in the top.
    for (; x + 4 <= count; x += 4, row += 12, out += 4) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(out);
        std::uint32_t w0, w1, w2;
        std::memcpy(&w0, row, 4);
        std::memcpy(&w1, row + 4, 4);
        std::memcpy(&w2, row + 8, 4);
        const std::uint32_t p0 = w0 | 0xFF000000u;
        const std::uint32_t p1 = (w0 >> 24) | (w1 << 8) | 0xFF000000u;
        const std::uint32_t p2 = (w1 >> 16) | (w2 << 16) | 0xFF000000u;
        const std::uint32_t p3 = (w2 >> 8) | 0xFF000000u;
        std::memcpy(bytes + 0, &p0, 4);
        std::memcpy(bytes + 4, &p1, 4);
        std::memcpy(bytes + 8, &p2, 4);
        std::memcpy(bytes + 12, &p3, 4);
    }
    // A width of 7 runs one group of four, then these three pixels one at a time.
    for (; x < count; ++x, row += 3, ++out) *out = RGB32{row[0], row[1], row[2], 255};
}

bool ImageBuffer::ToRGB32(double resolutionForWidth, double resolutionForHeight) {
    if (bits == 32 || bits == -1) return true;
    if (pixels == nullptr) {
        if (metafile == nullptr) return false;
        // The sizes are passed by reference, so a negative width or height is replaced by one
        // derived from the frame.
        int drawWidth = width;
        int drawHeight = height;
        void* block = RasterizeMetafile(metafile, resolutionForHeight, resolutionForWidth,
                                        drawWidth, drawHeight);
        if (block == nullptr) return false;
        // The new block is taken over, and FreeImage releases the metafile if it is owned.
        return SetPixels32(block, drawWidth, drawHeight, false);
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;

    auto* block = static_cast<RGB32*>(AllocPixels(width, height, 32));
    if (block == nullptr) return false;
    const std::size_t rowBytes = AlignedRowBytes(width, bits);
    // Progress is reported before each row, and a stop ends the conversion at that row.
    RowProgress progressRows(progress, progressData, "prepare...", width, height);
    for (int y = 0; y < height; ++y) {
        if (!progressRows.BeforeRow(y)) {
            // A stop leaves the buffer as it was: a half-converted picture is no result.
            progressRows.End();
            FreePixels(block);
            return false;
        }
        // Source rows use the aligned stride of their depth. Output rows are width × 4 bytes,
        // which is already a multiple of 4.
        const std::uint8_t* row = pixels + rowBytes * y;
        RGB32* out = block + static_cast<std::size_t>(width) * y;
        if (bits == 24)
            ExpandTrueColourRow(out, row, width);
        else
            ExpandIndexedRow(out, row, palette, width, bits);
    }
    progressRows.End();
    // SetPixels32 frees the old indexed or 24-bit block and takes over the new one.
    return SetPixels32(block, width, height, false);
}

bool ImageBuffer::ToMetafile(double resolutionForWidth, double resolutionForHeight) {
    if (bits == 0) return true;
    if (pixels == nullptr || !ToRGB32(resolutionForWidth, resolutionForHeight)) return false;
    // The frame is the picture's size in inches times the units per inch. For example, 144 pixels
    // at 72 (or 0.0) dots per inch give 2 × kMetafileUnitsPerInch.
    const MetafileRect frame{
        0, 0,
        static_cast<int>(width * kMetafileUnitsPerInch / ResolutionOrDefault(resolutionForWidth)),
        static_cast<int>(height * kMetafileUnitsPerInch /
                         ResolutionOrDefault(resolutionForHeight))};
    auto* drawing = new Metafile(frame);
    // The picture is added while pixels still holds the 32-bit block; SetMetafile frees that block
    // only afterwards.
    drawing->AddPicture(frame, reinterpret_cast<const RGB32*>(pixels), width, height);
    return SetMetafile(drawing, width, height, false);
}

void* ImageBuffer::RasterizeMetafile(const Metafile* source, double resolutionForHeight,
                                     double resolutionForWidth, int& drawWidth,
                                     int& drawHeight) {
    if (source == nullptr) return nullptr;
    const MetafileRect& frame = source->Frame();
    // This is the inverse of ToMetafile's frame: a frame 2 × kMetafileUnitsPerInch wide at 72 dots
    // per inch gives 144 pixels, with the fraction truncated.
    if (drawWidth < 0)
        drawWidth = static_cast<int>(std::trunc(
            frame.Width() * (ResolutionOrDefault(resolutionForWidth) / kMetafileUnitsPerInch)));
    if (drawHeight < 0)
        drawHeight = static_cast<int>(std::trunc(
            frame.Height() * (ResolutionOrDefault(resolutionForHeight) / kMetafileUnitsPerInch)));
    auto* canvas = static_cast<RGB32*>(AllocPixels(drawWidth, drawHeight, 32));
    // A frame that yields a width or height of 0 or less gets no block, so the result is null.
    if (canvas == nullptr) return nullptr;
    const std::size_t count = static_cast<std::size_t>(drawWidth) * drawHeight;
    // Filling with 0xFF gives every pixel alpha 255, the mark for "not drawn" that the loop below
    // uses.
    std::memset(canvas, 0xFF, count * sizeof(RGB32));
    source->Play(canvas, drawWidth, drawHeight);
    // Untouched pixels still carry alpha 255 and become fully transparent.
    for (std::size_t i = 0; i < count; ++i)
        canvas[i] = canvas[i].a == 255 ? RGB32{} : RGB32{canvas[i].b, canvas[i].g, canvas[i].r, 255};
    return canvas;
}

}  // namespace glib
