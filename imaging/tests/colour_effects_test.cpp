// Colour effects: every value of each channel through the table effects, pinned with
// the arithmetic in the comments; automatic levels, mosaic blocks and grey; layers and
// slides; bad numbers and parameters.
#include "imaging/colour_effects.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "imaging/film.h"
#include "imaging/tests/geometry_pictures.h"
#include "imaging/transform_steps.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelOf;
using testing::PixelValue;
using testing::SlideWith;
using testing::Word;

// 256 pixels whose blue runs 0..255, green 255..0 and red 0..255 again by a step of 7,
// alpha i, so that each channel shows the whole table.
std::vector<RGB32> Ramp() {
    // i x 7 is truncated to a byte, so red wraps around modulo 256.
    std::vector<RGB32> pixels;
    for (int i = 0; i < 256; ++i)
        pixels.push_back(RGB32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i)});
    return pixels;
}

// The height is the pixel count over the width, so the 256-pixel ramp at width 16 is 16 rows.
std::vector<RGB32> Applied(std::vector<RGB32> pixels, int effect, double p1, double p2 = 0.0,
                           double p3 = 0.0, int width = 16) {
    EXPECT_TRUE(ApplyColourEffectToPixels(pixels.data(), width,
                                          static_cast<int>(pixels.size()) / width, effect,
                                          ColourEffectParameters{{p1, p2, p3}}));
    return pixels;
}

// Holds every pixel of the ramp to a table of blue, green and red; alpha unchanged.
void ExpectTable(const std::vector<RGB32>& result, const std::vector<int>& table) {
    const std::vector<RGB32> ramp = Ramp();
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Each output channel is checked against the table entry for that pixel's input value.
        ASSERT_EQ(result[i].b, table[ramp[i].b]) << "blue " << int{ramp[i].b};
        ASSERT_EQ(result[i].g, table[ramp[i].g]) << "green " << int{ramp[i].g};
        ASSERT_EQ(result[i].r, table[ramp[i].r]) << "red " << int{ramp[i].r};
        ASSERT_EQ(result[i].a, ramp[i].a);
    }
}

std::vector<int> TableOf(int (*entry)(int)) {
    std::vector<int> table;
    for (int i = 0; i < 256; ++i) table.push_back(entry(i));
    return table;
}

TEST(ImagingColourEffects, BrightnessAddsToEveryColourChannel) {
    // 40.9 counts as 40.
    ExpectTable(Applied(Ramp(), kBrightness, 40.9),
                TableOf([](int i) { return std::min(i + 40, 255); }));
    ExpectTable(Applied(Ramp(), kBrightness, -30),
                TableOf([](int i) { return std::max(i - 30, 0); }));
    ExpectTable(Applied(Ramp(), kBrightness, 300),
                TableOf([](int i) { return i; }));  // 256 or more: nothing
    ExpectTable(Applied(Ramp(), kBrightness, 255),
                TableOf([](int i) { return std::min(i + 255, 255); }));
    // Amounts at or below -255 clear every colour channel, even -1e30.
    ExpectTable(Applied(Ramp(), kBrightness, -300), TableOf([](int) { return 0; }));
    ExpectTable(Applied(Ramp(), kBrightness, -1e30), TableOf([](int) { return 0; }));
}

TEST(ImagingColourEffects, ContrastSpreadsOrSqueezesTheValues) {
    ExpectTable(Applied(Ramp(), kContrast, 0), TableOf([](int i) { return i; }));
    // An amount of 128 turns every channel into a threshold at 128.
    ExpectTable(Applied(Ramp(), kContrast, 128), TableOf([](int i) { return i < 128 ? 0 : 255; }));
    ExpectTable(Applied(Ramp(), kContrast, 200), TableOf([](int i) { return i < 56 ? 0 : 255; }));
    // An amount of 256 leaves the picture unchanged, as 0 does.
    ExpectTable(Applied(Ramp(), kContrast, 256), TableOf([](int i) { return i; }));
    // 64: trunc(16777216 / 127) = 132103; 100 gives 36 x 132103 >> 16 = 72; 191 gives
    // 127 x 132103 >> 16 = 255; from 192 on 255; below 64 0.
    const std::vector<RGB32> raised = Applied(Ramp(), kContrast, 64);
    EXPECT_EQ(raised[63].b, 0);
    EXPECT_EQ(raised[64].b, 0);
    EXPECT_EQ(raised[100].b, 72);
    EXPECT_EQ(raised[191].b, 255);
    EXPECT_EQ(raised[192].b, 255);
    // -50: b = 50, t = -51 mod 256 = 205, step = trunc(156 x 65536 / 255) = 40092;
    // entry i = (50 x 65536 + i x 40092) >> 16: 0 gives 50, 128 gives 128, 255 gives 205.
    const std::vector<RGB32> lowered = Applied(Ramp(), kContrast, -50);
    EXPECT_EQ(lowered[0].b, 50);
    EXPECT_EQ(lowered[128].b, 128);
    EXPECT_EQ(lowered[255].b, 205);
    // The lowered table must never decrease.
    for (int i = 1; i < 256; ++i) ASSERT_GE(lowered[i].b, lowered[i - 1].b);
    // Amounts far below -255 wrap as the byte arithmetic does, and stay bytes.
    const std::vector<RGB32> wrapped = Applied(Ramp(), kContrast, -1e30);
    EXPECT_EQ(wrapped[0].b, 0);
}

TEST(ImagingColourEffects, AutomaticLevelsStretchEachChannelToItsRange) {
    // Channels spanning 0..128: trunc(16777216 / 128) = 131072; 128 gives 256, kept at
    // 255; 64 gives 128. Red spans 10..60: 35 gives 25 x trunc(16777216 / 50) >> 16 = 127.
    std::vector<RGB32> pixels;
    // Green runs 128 down to 0, and red is 10 + 50i / 128 in integers, reaching 60 at i 128.
    for (int i = 0; i <= 128; ++i)
        pixels.push_back(RGB32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(128 - i),
                               static_cast<std::uint8_t>(10 + 50 * i / 128), 77});
    // All 129 pixels form a single row.
    const std::vector<RGB32> result = Applied(pixels, kAutoLevels, 0, 0, 0, 129);
    EXPECT_EQ(result[128].b, 255);
    EXPECT_EQ(result[64].b, 128);
    // Green is 128 at pixel 0, the top of its range, so it becomes 255.
    EXPECT_EQ(result[0].g, 255);
    EXPECT_EQ(result[64].r, 127);  // red 10 + 25 = 35
    EXPECT_EQ(result[128].r, 255);
    EXPECT_EQ(result[0].r, 0);
    // Alpha is kept through the levels.
    EXPECT_EQ(result[5].a, 77);

    // All channels from 0 and one reaching 255: unchanged. One value in a channel:
    // that channel unchanged.
    ExpectTable(Applied(Ramp(), kAutoLevels, 0), TableOf([](int i) { return i; }));
    // Blue and red are constant, so they stay; green spans 90 to 100 and goes to 0 and 255.
    const std::vector<RGB32> flat{{40, 90, 90, 1}, {40, 100, 90, 2}};
    const std::vector<RGB32> levelled = Applied(flat, kAutoLevels, 0, 0, 0, 2);
    EXPECT_EQ(levelled[0], (RGB32{40, 0, 90, 1}));
    EXPECT_EQ(levelled[1], (RGB32{40, 255, 90, 2}));
}

TEST(ImagingColourEffects, GammaOffsetsAndNegative) {
    ExpectTable(Applied(Ramp(), kGamma, 1.0), TableOf([](int i) { return i; }));
    // 2.0: 255 x (64 / 255)^0.5 + 0.5 = 128.25.
    EXPECT_EQ(Applied(Ramp(), kGamma, 2.0)[64].b, 128);
    EXPECT_EQ(Applied(Ramp(), kGamma, 2.0)[0].b, 0);
    EXPECT_EQ(Applied(Ramp(), kGamma, 2.0)[255].b, 255);
    // A gamma of 0, a negative gamma or NaN leaves the picture unchanged.
    for (const double none : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()})
        ExpectTable(Applied(Ramp(), kGamma, none), TableOf([](int i) { return i; }));

    // Red +10, green -20, blue +300 (counted as 255).
    const std::vector<RGB32> offset = Applied(Ramp(), kChannelOffsets, 10, -20, 300);
    // Ramp pixel 10 is blue 10, green 245, red 70: blue 10 + 255 clamps to 255, green gives 225,
    // red gives 80.
    EXPECT_EQ(offset[10], (RGB32{255, 225, 80, 10}));
    // Green 5 - 20 clamps to 0; red is 1750 mod 256 = 214, plus 10 = 224.
    EXPECT_EQ(offset[250], (RGB32{255, 0, static_cast<std::uint8_t>(250 * 7 % 256 + 10), 250}));

    ExpectTable(Applied(Ramp(), kNegative, 0), TableOf([](int i) { return 255 - i; }));
}

TEST(ImagingColourEffects, MosaicFillsBlocksWithThePixelPastTheirMiddle) {
    // 5 x 4, pixel (x, y) = x | y << 8 with alpha 1 + x.
    std::vector<RGB32> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back(RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 9,
                                   static_cast<std::uint8_t>(1 + x)});
    // Reads pixel (x, y) of a 5-wide picture.
    auto at = [&](const std::vector<RGB32>& p, int x, int y) {
        return p[static_cast<std::size_t>(y) * 5 + x];
    };
    // 2 x 2: block (0, 0) takes (2, 2); block (2, 0) takes (4, 2); block (4, 2), cut to
    // one column, takes (4, 3) (row 4 is beyond the picture); alpha too.
    const std::vector<RGB32> two = Applied(pixels, kMosaic, 2, 2, 0, 5);
    EXPECT_EQ(at(two, 0, 0), at(pixels, 2, 2));
    EXPECT_EQ(at(two, 1, 1), at(pixels, 2, 2));
    EXPECT_EQ(at(two, 3, 1), at(pixels, 4, 2));
    EXPECT_EQ(at(two, 4, 3), at(pixels, 4, 3));
    // Negative sizes count as positive; blocks larger than the picture take its last pixel.
    EXPECT_EQ(Applied(pixels, kMosaic, -2, -2, 0, 5), two);
    for (const double huge : {1000.0, 1e30, -1e30}) {
        const std::vector<RGB32> one = Applied(pixels, kMosaic, huge, huge, 0, 5);
        // Every pixel takes the last pixel, (4, 3).
        for (const RGB32& p : one) ASSERT_EQ(p, at(pixels, 4, 3)) << huge;
    }
    // A block size of zero, or of 0.5, which counts as zero, leaves the picture unchanged.
    EXPECT_EQ(Applied(pixels, kMosaic, 0, 3, 0, 5), pixels);
    EXPECT_EQ(Applied(pixels, kMosaic, 3, 0.5, 0, 5), pixels);
}

TEST(ImagingColourEffects, GreyByLuminanceOrAverage) {
    const std::vector<RGB32> colours{
        {0, 0, 255, 7}, {255, 0, 0, 8}, {0, 255, 0, 9}, {30, 60, 90, 10}};
    const std::vector<RGB32> luminance = Applied(colours, kGrey, 0, 0, 0, 4);
    // Red 255 with weight 77 gives 19635 >> 8 = 76.
    EXPECT_EQ(luminance[0], (RGB32{76, 76, 76, 7}));     // 77 x 255 >> 8
    EXPECT_EQ(luminance[1], (RGB32{28, 28, 28, 8}));     // 29 x 255 >> 8
    EXPECT_EQ(luminance[2], (RGB32{149, 149, 149, 9}));  // 150 x 255 >> 8
    const std::vector<RGB32> average = Applied(colours, kGrey, 1, 0, 0, 4);
    // (0 + 0 + 255) / 3 = 85; on the next check (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(average[0], (RGB32{85, 85, 85, 7}));
    EXPECT_EQ(average[3], (RGB32{60, 60, 60, 10}));
}

TEST(ImagingColourEffects, EveryLayerOfEverySlideChangesOnceAtThirtyTwoBits) {
    Film film(nullptr, true);
    auto grey = [](int x, int) { return static_cast<std::uint32_t>(10 * x); };
    // The first slide mixes 32-, 8- and 24-bit layers, to show that each is brought to 32 bits
    // first.
    film.AppendSlide(
        SlideWith({PictureLayer(32, 3, 1, [](int x, int) { return 0xFF000000u | (10u * x); }),
                   PictureLayer(8, 3, 1, grey), PictureLayer(24, 3, 1, grey)}));
    film.AppendSlide(SlideWith({PictureLayer(32, 2, 2, [](int, int) { return 0x80102030u; })}));
    // Stale is cleared so that the step can be seen setting it again.
    film.GetSlide(0)->stale = 0;
    // Effect number 0.0 is brightness, here by 5.
    ASSERT_TRUE(ColorEffectStep(film, 0.0, ColourEffectParameters{{5.0, 0.0, 0.0}}));
    EXPECT_EQ(film.GetSlide(0)->stale, 1);
    for (int layer = 0; layer < 3; ++layer) {
        const ImageBuffer& image = film.GetSlide(0)->LayerAt(layer)->image;
        EXPECT_EQ(image.bits, 32);
        // Column 2 has blue 20, and 20 + 5 = 25.
        EXPECT_EQ(PixelOf(PixelValue(image, 2, 0)).b, 25) << layer;
        EXPECT_EQ(PixelOf(PixelValue(image, 0, 0)).b, 5) << layer;
    }
    // Each colour byte of 0x80102030 rises by 5, and alpha 0x80 stays.
    EXPECT_EQ(PixelValue(film.GetSlide(1)->LayerAt(0)->image, 1, 1), 0x80152535u);
}

TEST(ImagingColourEffects, TheFilmTicksPerSlide) {
    struct Log {
        std::vector<int> currents;
        std::string text;
        static bool Record(ProgressInfo* info) {
            auto* log = static_cast<Log*>(info->userData);
            log->currents.push_back(info->current);
            log->text = info->text.c_str();
            // Returning false at current 2 stops the film after the first slide.
            return info->current != 2;  // stop before the second slide
        }
    } log;
    Film film(nullptr, true);
    for (int i = 0; i < 3; ++i)
        film.AppendSlide(SlideWith({PictureLayer(32, 2, 2, [](int, int) { return 0xFF000000u; })}));
    film.SetProgress(Log::Record, &log);
    EXPECT_FALSE(film.ColorEffect(kNegative, ColourEffectParameters{}, 0, -1));
    EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, 2, -2}));
    EXPECT_EQ(log.text, "color's effect...");
    // The first slide was made negative with alpha kept; the slide after the stop is untouched.
    EXPECT_EQ(PixelValue(film.GetSlide(0)->LayerAt(0)->image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(PixelValue(film.GetSlide(1)->LayerAt(0)->image, 0, 0), 0xFF000000u);
}

TEST(ImagingColourEffects, BadNumbersChangeNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Effect numbers that are negative, too large or NaN are refused, and the pixels stay as they
    // were.
    for (const double number : {-1.0, -1.5, 8.0, 99.0, 1e30, nan}) {
        Film film(nullptr, true);
        film.AppendSlide(SlideWith({PictureLayer(32, 2, 1, [](int, int) { return 0xFF102030u; })}));
        EXPECT_FALSE(ColorEffectStep(film, number, ColourEffectParameters{{50.0, 0.0, 0.0}}))
            << number;
        EXPECT_EQ(PixelValue(film.GetSlide(0)->LayerAt(0)->image, 0, 0), 0xFF102030u);
    }
    std::unique_ptr<Layer> layer(PictureLayer(32, 2, 1, [](int, int) { return 0xFF102030u; }));
    EXPECT_FALSE(ApplyColorEffect(*layer, 8, ColourEffectParameters{}));
    EXPECT_FALSE(ApplyColorEffect(*layer, -1, ColourEffectParameters{}));
    Layer empty;
    // A layer without pixels succeeds without changing anything.
    EXPECT_TRUE(ApplyColorEffect(empty, kNegative, ColourEffectParameters{}));
    Film none(nullptr, true);
    // A film without slides fails.
    EXPECT_FALSE(ColorEffectStep(none, 5.0, ColourEffectParameters{}));
    // -0.9 truncates to 0: brightness.
    Film film(nullptr, true);
    film.AppendSlide(SlideWith({PictureLayer(32, 1, 1, [](int, int) { return 0xFF102030u; })}));
    EXPECT_TRUE(ColorEffectStep(film, -0.9, ColourEffectParameters{{1.0, 0.0, 0.0}}));
    // Brightness by 1 raises each colour byte: 0xFF102030 becomes 0xFF112131.
    EXPECT_EQ(PixelValue(film.GetSlide(0)->LayerAt(0)->image, 0, 0), 0xFF112131u);
}

}  // namespace
}  // namespace glib
