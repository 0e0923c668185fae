// Resampling. The sampling positions, the single-precision weights and the
// truncations decide the output pixels and are kept exactly as the converter has
// always computed them: scales and fractions are floats, products that pick a source
// index are exact, every blend is float arithmetic on the four bytes of a pixel.
#include "imaging/resample.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/averaging_reduction.h"

namespace glib {
namespace {

// The four bytes B, G, R, A of a pixel as float lanes, and integer lanes.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef std::uint32_t UInt4 __attribute__((vector_size(16)));

// Wrapper so that arrays of lanes can live in standard containers.
struct PixelLanes {
    Float4 lanes;
};

#if defined(__SSE2__)
// The four bytes of a pixel word, lowest first.
inline Float4 WordToFloats(std::uint32_t word) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<std::int32_t>(word));
    return reinterpret_cast<Float4>(
        _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero)));
}

// Lanes already within 0..255 become the four bytes of a pixel.
inline void StorePixel(std::uint8_t* out, UInt4 lanes) {
    const __m128i words = reinterpret_cast<__m128i>(lanes);
    const __m128i halves = _mm_packs_epi32(words, words);
    const std::int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
    std::memcpy(out, &word, 4);
}
#else
inline Float4 WordToFloats(std::uint32_t word) {
    return Float4{static_cast<float>(word & 0xFF), static_cast<float>(word >> 8 & 0xFF),
                  static_cast<float>(word >> 16 & 0xFF), static_cast<float>(word >> 24)};
}

inline void StorePixel(std::uint8_t* out, UInt4 lanes) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(lanes[i]);
}
#endif

inline Float4 PixelToFloats(const std::uint8_t* pixel) {
    std::uint32_t word;
    std::memcpy(&word, pixel, 4);
    return WordToFloats(word);
}

// Each lane truncated toward zero; blends of bytes are never negative.
inline UInt4 Truncate(Float4 lanes) {
    return __builtin_convertvector(__builtin_convertvector(lanes, Int4), UInt4);
}

bool IsPixelDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// trunc(i x scale) with the product exact (extended precision), so that a position
// a float product would round up to the next whole number stays below it. Kept below
// the limit, which a scale rounded up in float could otherwise reach for targets of
// more than 2^24 pixels.
int SourceIndex(int i, float scale, int limit) {
    const long double position = static_cast<long double>(i) * scale;
    return std::min(static_cast<int>(position), limit - 1);
}

// ---- Nearest neighbour, in the source's own depth --------------------------------

inline int Nibble(const std::uint8_t* row, int column) {
    const std::uint8_t byte = row[column >> 1];
    return (column & 1) ? (byte & 0x0F) : (byte >> 4);
}

inline int Bit(const std::uint8_t* row, int column) {
    return (row[column >> 3] >> (7 - (column & 7))) & 1;
}

void NearestRow32(std::uint8_t* out, const std::uint8_t* in, const int* columns, int count) {
    auto* target = reinterpret_cast<std::uint32_t*>(out);
    const auto* source = reinterpret_cast<const std::uint32_t*>(in);
    for (int i = 0; i < count; ++i) target[i] = source[columns[i]];
}

void NearestRow24(std::uint8_t* out, const std::uint8_t* in, const int* columns, int count) {
    for (int i = 0; i < count; ++i, out += 3) std::memcpy(out, in + 3 * columns[i], 3);
}

void NearestRow8(std::uint8_t* out, const std::uint8_t* in, const int* columns, int count) {
    for (int i = 0; i < count; ++i) out[i] = in[columns[i]];
}

// Two pixels per byte, high nibble first; an odd last pixel leaves the low nibble 0.
void NearestRow4(std::uint8_t* out, const std::uint8_t* in, const int* columns, int count) {
    int i = 0;
    for (; i + 1 < count; i += 2)
        out[i >> 1] =
            static_cast<std::uint8_t>(Nibble(in, columns[i]) << 4 | Nibble(in, columns[i + 1]));
    if (i < count) out[i >> 1] = static_cast<std::uint8_t>(Nibble(in, columns[i]) << 4);
}

// Most significant bit first; the bits after the last pixel stay 0.
void NearestRow1(std::uint8_t* out, const std::uint8_t* in, const int* columns, int count) {
    std::uint8_t byte = 0;
    for (int i = 0; i < count; ++i) {
        byte = static_cast<std::uint8_t>(byte | Bit(in, columns[i]) << (7 - (i & 7)));
        if ((i & 7) == 7 || i == count - 1) {
            out[i >> 3] = byte;
            byte = 0;
        }
    }
}

using NearestRow = void (*)(std::uint8_t*, const std::uint8_t*, const int*, int);

NearestRow NearestRowFor(int bits) {
    switch (bits) {
        case 32: return NearestRow32;
        case 24: return NearestRow24;
        case 8: return NearestRow8;
        case 4: return NearestRow4;
        default: return NearestRow1;
    }
}

// Rows are read and written with the aligned row length, whatever the source's
// rows-aligned byte says.
bool NearestNeighbour(const ImageBuffer& source, std::uint8_t* target, int targetWidth,
                      int targetHeight, ProgressCallback callback, void* userData) {
    const float scaleX = static_cast<float>(std::max(source.width, 1)) / targetWidth;
    const float scaleY = static_cast<float>(std::max(source.height, 1)) / targetHeight;
    std::unique_ptr<int[]> columns(new (std::nothrow) int[targetWidth]);
    if (columns == nullptr) return false;
    for (int i = 0; i < targetWidth; ++i) columns[i] = SourceIndex(i, scaleX, source.width);

    const std::size_t inRowBytes = AlignedRowBytes(source.width, source.bits);
    const std::size_t outRowBytes = AlignedRowBytes(targetWidth, source.bits);
    const NearestRow row = NearestRowFor(source.bits);
    RowProgress progress(callback, userData, "scaling...", targetWidth, targetHeight);
    for (int j = 0; j < targetHeight; ++j) {
        if (!progress.BeforeRow(j)) break;
        const std::size_t sourceRow =
            static_cast<std::size_t>(SourceIndex(j, scaleY, source.height));
        row(target + outRowBytes * j, source.pixels + inRowBytes * sourceRow, columns.get(),
            targetWidth);
    }
    return true;
}

// ---- Source pixels for the smooth methods -----------------------------------------

// The old pixels read as 32-bit values: 32-bit rows in place, other depths expanded
// through the palette (or to B, G, R, 255) into a ring of rows large enough for the
// rows one target row reads. Rows of 1, 4, 8 and 24 bits have the aligned or packed
// length the rows-aligned byte says.
class SourceRows {
  public:
    explicit SourceRows(const ImageBuffer& image) : image_(image) {}
    SourceRows(const SourceRows&) = delete;
    SourceRows& operator=(const SourceRows&) = delete;
    ~SourceRows() { FreePixels(ring_); }

    // Room for `rowsAtOnce` rows in use at the same time; false when memory runs out.
    bool Prepare(int rowsAtOnce) {
        if (image_.bits == 32) return true;
        ringSize_ = std::clamp(rowsAtOnce, 1, image_.height);
        ring_ = static_cast<RGB32*>(AllocPixels(image_.width, ringSize_, 32));
        ringRows_.reset(new (std::nothrow) int[ringSize_]);
        if (ring_ == nullptr || ringRows_ == nullptr) return false;
        std::fill_n(ringRows_.get(), ringSize_, -1);
        rowBytes_ = image_.rowsAligned ? AlignedRowBytes(image_.width, image_.bits)
                                       : PackedRowBytes(image_.width, image_.bits);
        return true;
    }

    // Row y, 0 <= y < height, as bytes B, G, R, A per pixel.
    const std::uint8_t* Row(int y) {
        const std::size_t width = static_cast<std::size_t>(image_.width);
        if (image_.bits == 32) return image_.pixels + width * 4 * static_cast<std::size_t>(y);
        const int slot = y % ringSize_;
        RGB32* row = ring_ + width * static_cast<std::size_t>(slot);
        if (ringRows_[slot] != y) {
            const std::uint8_t* in = image_.pixels + rowBytes_ * static_cast<std::size_t>(y);
            if (image_.bits == 24)
                ImageBuffer::ExpandTrueColourRow(row, in, image_.width);
            else
                ImageBuffer::ExpandIndexedRow(row, in, image_.palette, image_.width, image_.bits);
            ringRows_[slot] = y;
        }
        return reinterpret_cast<const std::uint8_t*>(row);
    }

    // P(x, y): all four bytes 0 outside the image.
    Float4 At(int x, int y) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return Float4{};
        return PixelToFloats(Row(y) + 4 * static_cast<std::size_t>(x));
    }

  private:
    const ImageBuffer& image_;
    std::size_t rowBytes_ = 0;
    RGB32* ring_ = nullptr;
    std::unique_ptr<int[]> ringRows_;
    int ringSize_ = 0;
};

// ---- Bilinear enlargement ------------------------------------------------------------

// Where a target column (or row) samples: the two neighbours and their weights
// 1 - f and f. A neighbour past the image reads as 0; it keeps a valid index and a
// weight of 0, which adds the same +0.
struct Neighbours {
    int near;
    int far;
    float nearWeight;
    float farWeight;
};

Neighbours NeighboursAt(int i, float scale, int limit) {
    const long double position = static_cast<long double>(i) * scale;
    const int near = static_cast<int>(position);
    const float fraction = static_cast<float>(position - near);
    Neighbours n{near, near + 1, 1.0f - fraction, fraction};
    if (n.far >= limit) {
        n.far = limit - 1;
        n.farWeight = 0.0f;
    }
    if (n.near >= limit) {
        n.near = limit - 1;
        n.nearWeight = 0.0f;
    }
    return n;
}

// One source row blended across: f x P(px + 1) + (1 - f) x P(px) for every target
// column; all zero for a row below the image.
void BlendAcross(PixelLanes* out, SourceRows& rows, int y, int sourceHeight,
                 const Neighbours* columns, int count) {
    if (y >= sourceHeight) {
        std::fill_n(out, count, PixelLanes{});
        return;
    }
    const std::uint8_t* row = rows.Row(y);
    for (int i = 0; i < count; ++i) {
        const Neighbours& c = columns[i];
        out[i].lanes = c.farWeight * PixelToFloats(row + 4 * static_cast<std::size_t>(c.far)) +
                       c.nearWeight * PixelToFloats(row + 4 * static_cast<std::size_t>(c.near));
    }
}

bool BilinearEnlargement(const ImageBuffer& source, std::uint8_t* target, int targetWidth,
                         int targetHeight, ProgressCallback callback, void* userData) {
    const float scaleX = static_cast<float>(std::max(source.width - 1, 1)) / targetWidth;
    const float scaleY = static_cast<float>(std::max(source.height - 1, 1)) / targetHeight;
    SourceRows rows(source);
    std::unique_ptr<Neighbours[]> columns(new (std::nothrow) Neighbours[targetWidth]);
    std::unique_ptr<PixelLanes[]> above(new (std::nothrow) PixelLanes[targetWidth]);
    std::unique_ptr<PixelLanes[]> below(new (std::nothrow) PixelLanes[targetWidth]);
    if (columns == nullptr || above == nullptr || below == nullptr || !rows.Prepare(2))
        return false;
    for (int i = 0; i < targetWidth; ++i) columns[i] = NeighboursAt(i, scaleX, source.width);

    // `above` holds row py blended across, `below` row py + 1; consecutive target rows
    // mostly share them.
    int aboveRow = -1;
    int belowRow = -1;
    const std::size_t outRowBytes = static_cast<std::size_t>(targetWidth) * 4;
    RowProgress progress(callback, userData, "scaling...", targetWidth, targetHeight);
    for (int j = 0; j < targetHeight; ++j) {
        if (!progress.BeforeRow(j)) break;
        const long double position = static_cast<long double>(j) * scaleY;
        const int py = static_cast<int>(position);
        const float fy = static_cast<float>(position - py);
        const float iy = 1.0f - fy;
        if (aboveRow != py) {
            if (belowRow == py)
                std::swap(above, below);
            else
                BlendAcross(above.get(), rows, py, source.height, columns.get(), targetWidth);
            BlendAcross(below.get(), rows, py + 1, source.height, columns.get(), targetWidth);
            aboveRow = py;
            belowRow = py + 1;
        }
        std::uint8_t* out = target + outRowBytes * j;
        for (int i = 0; i < targetWidth; ++i, out += 4)
            StorePixel(out, Truncate(fy * below[i].lanes + iy * above[i].lanes));
    }
    return true;
}

}  // namespace

bool Resample(const ImageBuffer& source, std::uint8_t* target, int targetWidth, int targetHeight,
              bool smooth, ProgressCallback callback, void* userData) {
    if (source.pixels == nullptr || !IsPixelDepth(source.bits) || source.width <= 0 ||
        source.height <= 0 || target == nullptr || targetWidth <= 0 || targetHeight <= 0)
        return false;
    if (targetWidth == source.width && targetHeight == source.height &&
        (!smooth || source.bits == 32)) {
        std::memcpy(target, source.pixels, source.BlockBytes());
        return true;
    }
    if (!smooth)
        return NearestNeighbour(source, target, targetWidth, targetHeight, callback, userData);
    if (source.width < targetWidth && source.height < targetHeight)
        return BilinearEnlargement(source, target, targetWidth, targetHeight, callback, userData);
    return AveragingReduction(source, target, targetWidth, targetHeight, callback, userData);
}

}  // namespace glib
