// Neighbourhood filters and removing transparency: uniform pictures, the edge rules,
// convolutions and rank filters held against a one-pixel-at-a-time model, progress
// and stops, small pictures; laying slides over the film's background.
#include "imaging/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "imaging/film.h"
#include "pixels/metafile.h"
#include "imaging/tests/geometry_pictures.h"
#include "imaging/transform_steps.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelOf;
using testing::PixelValue;
using testing::SlideWith;
using testing::Word;

// Each channel is cut to a byte, so values wrap and neighbouring pixels differ in every channel,
// alpha included.
RGB32 Varied(int x, int y) {
    return RGB32{
        static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>((x * y * 13) ^ 0x5A),
        static_cast<std::uint8_t>(255 - x * 3 - y * 7), static_cast<std::uint8_t>((x + y) * 29)};
}

std::vector<RGB32> VariedPicture(int w, int h) {
    std::vector<RGB32> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(Varied(x, y));
    return pixels;
}

// Index 0 to 3 picks blue, green, red and alpha, the order in which RGB32 stores them.
std::uint8_t ByteOf(const RGB32& p, int k) {
    const std::uint8_t bytes[] = {p.b, p.g, p.r, p.a};
    return bytes[k];
}

// The convolution straight from its rules: a missing column is the pixel itself, a
// missing row the same row; every sum in extended precision.
std::vector<RGB32> ModelConvolve(const std::vector<RGB32>& p, int w, int h, const int kernel[9],
                                 double scale, double offset) {
    std::vector<RGB32> out(p.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t bytes[4];
            // Only the three colour channels go through the kernel.
            for (int k = 0; k < 3; ++k) {
                long double s = 0;
                int alphas = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // At an edge both rules give the pixel's own row or column: y = 0 with dy
                        // = -1 clamps to 0, and x = 0 with dx = -1 falls back to x.
                        const int yy = std::clamp(y + dy, 0, h - 1);
                        const int xx = x + dx < 0 || x + dx >= w ? x : x + dx;
                        const RGB32& q = p[static_cast<std::size_t>(yy) * w + xx];
                        s += kernel[(dy + 1) * 3 + dx + 1] * static_cast<long double>(ByteOf(q, k));
                        alphas += q.a;
                    }
                // Adding 0.5 and truncating rounds halves up for positive sums. For the blur of
                // one 255 among eight zeros, 255 / 9 = 28.33, and adding 0.5 then truncating gives
                // 28. Results are clamped to 0 to 255.
                const long double value = std::trunc(s * scale + offset + 0.5L);
                bytes[k] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
                // Alpha is the truncated mean of the nine alphas, not weighted by the kernel, and
                // it is the same value for every k.
                bytes[3] = static_cast<std::uint8_t>(alphas / 9);
            }
            out[static_cast<std::size_t>(y) * w + x] =
                RGB32{bytes[0], bytes[1], bytes[2], bytes[3]};
        }
    return out;
}

// The rank filter from its rules; neighbours of equal brightness keep their reading order.
std::vector<RGB32> ModelRank(const std::vector<RGB32>& p, int w, int h, int position) {
    // Starting from a copy leaves the outer rows and columns as they were; only interior pixels
    // are ranked.
    std::vector<RGB32> out = p;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            std::vector<RGB32> neighbours;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours.push_back(p[static_cast<std::size_t>(y + dy) * w + x + dx]);
            std::stable_sort(neighbours.begin(), neighbours.end(),
                             [](const RGB32& a, const RGB32& b) {
                                 // Brightness is the truncated mean of blue, green and red, and
                                 // alpha plays no part in it. The whole pixel at the chosen rank,
                                 // alpha included, is taken.
                                 return (a.b + a.g + a.r) / 3 < (b.b + b.g + b.r) / 3;
                             });
            out[static_cast<std::size_t>(y) * w + x] =
                neighbours[static_cast<std::size_t>(position)];
        }
    return out;
}

constexpr int kBlurWeights[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int kSharpenWeights[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
// The emboss weights sum to 0, so a uniform picture gives 0 x 0.5 + 128 = 128 in every channel.
constexpr int kEmbossWeights[9] = {1, 1, 0, 1, 0, -1, 0, -1, -1};

// Runs filter `number` through a film on a 32-bit picture; the film's pixels after it.
std::vector<RGB32> Filtered(const std::vector<RGB32>& pixels, int w, int h, int number) {
    // A film with no library folder, holding one slide with one 32-bit layer built from the
    // pixels.
    Film film(nullptr, true);
    film.AppendSlide(SlideWith({PictureLayer(32, w, h, [&](int x, int y) {
        return Word(pixels[static_cast<std::size_t>(y) * w + x]);
    })}));
    // FilterStep applies filter `number` to the film, and the test expects it to succeed.
    EXPECT_TRUE(FilterStep(film, number));
    const ImageBuffer& image = film.GetSlide(0)->LayerAt(0)->image;
    std::vector<RGB32> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(PixelOf(PixelValue(image, x, y)));
    return out;
}

TEST(ImagingFilters, UniformPicturesAndTheEdgeRules) {
    const std::vector<RGB32> uniform(20, RGB32{10, 130, 250, 77});
    EXPECT_EQ(Filtered(uniform, 5, 4, kBlur), uniform);  // alpha included
    EXPECT_EQ(Filtered(uniform, 5, 4, kSharpen), uniform);
    for (const RGB32& p : Filtered(uniform, 5, 4, kEmboss))
        ASSERT_EQ(p, (RGB32{128, 128, 128, 77}));
    for (const int number : {kMedian, kMaximum, kMinimum, kMedianSharpen})
        EXPECT_EQ(Filtered(uniform, 5, 4, number), uniform) << number;

    // One bright pixel at (1, 1) of 3 x 3: the blur gives 255 / 9 = 28.3, rounded to 28,
    // to every pixel, the corners included, as each sees it exactly once; the
    // sharpen makes it 5 x 255 (255) and its four neighbours -255 (0).
    std::vector<RGB32> dot(9, RGB32{0, 0, 0, 255});
    dot[4] = RGB32{255, 255, 255, 255};
    for (const RGB32& p : Filtered(dot, 3, 3, kBlur)) ASSERT_EQ(p, (RGB32{28, 28, 28, 255}));
    const std::vector<RGB32> sharp = Filtered(dot, 3, 3, kSharpen);
    EXPECT_EQ(sharp[4], (RGB32{255, 255, 255, 255}));
    EXPECT_EQ(sharp[1], (RGB32{0, 0, 0, 255}));
    // A corner touches the dot only diagonally, where the sharpen weight is 0, and its two edge
    // neighbours are black.
    EXPECT_EQ(sharp[0], (RGB32{0, 0, 0, 255}));
    // Median on 3 x 3 changes only the centre: the dot goes.
    EXPECT_EQ(Filtered(dot, 3, 3, kMedian)[4], (RGB32{0, 0, 0, 255}));
    // On 3 x 3 only the centre is ranked, and the brightest of its nine neighbours is the dot
    // itself.
    EXPECT_EQ(Filtered(dot, 3, 3, kMaximum), dot);
}

TEST(ImagingFilters, MatchTheRulesPixelByPixel) {
    // The sizes include the smallest filterable picture (3 x 3), a single interior column (3 x 17)
    // and just two interior rows (31 x 4).
    for (const auto& [w, h] :
         {std::pair{13, 9}, std::pair{3, 3}, std::pair{3, 17}, std::pair{31, 4}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const std::vector<RGB32> pixels = VariedPicture(w, h);
        EXPECT_EQ(Filtered(pixels, w, h, kBlur),
                  ModelConvolve(pixels, w, h, kBlurWeights, 1.0 / 9.0, 0.0));
        EXPECT_EQ(Filtered(pixels, w, h, kSharpen),
                  ModelConvolve(pixels, w, h, kSharpenWeights, 1.0, 0.0));
        EXPECT_EQ(Filtered(pixels, w, h, kEmboss),
                  ModelConvolve(pixels, w, h, kEmbossWeights, 0.5, 128.0));
        EXPECT_EQ(Filtered(pixels, w, h, kMedian), ModelRank(pixels, w, h, 4));
        EXPECT_EQ(Filtered(pixels, w, h, kMaximum), ModelRank(pixels, w, h, 8));
        EXPECT_EQ(Filtered(pixels, w, h, kMinimum), ModelRank(pixels, w, h, 0));
        // Median sharpen is the median followed by the sharpen applied to its result.
        EXPECT_EQ(Filtered(pixels, w, h, kMedianSharpen),
                  ModelConvolve(ModelRank(pixels, w, h, 4), w, h, kSharpenWeights, 1.0, 0.0));
    }
}

// Pictures under 3 pixels in either direction have no interior pixel.
TEST(ImagingFilters, SmallPicturesStayAsTheyAre) {
    for (const auto& [w, h] :
         {std::pair{2, 2}, std::pair{1, 5}, std::pair{5, 2}, std::pair{1, 1}}) {
        const std::vector<RGB32> pixels = VariedPicture(w, h);
        for (int number = kBlur; number <= kMinimum; ++number)
            EXPECT_EQ(Filtered(pixels, w, h, number), pixels)
                << w << "x" << h << " filter " << number;
        std::vector<RGB32> copy = pixels;
        // The convolution refuses such a picture while the rank filter accepts it, and neither
        // changes a pixel.
        EXPECT_FALSE(Convolve3x3(copy.data(), w, h, kBlurWeights, 1.0 / 9.0, 0.0, FilterContext{}));
        EXPECT_TRUE(RankFilter3x3(copy.data(), w, h, 4, FilterContext{}));
        EXPECT_EQ(copy, pixels);
    }
    // Positions beyond the nine neighbours, and weights too large for the sums' lanes.
    std::vector<RGB32> pixels = VariedPicture(4, 4);
    // Rank positions run from 0 to 8, so 9 is refused.
    EXPECT_FALSE(RankFilter3x3(pixels.data(), 4, 4, 9, FilterContext{}));
    const int heavy[9] = {0, 0, 0, 0, 129, 0, 0, 0, 0};
    EXPECT_FALSE(Convolve3x3(pixels.data(), 4, 4, heavy, 1.0, 0.0, FilterContext{}));
    // Both refusals leave the pixels untouched.
    EXPECT_EQ(pixels, VariedPicture(4, 4));
}

TEST(ImagingFilters, APaletteLayerIsFilteredAtThirtyTwoBits) {
    Film film(nullptr, true);
    // An 8-bit layer whose value at column x is 30 x; after filtering, the layer must be 32 bits.
    film.AppendSlide(SlideWith({PictureLayer(8, 4, 3, [](int x, int) { return 30u * x; })}));
    ASSERT_TRUE(FilterStep(film, kBlur));
    const ImageBuffer& image = film.GetSlide(0)->LayerAt(0)->image;
    EXPECT_EQ(image.bits, 32);
    EXPECT_EQ(PixelValue(image, 1, 1), 0xFF1E1E1Eu);  // (0 + 30 + 60) x 3 / 9 = 30
}

TEST(ImagingFilters, BadNumbersAndEmptyFilms) {
    // Numbers outside the known filters are refused, and the pixel at 0, 1 keeps its black.
    for (const int number : {-1, 7, -5, 1000}) {
        Film film(nullptr, true);
        film.AppendSlide(
            SlideWith({PictureLayer(32, 4, 4, [](int x, int) { return 0xFF000000u | 40u * x; })}));
        EXPECT_FALSE(FilterStep(film, number)) << number;
        EXPECT_EQ(PixelValue(film.GetSlide(0)->LayerAt(0)->image, 0, 1), 0xFF000000u);
    }
    Film none(nullptr, true);
    // A film with no slides fails, while a slide whose layer has no image passes.
    EXPECT_FALSE(FilterStep(none, kBlur));
    Film empty(nullptr, true);
    empty.AppendSlide(SlideWith({new Layer}));
    EXPECT_TRUE(FilterStep(empty, kBlur));
}

struct ProgressLog {
    std::vector<int> currents;
    std::vector<std::string> texts;
    // -100, so no report stops the work unless a test sets its own value.
    int stopAt = -100;
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        // An empty text is recorded as an empty string.
        log->texts.push_back(info->text.empty() ? "" : info->text.c_str());
        return info->current != log->stopAt;
    }
};

TEST(ImagingFilters, RowsTickForLargePicturesAndAStopEndsTheFilter) {
    // 400 x 400: rows per tick 200, counted from 0; the rank filter starts at row 1.
    for (const int number : {kBlur, kMedian}) {
        ProgressLog log;
        Film film(nullptr, true);
        film.AppendSlide(SlideWith(
            {PictureLayer(32, 400, 400, [](int x, int y) { return Word(Varied(x, y)); })}));
        film.SetProgress(ProgressLog::Record, &log);
        ASSERT_TRUE(film.Filter(number, 0, -1));
        const std::vector<int> expected =
            number == kMedian ? std::vector<int>{-1, 200, -2} : std::vector<int>{-1, 0, 200, -2};
        EXPECT_EQ(log.currents, expected);
        EXPECT_EQ(log.texts[1], "processing");
    }
    ProgressLog small;
    Film two(nullptr, true);
    two.AppendSlide(SlideWith({PictureLayer(32, 10, 10, [](int, int) { return 0xFF000000u; })}));
    two.AppendSlide(SlideWith({PictureLayer(32, 10, 10, [](int, int) { return 0xFF000000u; })}));
    two.SetProgress(ProgressLog::Record, &small);
    ASSERT_TRUE(two.Filter(kBlur, 0, -1));
    // Ten-row pictures give no row ticks, only one report per slide, 1 and 2, and then the closing
    // -2.
    EXPECT_EQ(small.currents, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(small.texts[0], "filter...");

    ProgressLog stopping;
    // Stop at the row-200 tick of the first slide.
    stopping.stopAt = 200;
    Film film(nullptr, true);
    film.AppendSlide(
        SlideWith({PictureLayer(32, 400, 400, [](int x, int y) { return Word(Varied(x, y)); })}));
    film.AppendSlide(
        SlideWith({PictureLayer(32, 400, 400, [](int x, int y) { return Word(Varied(x, y)); })}));
    film.SetProgress(ProgressLog::Record, &stopping);
    EXPECT_FALSE(film.Filter(kSharpen, 0, -1));
    // With more than one slide, the row text is prefixed with the slide number.
    EXPECT_EQ(stopping.texts[1], "Slide 1; processing");
    // The closing report still comes after a stop.
    EXPECT_EQ(stopping.currents.back(), -2);
    EXPECT_EQ(PixelValue(film.GetSlide(1)->LayerAt(0)->image, 5, 5), Word(Varied(5, 5)))
        << "the second slide is not reached";
}

TEST(ImagingNoTransparency, LaysEverySlideOverTheFilmBackground) {
    Film film(nullptr, true);
    film.SetBackground(0xFF0000FF, 0, -1);  // red, the film default; slides given blue below
    auto pixel = [](int x, int) -> std::uint32_t {
        // Pixel words hold alpha, red, green and blue from the top byte down: here alpha 0, alpha
        // 255, and alpha 128 with red 0x64.
        return x == 0 ? 0x00102030u : x == 1 ? 0xFF102030u : 0x80642814u;
    };
    // This slide's own background is 0xFFFF0000, yet the expected results use the film's red.
    film.AppendSlide(SlideWith({PictureLayer(32, 3, 1, pixel)}, 0xFFFF0000));
    Layer* top = PictureLayer(32, 1, 1, [](int, int) { return 0xFF0000FFu; });
    top->SetPosition(2, 1);
    // The top layer at 2, 1 widens the merged slide to 3 x 2, and every merged pixel must come out
    // opaque.
    film.AppendSlide(SlideWith({PictureLayer(32, 2, 1, pixel), top}));
    // A 24-bit layer has no alpha and stays as it is.
    film.AppendSlide(SlideWith({PictureLayer(24, 2, 1, [](int, int) { return 0x123456u; })}));
    // A metafile that fills only its left half, drawn at 3 x 2.
    auto* drawing = new Metafile(MetafileRect{0, 0, 300, 200});
    drawing->AddFill(MetafileRect{0, 0, 100, 200}, RGB32{30, 20, 10, 255});
    auto* drawn = new Layer;
    drawn->image.SetMetafile(drawing, 3, 2, false);
    film.AppendSlide(SlideWith({drawn}));
    ASSERT_TRUE(NoTransparencyStep(film));

    const ImageBuffer& first = film.GetSlide(0)->LayerAt(0)->image;
    EXPECT_EQ(PixelValue(first, 0, 0), 0xFFFF0000u);  // alpha 0: the film's red
    EXPECT_EQ(PixelValue(first, 1, 0), 0xFF102030u);  // alpha 255: as it was
    // Alpha 128: c + 127 x (bg - c) / 255: red 0x64 + 127 x 155 / 255 = 177, green
    // 0x28 - 127 x 40 / 255 = 21 (truncated toward zero), blue 0x14 - 127 x 20 / 255 = 11.
    EXPECT_EQ(PixelValue(first, 2, 0), 0xFFB1150Bu);

    const Slide& merged = *film.GetSlide(1);
    ASSERT_EQ(merged.LayerCount(), 1);
    EXPECT_EQ(merged.LayerAt(0)->image.width, 3);
    EXPECT_EQ(merged.LayerAt(0)->image.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelValue(merged.LayerAt(0)->image, x, y) >> 24, 255u) << x << ", " << y;
    // The top layer's opaque blue pixel is kept.
    EXPECT_EQ(PixelValue(merged.LayerAt(0)->image, 2, 1), 0xFF0000FFu);

    EXPECT_EQ(film.GetSlide(2)->LayerAt(0)->image.bits, 24);
    // The metafile is drawn into a 32-bit pixel layer.
    EXPECT_EQ(film.GetSlide(3)->LayerAt(0)->image.bits, 32);
    EXPECT_EQ(film.GetSlide(3)->LayerAt(0)->image.metafile, nullptr);
    // The fill RGB32 30, 20, 10 is blue 30, green 20, red 10, which reads 0xFF0A141E as a word.
    EXPECT_EQ(PixelValue(film.GetSlide(3)->LayerAt(0)->image, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(PixelValue(film.GetSlide(3)->LayerAt(0)->image, 2, 1), 0xFFFF0000u);  // undrawn
    EXPECT_EQ(PixelValue(film.GetSlide(2)->LayerAt(0)->image, 1, 0), 0x123456u);

    Film none(nullptr, true);
    // With no slides there is nothing to do, and the step succeeds.
    EXPECT_TRUE(NoTransparencyStep(none));
}

}  // namespace
}  // namespace glib
