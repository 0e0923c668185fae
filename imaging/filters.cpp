// Neighbourhood filters. Only three rows of the picture are copied at a time: the
// rows above, at and below the one being overwritten.
#include "imaging/filters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/film.h"
#include "imaging/pixel_progress_loop.h"

namespace glib {
namespace {

constexpr int kBlurKernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kSharpenKernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
constexpr int kEmbossKernel[9] = {1, 1, 0, 1, 0, -1, 0, -1, -1};

std::string RowText(const char* text) {
    return text != nullptr && text[0] != '\0' ? std::string(text) + "; processing"
                                              : std::string("processing");
}

// Eight bytes as 16-bit lanes.
typedef std::uint8_t Bytes8 __attribute__((vector_size(8)));
typedef std::int16_t Lanes16 __attribute__((vector_size(16)));

inline Lanes16 LoadLanes(const std::uint8_t* from) {
    Bytes8 bytes;
    std::memcpy(&bytes, from, sizeof bytes);
    return __builtin_convertvector(bytes, Lanes16);
}

// Sorts nine values in ascending order by a fixed network of 25 exchanges.
inline void SortNine(std::uint32_t v[9]) {
    static constexpr int kPairs[25][2] = {{0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1},
                                          {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4}, {4, 7},
                                          {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6},
                                          {4, 6}, {2, 4}, {2, 3}, {5, 6}};
#pragma GCC unroll 25
    for (const auto& pair : kPairs) {
        const std::uint32_t low = std::min(v[pair[0]], v[pair[1]]);
        v[pair[1]] = std::max(v[pair[0]], v[pair[1]]);
        v[pair[0]] = low;
    }
}

// The three row copies, rolled down the picture: above, at and below row y, taken
// before row y is overwritten. Each copy has one extra pixel at either end repeating
// the edge pixel, so the columns beyond the edges read the edge pixel itself.
class RowWindow {
  public:
    RowWindow(const RGB32* pixels, int width, int height)
        : pixels_(pixels),
          width_(width),
          height_(height),
          rows_(3 * (static_cast<std::size_t>(width) + 2) + kSlackPixels) {
        Copy(0, Row(0));
        Copy(1, Row(0));
        Copy(2, Row(std::min(1, height - 1)));
    }

    // Rolls the window to row y (called with y = 1, 2, ... in turn).
    void Advance(int y) {
        first_ = (first_ + 1) % 3;
        Copy(2, Row(std::min(y + 1, height_ - 1)));
    }

    // Row above (0), at (1) and below (2) the current one; index 0 is column -1.
    const RGB32* operator[](int which) const {
        return rows_.data() + static_cast<std::size_t>((first_ + which) % 3) * (width_ + 2);
    }

  private:
    // Eight-byte loads may reach one pixel past the end of the last copy.
    static constexpr std::size_t kSlackPixels = 2;

    const RGB32* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * width_; }

    void Copy(int which, const RGB32* row) {
        RGB32* copy = rows_.data() + static_cast<std::size_t>((first_ + which) % 3) * (width_ + 2);
        std::memcpy(copy + 1, row, static_cast<std::size_t>(width_) * sizeof(RGB32));
        copy[0] = row[0];
        copy[width_ + 1] = row[width_ - 1];
    }

    const RGB32* pixels_;
    int width_;
    int height_;
    int first_ = 0;
    std::vector<RGB32> rows_;
};

}  // namespace

bool Convolve3x3(RGB32* pixels, int width, int height, const int kernel[9], double scale,
                 double offset, const FilterContext& context) {
    if (pixels == nullptr || width < 3 || height < 3) return false;
    int magnitude = 0;
    for (int i = 0; i < 9; ++i) magnitude += std::abs(kernel[i]);
    if (magnitude > 128) return false;
    // Every sum s lies between the negative and the positive weights times 255; the
    // output byte of each is worked out once.
    int lowest = 0, highest = 0;
    for (int i = 0; i < 9; ++i) (kernel[i] < 0 ? lowest : highest) += kernel[i] * 255;
    std::vector<std::uint8_t> output(static_cast<std::size_t>(highest - lowest) + 1);
    for (int s = lowest; s <= highest; ++s) {
        const long double value = std::trunc(static_cast<long double>(s) * scale + offset + 0.5L);
        output[static_cast<std::size_t>(s - lowest)] =
            static_cast<std::uint8_t>(value <= 0.0L     ? 0.0L
                                      : value >= 255.0L ? 255.0L
                                                        : value);
    }

    const std::string text = RowText(context.text);
    RowProgress progress(context.callback, context.userData, text.c_str(), width, height,
                         RowProgress::Numbering::kZeroBased);
    RowWindow window(pixels, width, height);
    // Eight bytes at a time in 16-bit lanes: |s| stays below 128 x 255.
    const std::size_t bytes = 4 * static_cast<std::size_t>(width);
    const std::size_t lanes = (bytes + 7) & ~std::size_t{7};
    std::vector<std::int16_t> sums(lanes);
    std::vector<std::int16_t> boxes(lanes);
    std::int16_t weights[9];
    for (int i = 0; i < 9; ++i) weights[i] = static_cast<std::int16_t>(kernel[i]);
    for (int y = 0; y < height; ++y) {
        if (y > 0) window.Advance(y);
        if (!progress.BeforeRow(y)) return false;
        // Byte q of a row is channel q % 4 of pixel q / 4; the copies start at column -1,
        // so the three neighbours of byte q are bytes q, q + 4 and q + 8 of each copy.
        const std::uint8_t* rows[3] = {reinterpret_cast<const std::uint8_t*>(window[0]),
                                       reinterpret_cast<const std::uint8_t*>(window[1]),
                                       reinterpret_cast<const std::uint8_t*>(window[2])};
        for (std::size_t q = 0; q < lanes; q += 8) {
            Lanes16 sum = {};
            Lanes16 box = {};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column) {
                    const Lanes16 values = LoadLanes(rows[row] + q + 4 * column);
                    sum += values * weights[row * 3 + column];
                    box += values;
                }
            std::memcpy(&sums[q], &sum, sizeof sum);
            std::memcpy(&boxes[q], &box, sizeof box);
        }
        auto* out = reinterpret_cast<std::uint8_t*>(pixels + static_cast<std::size_t>(y) * width);
        for (std::size_t q = 0; q < bytes; q += 4) {
            out[q] = output[static_cast<std::size_t>(sums[q] - lowest)];
            out[q + 1] = output[static_cast<std::size_t>(sums[q + 1] - lowest)];
            out[q + 2] = output[static_cast<std::size_t>(sums[q + 2] - lowest)];
            out[q + 3] = static_cast<std::uint8_t>(boxes[q + 3] / 9);
        }
    }
    return true;
}

bool RankFilter3x3(RGB32* pixels, int width, int height, int position,
                   const FilterContext& context) {
    if (position < 0 || position > 8) return false;
    if (pixels == nullptr || width < 3 || height < 3) return true;
    const std::string text = RowText(context.text);
    RowProgress progress(context.callback, context.userData, text.c_str(), width, height,
                         RowProgress::Numbering::kZeroBased);
    RowWindow window(pixels, width, height);
    // The brightness keys of the three copies, in their columns (from column -1).
    const auto padded = static_cast<std::size_t>(width) + 2;
    std::vector<std::uint32_t> keys(3 * padded);
    for (int y = 1; y <= height - 2; ++y) {
        window.Advance(y);
        if (!progress.BeforeRow(y)) return false;
        for (int row = 0; row < 3; ++row) {
            const RGB32* copy = window[row];
            std::uint32_t* key = keys.data() + static_cast<std::size_t>(row) * padded;
            for (std::size_t column = 0; column < padded; ++column)
                key[column] = static_cast<std::uint32_t>(
                    (copy[column].b + copy[column].g + copy[column].r) / 3);
        }
        RGB32* out = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 1; x <= width - 2; ++x) {
            // Key in the high bits, the neighbour's number in the low ones: equal keys
            // keep their reading order.
            std::uint32_t ranked[9];
            for (int row = 0, n = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column, ++n)
                    ranked[n] = keys[static_cast<std::size_t>(row) * padded +
                                     static_cast<std::size_t>(x + column)]
                                    << 4 |
                                static_cast<std::uint32_t>(n);
            SortNine(ranked);
            const std::uint32_t n = ranked[position] & 15;
            out[x] =
                window[static_cast<int>(n / 3)][x + static_cast<int>(n % 3)];  // from column -1
        }
    }
    return true;
}

bool ApplyFilter(Layer& layer, int number, ProgressCallback callback, const ProgressInfo& record) {
    if (number < kBlur || number > kMinimum) return false;
    if (!layer.ToRGB32()) return false;
    ImageBuffer& image = layer.image;
    auto* pixels = reinterpret_cast<RGB32*>(image.pixels);
    if (pixels == nullptr) return true;
    const FilterContext context{callback, record.userData,
                                record.text.empty() ? nullptr : record.text.c_str()};
    const int w = image.width;
    const int h = image.height;
    // A convolution refuses pictures below 3 pixels; only a stop is a failure.
    auto convolve = [&](const int* kernel, double scale, double offset) {
        return Convolve3x3(pixels, w, h, kernel, scale, offset, context) || w < 3 || h < 3;
    };
    switch (number) {
        case kBlur: return convolve(kBlurKernel, 1.0 / 9.0, 0.0);
        case kSharpen: return convolve(kSharpenKernel, 1.0, 0.0);
        case kEmboss: return convolve(kEmbossKernel, 0.5, 128.0);
        case kMedianSharpen:
            return RankFilter3x3(pixels, w, h, 4, context) && convolve(kSharpenKernel, 1.0, 0.0);
        case kMedian: return RankFilter3x3(pixels, w, h, 4, context);
        case kMaximum: return RankFilter3x3(pixels, w, h, 8, context);
        default: return RankFilter3x3(pixels, w, h, 0, context);
    }
}

bool FilterSlide(Slide& slide, int number, ProgressCallback callback, const ProgressInfo& record) {
    for (Layer* layer : slide.layers)
        if (!layer->image.ToRGB32(72.0, 72.0)) return false;
    bool done = true;
    for (Layer* layer : slide.layers) {
        if (!ApplyFilter(*layer, number, callback, record)) {
            done = false;
            break;
        }
    }
    slide.stale = 1;
    return done;
}

bool Film::Filter(int number, int first, int count) {
    return ForEachSlideWithRowProgress(
        *this, first, count, "filter...",
        [&](Slide& slide, ProgressCallback callback, const ProgressInfo& record) {
            return FilterSlide(slide, number, callback, record);
        });
}

}  // namespace glib
