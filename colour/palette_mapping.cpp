// Error diffusion onto a fixed palette and remapping between palettes.
#include "colour/palette_mapping.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>

#include "pixels/image_buffer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glib {
namespace {

// Distances of unclamped values: the diffused errors may carry a value far outside a
// byte, so the squares are summed in 64 bits.
inline std::int64_t Square(std::int64_t value) { return value * value; }

// The first nearest entry to unclamped blue, green and red values.
inline int NearestToValues(std::int64_t blue, std::int64_t green, std::int64_t red,
                           const RGB32* palette, int count) {
    // The strict less-than keeps the lowest index among equal distances; with a count of 0 the
    // loop does not run and 0 comes back.
    int best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < count; ++i) {
        const std::int64_t distance = Square(blue - palette[i].b) + Square(green - palette[i].g) +
                                      Square(red - palette[i].r);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The palette laid out for computing the distances to four entries at once: blue and
// green as pairs of 16-bit lanes, red beside a zero. Values within kNarrowLimit keep
// every difference within 16 bits and every sum of three squares within 32 bits; others
// take the 64-bit search.
class PaletteLanes {
  public:
    // A value within 20000 differs from any entry byte (0 to 255) by at most 20255, which fits
    // int16; three such squares sum to about 1.23 billion, below INT32_MAX of about 2.15 billion.
    static constexpr int kNarrowLimit = 20000;

    PaletteLanes(const RGB32* palette, int count)
        : palette_(palette), count_(count), padded_((count + 3) & ~3) {
        for (int i = 0; i < padded_; ++i) {
            // A padded lane ties with index 0 at best, and the second pass returns the first equal
            // lane.
            const RGB32& entry = palette[i < count ? i : 0];  // copies of entry 0 never win
            blueGreen_[2 * i] = entry.b;
            blueGreen_[2 * i + 1] = entry.g;
            redZero_[2 * i] = entry.r;
            redZero_[2 * i + 1] = 0;
        }
    }

    int Nearest(int blue, int green, int red) {
        // Out-of-range values take the 64-bit search, which applies the same lowest-index rule.
        if (blue < -kNarrowLimit || blue > kNarrowLimit || green < -kNarrowLimit ||
            green > kNarrowLimit || red < -kNarrowLimit || red > kNarrowLimit)
            return NearestToValues(blue, green, red, palette_, count_);
#if defined(__SSE2__)
        // Each 32-bit lane holds blue in the low half and green in the high half, matching the
        // blue, green pairs of blueGreen_ on a little-endian load; masking keeps a negative blue's
        // sign bits out of the green half.
        const __m128i blueGreen = _mm_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(green) << 16) |
                                                                  (static_cast<std::uint32_t>(blue) & 0xFFFF)));
        const __m128i redZero = _mm_set1_epi32(red & 0xFFFF);
        __m128i least = _mm_set1_epi32(INT32_MAX);
        for (int i = 0; i < padded_; i += 4) {
            const __m128i dBlueGreen = _mm_sub_epi16(
                blueGreen, _mm_load_si128(reinterpret_cast<const __m128i*>(blueGreen_ + 2 * i)));
            const __m128i dRed = _mm_sub_epi16(
                redZero, _mm_load_si128(reinterpret_cast<const __m128i*>(redZero_ + 2 * i)));
            // _mm_madd_epi16 multiplies the 16-bit pairs and adds each pair, giving blue² + green²
            // and red² + 0 per entry; their sum is the distance of four entries at once.
            const __m128i distance = _mm_add_epi32(_mm_madd_epi16(dBlueGreen, dBlueGreen),
                                                   _mm_madd_epi16(dRed, dRed));
            // The distances are kept so the second pass can find which lane held the minimum.
            _mm_store_si128(reinterpret_cast<__m128i*>(distance_ + i), distance);
            const __m128i smaller = _mm_cmplt_epi32(distance, least);
            // Lane-wise minimum by mask and select, since SSE2 has no signed 32-bit min
            // instruction.
            least = _mm_or_si128(_mm_and_si128(smaller, distance), _mm_andnot_si128(smaller, least));
        }
        // Every lane now holds the least distance of all entries.
        least = MinLanes(least);
        // This loop always ends because the minimum was stored somewhere in distance_; the lowest
        // set mask bit in the first matching group is the lowest index with that distance.
        for (int i = 0;; i += 4) {
            const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(
                _mm_load_si128(reinterpret_cast<const __m128i*>(distance_ + i)), least)));
            if (equal != 0) return i + std::countr_zero(static_cast<unsigned>(equal));
        }
#else
        return NearestToValues(blue, green, red, palette_, count_);
#endif
    }

  private:
#if defined(__SSE2__)
    static __m128i MinLanes(__m128i lanes) {
        auto least = [](__m128i a, __m128i b) {
            const __m128i smaller = _mm_cmplt_epi32(a, b);
            return _mm_or_si128(_mm_and_si128(smaller, a), _mm_andnot_si128(smaller, b));
        };
        // Swapping the 64-bit halves, then neighbouring lanes, spreads the least of the four lanes
        // into all of them.
        lanes = least(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
        return least(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    }
#endif

    const RGB32* palette_;
    int count_;
    int padded_;
    // 16-byte alignment is required by _mm_load_si128 and _mm_store_si128.
    alignas(16) std::int16_t blueGreen_[2 * 256];
    alignas(16) std::int16_t redZero_[2 * 256];
    alignas(16) std::int32_t distance_[256];
};

}  // namespace

int NearestEntry(int blue, int green, int red, const RGB32* palette, int count) {
    return NearestToValues(blue, green, red, palette, count);
}

bool DitherToPalette(const RGB32* source, int width, int height, const RGB32* palette, int count,
                     std::uint8_t* output, bool aligned, ProgressCallback callback, void* userData) {
    // The count must fit 8-bit indices and the 256-entry lane tables.
    if (width <= 0 || height <= 0 || count < 1 || count > 256) return false;
    // Per colour byte: this row's values, then the next row's.
    const std::size_t rowCells = static_cast<std::size_t>(width);
    // Three colour bytes, each with a current row and a next row of width ints; value-initialised
    // to zero so the first row receives no carried error.
    std::unique_ptr<int[]> work(new (std::nothrow) int[3 * 2 * rowCells]());
    if (work == nullptr) return false;
    int* thisRow[3];
    int* nextRow[3];
    for (int k = 0; k < 3; ++k) {
        thisRow[k] = work.get() + 2 * rowCells * k;
        nextRow[k] = thisRow[k] + rowCells;
    }
    const std::size_t outputRowBytes = aligned ? AlignedRowBytes(width, 8) : rowCells;
    PaletteLanes entries(palette, count);
    RowProgress progress(callback, userData, "dither...", width, height);
    for (int y = 0; y < height; ++y) {
        if (!progress.BeforeRow(y)) return false;
        const RGB32* pixels = source + rowCells * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            // The error passed down from the previous row is added to the pixel, and the next-row
            // cells are cleared for the errors this row will pass down.
            thisRow[0][x] = nextRow[0][x] + pixels[x].b;
            thisRow[1][x] = nextRow[1][x] + pixels[x].g;
            thisRow[2][x] = nextRow[2][x] + pixels[x].r;
            nextRow[0][x] = nextRow[1][x] = nextRow[2][x] = 0;
        }
        std::uint8_t* out = output + outputRowBytes * static_cast<std::size_t>(y);
        auto nearest = [&](int x) { return entries.Nearest(thisRow[0][x], thisRow[1][x], thisRow[2][x]); };
        out[0] = static_cast<std::uint8_t>(nearest(0));  // its error is not passed on
        for (int x = 1; x < width - 1; ++x) {
            const int index = nearest(x);
            out[x] = static_cast<std::uint8_t>(index);
            const int entry[3] = {palette[index].b, palette[index].g, palette[index].r};
            for (int k = 0; k < 3; ++k) {
                // Integer division truncates toward zero, so part of each error is lost: an error
                // of 20 passes 8, 3, 6 and 1, 18 in all.
                const int error = thisRow[k][x] - entry[k];
                thisRow[k][x + 1] += error * 7 / 16;
                nextRow[k][x - 1] += error * 3 / 16;
                nextRow[k][x] += error * 5 / 16;
                nextRow[k][x + 1] += error / 16;
            }
        }
        // With a width of 1 the single pixel was already written as out[0].
        if (width >= 2) out[width - 1] = static_cast<std::uint8_t>(nearest(width - 1));
    }
    return true;
}

void RemapToPalette(std::uint8_t* indices, int width, int height, const RGB32* oldPalette,
                    const RGB32* newPalette, int newCount, ProgressCallback callback,
                    void* userData) {
    // Nothing happens for an empty picture or an empty new palette.
    if (width <= 0 || height <= 0 || newCount < 1) return;
    std::uint8_t map[256];
    // Each of the 256 old colours is matched once, so every pixel then costs a single table lookup
    // whatever the palette sizes.
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<std::uint8_t>(
            NearestEntry(oldPalette[i].b, oldPalette[i].g, oldPalette[i].r, newPalette, newCount));
    // The rows are always taken as padded to 4 bytes.
    const std::size_t rowBytes = AlignedRowBytes(width, 8);
    RowProgress rows(callback, userData, "assign...", width, height);
    for (int y = 0; y < height; ++y) {
        rows.BeforeRow(y);
        std::uint8_t* row = indices + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) row[x] = map[row[x]];
    }
}

}  // namespace glib
