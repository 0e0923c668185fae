// Writing BMP files: headers, palettes and bottom-up rows of every depth we save.
#include "plugins/qbmp/bmp_encoder.h"

#include <cstring>
#include <limits>
#include <memory>

#include "colour/quantize.h"
#include "plugins/qbmp/bmp_header.h"

namespace qbmp {
namespace {

using glib::RGB32;

// The file header is 14 bytes and the info header 40. The three 32-bit masks (12 bytes) follow the
// info header only for the 5-6-5 depth, and then the 4-byte palette entries.
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kMaskBytes = 12;
// Compression codes for the info header. Bit fields are written only for the 5-6-5 depth, whose
// masks differ from the plain 16-bit 5-5-5 layout.
constexpr std::uint32_t kStoredRgb = 0;
constexpr std::uint32_t kStoredBitFields = 3;

// Returns a rasterized metafile block through glib::FreePixels when the PageRows that holds it
// goes away.
struct BlockDeleter {
    void operator()(std::uint8_t* block) const { glib::FreePixels(block); }
};

// The pixels of a page, read row by row as palette indices or as 32-bit pixels.
class PageRows {
  public:
    // A metafile page is drawn first, at the page's resolutions.
    glib::ResultCode Open(const glib::ImageDataExchange::Page& page) {
        palette_ = page.palette;
        width_ = page.width;
        height_ = page.height;
        bits_ = page.bits;
        pixels_ = page.pixels;
        // Only a page with no bit depth and a metafile is drawn. The drawing becomes a 32-bit
        // block owned by drawn_, so pixels_ stays valid for the life of this object.
        if (bits_ == 0 && page.metafile != nullptr) {
            drawn_.reset(static_cast<std::uint8_t*>(glib::ImageBuffer::RasterizeMetafile(
                page.metafile, page.dpiY, page.dpiX, width_, height_)));
            if (drawn_ == nullptr) return glib::OMEM;
            bits_ = 32;
            pixels_ = drawn_.get();
        }
        // A page of any other depth, such as 16 bits, or with no pixels or a non-positive size,
        // gets IERR here.
        if (pixels_ == nullptr || width_ <= 0 || height_ <= 0 ||
            !(bits_ == 1 || bits_ == 4 || bits_ == 8 || bits_ == 24 || bits_ == 32))
            return glib::IERR;
        // 32-bit rows are taken as aligned; other depths are taken as aligned only when the page
        // says so, else as packed to the byte.
        rowBytes_ = page.rowsAligned || bits_ == 32 ? glib::AlignedRowBytes(width_, bits_)
                                                    : glib::PackedRowBytes(width_, bits_);
        // One expanded row, reused by every Pixels call.
        expanded_.resize(static_cast<std::size_t>(width_));
        return glib::RCOK;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Bits() const { return bits_; }
    const RGB32* Palette() const { return palette_; }

    // y counts from the top and must lie in 0..height-1; there is no check.
    const std::uint8_t* Raw(int y) const { return pixels_ + rowBytes_ * static_cast<std::size_t>(y); }

    // 1-bit pixels are stored most significant bit first: x = 10 reads byte 1, shifted right by 7
    // - 2 = 5. At 4 bits, even x is the high nibble.
    std::uint8_t Index(const std::uint8_t* raw, int x) const {
        switch (bits_) {
            case 1: return (raw[x >> 3] >> (7 - (x & 7))) & 1;
            case 4: return (x & 1) ? (raw[x >> 1] & 0x0F) : (raw[x >> 1] >> 4);
            default: return raw[x];
        }
    }

    // A 32-bit page returns its own memory. Other depths expand into expanded_, so the result is
    // overwritten by the next call.
    const RGB32* Pixels(int y) {
        const std::uint8_t* raw = Raw(y);
        if (bits_ == 32) return reinterpret_cast<const RGB32*>(raw);
        if (bits_ == 24)
            glib::ImageBuffer::ExpandTrueColourRow(expanded_.data(), raw, width_);
        else
            glib::ImageBuffer::ExpandIndexedRow(expanded_.data(), raw, palette_, width_, bits_);
        return expanded_.data();
    }

    // Scans every pixel, to learn whether the page's indices fit the chosen depth. Called only for
    // pages of 8 bits or fewer.
    int LargestIndex() const {
        int largest = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) largest = std::max<int>(largest, Index(Raw(y), x));
        return largest;
    }

    // Stops at the first pixel whose three channels differ.
    bool AllGrey() {
        for (int y = 0; y < height_; ++y) {
            const RGB32* row = Pixels(y);
            for (int x = 0; x < width_; ++x)
                if (row[x].r != row[x].g || row[x].g != row[x].b) return false;
        }
        return true;
    }

  private:
    const RGB32* palette_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int bits_ = -1;
    const std::uint8_t* pixels_ = nullptr;
    std::size_t rowBytes_ = 0;
    std::unique_ptr<std::uint8_t, BlockDeleter> drawn_;
    std::vector<RGB32> expanded_;
};

// The weights sum to 256, so white stays 255: 256 * 255 >> 8 = 255.
std::uint8_t Luminance(const RGB32& pixel) {
    return static_cast<std::uint8_t>((77 * pixel.r + 150 * pixel.g + 29 * pixel.b) >> 8);
}

// Ors bits in rather than masking them, so the row must start zeroed.
void PutIndex(std::uint8_t* row, int x, int bits, std::uint8_t index) {
    switch (bits) {
        case 1: row[x >> 3] |= static_cast<std::uint8_t>((index & 1) << (7 - (x & 7))); break;
        case 4: row[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? (index & 0x0F) : (index << 4)); break;
        default: row[x] = index; break;
    }
}

// Appends little-endian values to the file. U32 writes its low half first.
class FileBytes {
  public:
    explicit FileBytes(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void U16(std::uint32_t value) {
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    // BMP palette entries are blue, green, red, then a zero byte.
    void Colour(const RGB32& entry) {
        bytes_.insert(bytes_.end(), {entry.b, entry.g, entry.r, 0});
    }

  private:
    std::vector<std::uint8_t>& bytes_;
};

enum class IndexSource { kPalette, kGrey, kReduced };

// The page's pixels reduced to at most 2^depth colours: 8-bit indices with aligned rows
// and their palette in `reduced`.
bool ReduceColours(PageRows& source, int depth, const ColourReduction& reduction,
                   glib::ImageBuffer& reduced) {
    // The copy is a pixel block like any the library handles: from the converter's
    // allocator (the library's own only when a caller gives none), and back there.
    const glib::AllocPixelsFn allocate = reduction.allocPixels ? reduction.allocPixels : &glib::AllocPixels;
    // The release function is chosen by the same test as the allocator, so a converter's allocator
    // is always paired with its own free function.
    const glib::FreePixelsFn release = reduction.allocPixels ? reduction.freePixels : &glib::FreePixels;
    // The copy is 32-bit whatever the page depth, because the quantizer works from full colour.
    auto* block = static_cast<RGB32*>(allocate(source.Width(), source.Height(), 32));
    if (block == nullptr) {
        if (release != nullptr) release(nullptr);
        return false;
    }
    for (int y = 0; y < source.Height(); ++y)
        std::memcpy(block + static_cast<std::size_t>(source.Width()) * y, source.Pixels(y),
                    static_cast<std::size_t>(source.Width()) * sizeof(RGB32));
    reduced.SetPixels32(block, source.Width(), source.Height(), false);
    // The quantizer replaces the copy by an index block of its own, which the buffer owns.
    reduced.owns = 0;
    const int most = 1 << depth;
    reduced.dither = reduction.dither ? 1 : 0;
    reduced.progress = reduction.progress;
    reduced.progressData = reduction.progressData;
    // The requested count is used when it lies in 1..2^depth-1, else 2^depth. For example, depth 4
    // with 20 requested gives 16.
    const int colours = reduction.colours > 0 && reduction.colours < most ? reduction.colours : most;
    // A positive return is taken as success.
    const bool quantized = glib::QuantizeBuffer(reduced, colours, true) > 0;
    // Clears the pointer if the quantizer left it on the copy, so the buffer never points at a
    // block freed on the next line.
    if (reduced.pixels == reinterpret_cast<std::uint8_t*>(block)) reduced.pixels = nullptr;
    if (release != nullptr) release(block);
    return quantized;
}

// One row of 32-bit pixels in the file's layout for a depth code; indexed depths give
// grey levels.
void WriteRow(std::uint8_t* row, const RGB32* pixels, int width, int depth) {
    switch (depth) {
        case 24:
            for (int x = 0; x < width; ++x, row += 3) {
                row[0] = pixels[x].b;
                row[1] = pixels[x].g;
                row[2] = pixels[x].r;
            }
            break;
        case 32:
            std::memcpy(row, pixels, static_cast<std::size_t>(width) * 4);
            break;
        case 16:
            for (int x = 0; x < width; ++x, row += 2) {
                const RGB32& p = pixels[x];
                // 5-5-5 with the top bit zero: pure red (255, 0, 0) packs to 0x7C00 and is stored
                // as bytes 0x00, 0x7C.
                const std::uint32_t packed = (p.r >> 3) << 10 | (p.g >> 3) << 5 | p.b >> 3;
                row[0] = static_cast<std::uint8_t>(packed);
                row[1] = static_cast<std::uint8_t>(packed >> 8);
            }
            break;
        case kDepth565:
            for (int x = 0; x < width; ++x, row += 2) {
                const RGB32& p = pixels[x];
                // This layout matches the masks written into the header for this depth.
                const std::uint32_t packed = (p.r >> 3) << 11 | (p.g >> 2) << 5 | p.b >> 3;
                row[0] = static_cast<std::uint8_t>(packed);
                row[1] = static_cast<std::uint8_t>(packed >> 8);
            }
            break;
        default: {  // grey levels of 1, 4 or 8 bits
            // Only grey output reaches this case. Luminance is scaled to 0..top with rounding: at
            // 4 bits, luminance 128 gives (128 * 15 + 127) / 255 = 8.
            const std::uint32_t top = (1u << depth) - 1;
            for (int x = 0; x < width; ++x)
                PutIndex(row, x, depth,
                         static_cast<std::uint8_t>((Luminance(pixels[x]) * top + 127) / 255));
            break;
        }
    }
}

}  // namespace

glib::ResultCode EncodeBmp(const glib::ImageDataExchange::Page& page, int depthCode,
                           bool greyFlag, const ColourReduction& reduction,
                           std::vector<std::uint8_t>& file) {
    PageRows source;
    if (const glib::ResultCode opened = source.Open(page); opened != glib::RCOK) return opened;

    // Depth code 0 keeps the page's own depth.
    const int depth = depthCode == 0 ? source.Bits() : depthCode;
    const bool indexed = depth == 1 || depth == 4 || depth == 8;
    if (!indexed && depth != 16 && depth != 24 && depth != 32 && depth != kDepth565)
        return glib::BADA;
    // The 5-6-5 depth is stored as 16 bits per pixel and told apart only by its masks.
    const int fileBits = depth == kDepth565 ? 16 : depth;

    // Indexed output: the page's own indices when they fit, grey levels for grey
    // pages, else the colour reduction's indices.
    IndexSource indexSource = IndexSource::kPalette;
    std::uint32_t paletteCount = 0;
    RGB32 palette[256] = {};
    glib::ImageBuffer reduced;
    if (indexed) {
        paletteCount = 1u << depth;
        // An 8-bit page whose largest index is 12 can be saved at 4 bits with its own indices and
        // the first 16 palette entries.
        if (source.Bits() <= 8 && source.LargestIndex() < static_cast<int>(paletteCount)) {
            std::memcpy(palette, source.Palette(), paletteCount * sizeof(RGB32));
        } else if (greyFlag || source.AllGrey()) {
            indexSource = IndexSource::kGrey;
            for (std::uint32_t i = 0; i < paletteCount; ++i) {
                // The levels are evenly spaced: 0 and 255 at 1 bit, and steps of 17 at 4 bits.
                const auto level = static_cast<std::uint8_t>(i * 255 / (paletteCount - 1));
                palette[i] = RGB32{level, level, level, 255};
            }
        } else {
            // Any quantizer failure is reported as OMEM.
            if (!ReduceColours(source, depth, reduction, reduced)) return glib::OMEM;
            indexSource = IndexSource::kReduced;
            std::memcpy(palette, reduced.palette, paletteCount * sizeof(RGB32));
        }
    }

    const int width = source.Width();
    const int height = source.Height();
    const std::size_t rowBytes = glib::AlignedRowBytes(width, fileBits);
    // At 8 bits this is 14 + 40 + 256 * 4 = 1078; at 5-6-5 it is 14 + 40 + 12 = 66.
    const std::uint32_t headerBytes = kFileHeaderBytes + kInfoHeaderBytes +
                                      (depth == kDepth565 ? kMaskBytes : 0) + paletteCount * 4;
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(rowBytes) * height;
    // The file size field has 32 bits, so larger files are refused before anything is written.
    if (headerBytes + imageBytes > std::numeric_limits<std::uint32_t>::max()) return glib::BADA;

    file.clear();
    file.reserve(headerBytes + imageBytes);
    FileBytes out(file);
    // Stored little-endian, the word gives the bytes 'B', 'M'.
    out.U16('B' | 'M' << 8);
    out.U32(static_cast<std::uint32_t>(headerBytes + imageBytes));
    out.U32(0);
    // Pixel data starts right after the header, masks and palette.
    out.U32(headerBytes);
    out.U32(kInfoHeaderBytes);
    out.U32(static_cast<std::uint32_t>(width));
    out.U32(static_cast<std::uint32_t>(height));  // positive: bottom row first
    out.U16(1);
    out.U16(static_cast<std::uint32_t>(fileBits));
    out.U32(depth == kDepth565 ? kStoredBitFields : kStoredRgb);
    out.U32(static_cast<std::uint32_t>(imageBytes));
    out.U32(static_cast<std::uint32_t>(PixelsPerMeter(page.dpiX)));
    out.U32(static_cast<std::uint32_t>(PixelsPerMeter(page.dpiY)));
    // The count of colours used is the whole palette, and 0 important colours means all of them.
    out.U32(paletteCount);
    out.U32(0);
    if (depth == kDepth565) {
        out.U32(0xF800);
        out.U32(0x07E0);
        out.U32(0x001F);
    }
    for (std::uint32_t i = 0; i < paletteCount; ++i) out.Colour(palette[i]);

    // Zero fill gives PutIndex clean rows and zero row padding.
    file.resize(headerBytes + imageBytes, 0);
    for (int y = 0; y < height; ++y) {
        // Page row y, counted from the top, goes to file row height - 1 - y, because the positive
        // height means bottom-up.
        std::uint8_t* row = file.data() + headerBytes + rowBytes * static_cast<std::size_t>(height - 1 - y);
        if (indexed && indexSource == IndexSource::kPalette) {
            const std::uint8_t* raw = source.Raw(y);
            for (int x = 0; x < width; ++x) PutIndex(row, x, depth, source.Index(raw, x));
            continue;
        }
        if (indexed && indexSource == IndexSource::kReduced) {
            const std::uint8_t* indices =
                reduced.pixels + glib::AlignedRowBytes(width, 8) * static_cast<std::size_t>(y);
            for (int x = 0; x < width; ++x) PutIndex(row, x, depth, indices[x]);
            continue;
        }
        // Grey output and all 16-, 24- and 32-bit output go through 32-bit pixels.
        WriteRow(row, source.Pixels(y), width, depth);
    }
    return glib::RCOK;
}

}  // namespace qbmp
