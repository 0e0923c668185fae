// Resampling: nearest neighbour at every depth, bilinear enlargement and averaging
// reduction pinned to exact bytes and checked against a one-sample-at-a-time model,
// palette and packed sources, progress and stops, extreme sizes.
#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "imaging/averaging_reduction.h"
#include "imaging/resize.h"
#include "imaging/tests/geometry_pictures.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelValue;
using testing::Word;

// Splits the word that PixelValue returns into bytes, lowest first, in the field order b, g, r, a
// that RGB32 is built with. For example, 0xFF336699 becomes b 0x99, g 0x66, r 0x33 and a 0xFF.
RGB32 PixelAt(const ImageBuffer& image, int x, int y) {
    const std::uint32_t word = PixelValue(image, x, y);
    return RGB32{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

// A 32-bit layer of width x height whose pixels come row by row from the list.
Layer* PixelLayer(int width, int height, const std::vector<RGB32>& pixels) {
    // Pixels are taken row-major, entry y * width + x, so the list must hold at least width *
    // height colours.
    return PictureLayer(32, width, height, [&](int x, int y) {
        return Word(pixels[static_cast<std::size_t>(y) * width + x]);
    });
}

// A value per depth that differs from column to column and row to row.
std::uint32_t Distinct(int bits, int x, int y) {
    // The mask keeps each value within the depth's range, so nearest-neighbour results can be
    // compared raw. For example, 4 bits at (2, 1) gives 2 + 1 + 5 = 8, and 8 bits at (1, 0) gives
    // 17. At 24 and 32 bits, the low two bytes are x and y, so each pixel differs while both are
    // below 256.
    switch (bits) {
        case 1: return static_cast<std::uint32_t>(x * 3 + y * 5 + x * y) & 1;
        case 4: return static_cast<std::uint32_t>(x + 1 + 5 * y) & 0x0F;
        case 8: return static_cast<std::uint32_t>(x * 16 + y + 1) & 0xFF;
        case 24: return static_cast<std::uint32_t>(x | y << 8 | 0xAB0000);
        default: return static_cast<std::uint32_t>(x | y << 8 | 0xCDAB0000u);
    }
}

// Each expected index is the truncated source position of that target column. 4 to 2 picks 0 and 2
// (scale 2). 3 to 7 moves by 0.43, giving 0, 0, 0, 1, 1, 2, 2. For 10 to 6, the expected 4 at
// column 3 pins a product that is truncated without first being rounded back to a float.
TEST(ImagingResampleNearest, PicksColumnsAndRowsByTheTruncatedFloatScale) {
    struct Case {
        int from, to;
        std::vector<int> picked;
    };
    const Case cases[] = {
        {4, 2, {0, 2}},
        {2, 4, {0, 0, 1, 1}},
        {5, 3, {0, 1, 3}},  // 5 / 3 as a float: 1.6666666
        {10,
         6,
         {0, 1, 3, 4, 6, 8}},  // 3 x 1.6666666 is 4.9999998, which a float product rounds to 5
        {3, 7, {0, 0, 0, 1, 1, 2, 2}},
        {9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // same size: copied whole
    };
    // The same picked list holds at every depth, because nearest neighbour copies source values
    // unchanged. The pictures are square, so one list serves both columns and rows.
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, " << c.from << " to " << c.to);
            std::unique_ptr<Layer> layer(PictureLayer(
                bits, c.from, c.from, [&](int x, int y) { return Distinct(bits, x, y); }));
            // The fourth argument false selects nearest neighbour; the smooth tests pass true
            // there.
            ASSERT_TRUE(Resize(*layer, c.to, c.to, false, false, nullptr, nullptr));
            ASSERT_EQ(layer->image.bits, bits);
            ASSERT_EQ(layer->image.width, c.to);
            ASSERT_EQ(layer->image.height, c.to);
            for (int j = 0; j < c.to; ++j)
                for (int i = 0; i < c.to; ++i)
                    ASSERT_EQ(PixelValue(layer->image, i, j),
                              Distinct(bits, c.picked[i], c.picked[j]))
                        << "at " << i << ", " << j;
        }
    }
}

// The bytes pin the packing order. The five 1-bit results sit in the high bits (11111000 is 0xF8).
// For 4 bits, 2 to 3 picks pixels 0, 0 and 1, giving nibbles 1, 1, 2, and the fourth nibble must
// be zero.
TEST(ImagingResampleNearest, PacksFourAndOneBitRowsWithZeroTails) {
    // Ten 1-bit pixels 1010101010 to five: bits 0, 2, 4, 6, 8, then three zero bits.
    std::unique_ptr<Layer> bits(
        PictureLayer(1, 10, 1, [](int x, int) { return x % 2 == 0 ? 1u : 0u; }));
    ASSERT_TRUE(Resize(*bits, 5, 1, false, false, nullptr, nullptr));
    EXPECT_EQ(bits->image.pixels[0], 0xF8);

    // 4-bit pixels 1 and 2 to three: 1, 1, 2 and a zero low nibble in the last byte.
    std::unique_ptr<Layer> nibbles(PictureLayer(4, 2, 1, [](int x, int) { return x + 1u; }));
    ASSERT_TRUE(Resize(*nibbles, 3, 1, false, false, nullptr, nullptr));
    EXPECT_EQ(nibbles->image.pixels[0], 0x11);
    EXPECT_EQ(nibbles->image.pixels[1], 0x20);
}

// Clearing rowsAligned must not change how the source is read. Each 3-byte row still starts 4
// bytes after the previous one, and the result is stored aligned again.
TEST(ImagingResampleNearest, ReadsRowsAlignedWhateverTheRowsAlignedByteSays) {
    // The packed rows of a 3-pixel 8-bit image are read at the aligned length 4.
    std::unique_ptr<Layer> layer(
        PictureLayer(8, 3, 2, [](int x, int y) { return 10u * y + x + 1; }));
    layer->image.rowsAligned = 0;
    ASSERT_TRUE(Resize(*layer, 3, 4, false, false, nullptr, nullptr));
    const std::uint8_t* pixels = layer->image.pixels;
    // Target row 2 maps to 2 x 2/4 = 1, whose first pixel is 10 + 0 + 1 = 11. It lies at byte 2 x
    // 4 because target rows are also 4 bytes long.
    EXPECT_EQ(pixels[2 * 4 + 0], 11);  // row 2 takes old row 1, at byte 4
    EXPECT_EQ(layer->image.rowsAligned, 1);
}

// The enlargement scale is (2 - 1) / 4 = 0.25, so target columns sit at 0, 0.25, 0.5 and 0.75, and
// rows likewise. Truncating the blend gives the expected bytes. Column 3 blue: 0.25 x 10 + 0.75 x
// 111 = 85.75, which becomes 85. At (1, 1) blue: 0.25 x (0.25 x 90 + 0.75 x 50) + 0.75 x (0.25 x
// 111 + 0.75 x 10) = 41.4375, which becomes 41.
TEST(ImagingResampleBilinear, TwoByTwoToFourByFourBlendsWithQuarterWeights) {
    std::unique_ptr<Layer> layer(PixelLayer(
        2, 2, {{10, 200, 0, 255}, {111, 100, 40, 255}, {50, 0, 255, 0}, {90, 60, 30, 128}}));
    ASSERT_TRUE(Resize(*layer, 4, 4, true, false, nullptr, nullptr));
    const ImageBuffer& image = layer->image;
    ASSERT_EQ(image.bits, 32);
    EXPECT_EQ(PixelAt(image, 0, 0), (RGB32{10, 200, 0, 255}));
    EXPECT_EQ(PixelAt(image, 1, 0), (RGB32{35, 175, 10, 255}));  // 0.75 x P(0,0) + 0.25 x P(1,0)
    EXPECT_EQ(PixelAt(image, 2, 0), (RGB32{60, 150, 20, 255}));
    EXPECT_EQ(PixelAt(image, 3, 0), (RGB32{85, 125, 30, 255}));
    EXPECT_EQ(PixelAt(image, 1, 1), (RGB32{41, 135, 57, 199}));
    EXPECT_EQ(PixelAt(image, 3, 3), (RGB32{81, 65, 72, 135}));
}

// With one column, the scale numerator is still 1, so column x blends the only pixel with the zero
// pixel beyond the edge by x / 4. For column 2 alpha: 0.5 x 255 = 127.5, which becomes 127. Both
// source rows match, so every target row is the same.
TEST(ImagingResampleBilinear, ASingleColumnFadesTowardTransparentBlack) {
    std::unique_ptr<Layer> layer(PixelLayer(1, 2, {{200, 100, 50, 255}, {200, 100, 50, 255}}));
    ASSERT_TRUE(Resize(*layer, 4, 4, true, false, nullptr, nullptr));
    const RGB32 expected[] = {
        {200, 100, 50, 255}, {150, 75, 37, 191}, {100, 50, 25, 127}, {50, 25, 12, 63}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(layer->image, x, y), expected[x]) << x << ", " << y;
}

// The scale is 2, and the window of int(2 + 0.5) = 2 is cut at the right to 4 - 2 - 1 = 1 column.
// Row 0 blue averages 0, 10, 40 and 50 to 25. Red averages 200, 187, 200 and 187 to 193.5, which
// becomes 193.
TEST(ImagingResampleAverage, FourByFourToTwoByTwoCutsTheWindowAtTheEdges) {
    // Column 3 and row 3 never count: the right and bottom windows are cut to one
    // column or row, and the corner is pixel (2, 2) alone.
    std::vector<RGB32> pixels;
    // Column 3 and row 3 hold 250 so that any sample of them would show in the result.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.push_back(x == 3 || y == 3
                                 ? RGB32{250, 250, 250, 250}
                                 : RGB32{static_cast<std::uint8_t>(10 * x + 40 * y),
                                         static_cast<std::uint8_t>(7 * x * y + 1),
                                         static_cast<std::uint8_t>(200 - 13 * x), 255});
    std::unique_ptr<Layer> layer(PixelLayer(4, 4, pixels));
    ASSERT_TRUE(Resize(*layer, 2, 2, true, false, nullptr, nullptr));
    EXPECT_EQ(PixelAt(layer->image, 0, 0), (RGB32{25, 2, 193, 255}));    // (0+10+40+50)/4 ...
    EXPECT_EQ(PixelAt(layer->image, 1, 0), (RGB32{40, 8, 174, 255}));    // (20 + 60) / 2 ...
    EXPECT_EQ(PixelAt(layer->image, 0, 1), (RGB32{85, 8, 193, 255}));    // (80 + 90) / 2 ...
    EXPECT_EQ(PixelAt(layer->image, 1, 1), (RGB32{100, 29, 174, 255}));  // pixel (2, 2)
}

// The scale is 2.5 and the window int(3.0) = 3. At 2.5 the window reaches the end and is cut to 5
// - 2 - 1 = 2. With one source row, the row window is cut to 0, so only horizontal blends remain.
TEST(ImagingResampleAverage, FractionalOriginsTruncateEverySampleBeforeAveraging) {
    // Five pixels to two: a 3-pixel window at 0, then a window at 2.5 cut to two
    // samples, 37.5 and 48.5, which count as 37 and 48: (37 + 48) / 2 = 42.
    const std::vector<RGB32> row = {
        {10, 10, 10, 10}, {21, 21, 21, 21}, {32, 32, 32, 32}, {43, 43, 43, 43}, {54, 54, 54, 54}};
    std::unique_ptr<Layer> wide(PixelLayer(5, 1, row));
    ASSERT_TRUE(Resize(*wide, 2, 1, true, false, nullptr, nullptr));
    EXPECT_EQ(PixelAt(wide->image, 0, 0), (RGB32{21, 21, 21, 21}));
    EXPECT_EQ(PixelAt(wide->image, 1, 0), (RGB32{42, 42, 42, 42}));

    // The same five values in one column test the vertical form of the same cut. The column window
    // is cut to 0 here, so only vertical blends are summed.
    std::unique_ptr<Layer> tall(PixelLayer(1, 5, row));
    ASSERT_TRUE(Resize(*tall, 1, 2, true, false, nullptr, nullptr));
    EXPECT_EQ(PixelAt(tall->image, 0, 0), (RGB32{21, 21, 21, 21}));
    EXPECT_EQ(PixelAt(tall->image, 0, 1), (RGB32{42, 42, 42, 42}));
}

// The two smooth methods written straight from their rules, one sample and one byte
// at a time, to hold the row-sharing loops to.
float Byte(const std::vector<RGB32>& p, int width, int height, int x, int y, int c) {
    // Any position right of or below the picture reads as 0. This is where the enlargement's fade
    // toward transparent black comes from. Callers never pass negative positions.
    if (x >= width || y >= height) return 0.0f;
    const RGB32& pixel = p[static_cast<std::size_t>(y) * width + x];
    // Channel c indexes b, g, r, a, the same byte order in which set writes into the output.
    const std::uint8_t bytes[] = {pixel.b, pixel.g, pixel.r, pixel.a};
    return bytes[c];
}

// The model enlarges only when both sides grow. Any other size change, including one side growing,
// goes through the averaging reduction.
std::vector<RGB32> ModelSmooth(const std::vector<RGB32>& p, int w, int h, int w2, int h2) {
    std::vector<RGB32> out(static_cast<std::size_t>(w2) * h2);
    auto set = [&](int i, int j, int c, unsigned value) {
        std::uint8_t* bytes =
            reinterpret_cast<std::uint8_t*>(&out[static_cast<std::size_t>(j) * w2 + i]);
        bytes[c] = static_cast<std::uint8_t>(value);
    };
    auto P = [&](int x, int y, int c) { return Byte(p, w, h, x, y, c); };
    if (w < w2 && h < h2) {
        // The numerator is one less than the source size, but at least 1, so the last target
        // column lands short of the last source column. A single-pixel side still moves toward the
        // zero beyond it.
        const float sx = static_cast<float>(std::max(w - 1, 1)) / w2;
        const float sy = static_cast<float>(std::max(h - 1, 1)) / h2;
        for (int j = 0; j < h2; ++j)
            for (int i = 0; i < w2; ++i) {
                // The position is a long double product that is truncated directly. Only its
                // fraction is narrowed to a float.
                const long double gx = static_cast<long double>(i) * sx;
                const long double gy = static_cast<long double>(j) * sy;
                const int px = static_cast<int>(gx), py = static_cast<int>(gy);
                const float fx = static_cast<float>(gx - px), fy = static_cast<float>(gy - py);
                // The upper row is weighted by 1 - fy and the lower row by fy. The sum is
                // truncated by the cast to unsigned.
                for (int c = 0; c < 4; ++c)
                    set(i, j, c,
                        static_cast<unsigned>(
                            fy * (fx * P(px + 1, py + 1, c) + (1 - fx) * P(px, py + 1, c)) +
                            (1 - fy) * (fx * P(px + 1, py, c) + (1 - fx) * P(px, py, c))));
            }
        return out;
    }
    // The window is the scale rounded half up, with a minimum of 1. For example, 5 / 2 = 2.5 gives
    // 3, and 4 / 2 gives 2.
    const float sx = static_cast<float>(w) / w2, sy = static_cast<float>(h) / h2;
    const int gw = std::max(static_cast<int>(sx + 0.5), 1),
              gh = std::max(static_cast<int>(sy + 0.5), 1);
    // Positions are built by repeatedly adding the float scale, not by multiplying. Any drift in
    // that sum becomes part of the expected result.
    float y = 0.0f;
    for (int j = 0; j < h2; ++j, y += sy) {
        float x = 0.0f;
        for (int i = 0; i < w2; ++i, x += sx) {
            const int px = static_cast<int>(x), py = static_cast<int>(y);
            const float fx = x - px, fy = y - py, ix = 1 - fx, iy = 1 - fy;
            // A window that reaches the last column is cut to w - px - 1 columns. Sample px + k +
            // 1 then stays inside, and the cut is 0 when px is the last column.
            const int cw = px + gw >= w ? w - px - 1 : gw;
            const int ch = py + gh >= h ? h - py - 1 : gh;
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                unsigned divisor = 1;
                // There are four cases. Full windows blend in both directions and divide by the
                // window area. A zero-width window blends only down column px. A zero-height
                // window blends only along row py. When both are zero, pixel (px, py) is taken
                // alone with divisor 1.
                if (cw > 0 && ch > 0) {
                    for (int k = 0; k < cw; ++k)
                        for (int r = 0; r < ch; ++r)
                            sum += static_cast<unsigned>(
                                iy * (ix * P(px + k, py + r, c) + fx * P(px + k + 1, py + r, c)) +
                                fy * (fx * P(px + k + 1, py + r + 1, c) +
                                      ix * P(px + k, py + r + 1, c)));
                    divisor = static_cast<unsigned>(cw * ch);
                } else if (cw == 0 && ch > 0) {
                    for (int r = 0; r < ch; ++r)
                        sum += static_cast<unsigned>(iy * P(px, py + r, c) +
                                                     fy * P(px, py + r + 1, c));
                    divisor = static_cast<unsigned>(ch);
                } else if (ch == 0 && cw > 0) {
                    for (int k = 0; k < cw; ++k)
                        sum += static_cast<unsigned>(ix * P(px + k, py, c) +
                                                     fx * P(px + k + 1, py, c));
                    divisor = static_cast<unsigned>(cw);
                } else {
                    sum = static_cast<unsigned>(P(px, py, c));
                }
                set(i, j, c, sum / divisor);
            }
        }
    }
    return out;
}

// The picture is deterministic. Each expression wraps modulo 256 when cast, so channels vary
// across the picture.
std::vector<RGB32> VariedPixels(int width, int height) {
    std::vector<RGB32> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(RGB32{static_cast<std::uint8_t>(x * 37 + y * 11),
                                   static_cast<std::uint8_t>((x * y * 13) ^ 0x5A),
                                   static_cast<std::uint8_t>(255 - x * 3 - y * 7),
                                   static_cast<std::uint8_t>((x + y) * 29)});
    return pixels;
}

// Each case compares the full-size Resize against the model, pixel by pixel.
TEST(ImagingResampleSmooth, MatchesTheRulesSampleBySample) {
    struct Case {
        int w, h, w2, h2;
    };
    const Case cases[] = {
        {37, 23, 10, 7},   // reduction with fractional origins and float accumulation
        {40, 10, 20, 20},  // only the width shrinks: still the averaging reduction
        {100, 75, 33, 31}, {23, 37, 7, 36}, {7, 5, 29, 31},    // enlargement
        {3, 2, 200, 3},    {2, 9, 3, 10},   {16, 16, 16, 16},  // same size, 32 bits: copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " to " << c.w2 << "x" << c.h2);
        const std::vector<RGB32> pixels = VariedPixels(c.w, c.h);
        std::unique_ptr<Layer> layer(PixelLayer(c.w, c.h, pixels));
        // Smooth resizing always yields a 32-bit layer here, so PixelAt reads whole colours.
        ASSERT_TRUE(Resize(*layer, c.w2, c.h2, true, false, nullptr, nullptr));
        const std::vector<RGB32> expected = ModelSmooth(pixels, c.w, c.h, c.w2, c.h2);
        for (int j = 0; j < c.h2; ++j)
            for (int i = 0; i < c.w2; ++i)
                ASSERT_EQ(PixelAt(layer->image, i, j),
                          expected[static_cast<std::size_t>(j) * c.w2 + i])
                    << "at " << i << ", " << j;
    }
}

// The reference is built from what PixelValue reads back from the indexed layer, not from the
// lambda. It therefore matches whatever the layer keeps of each value.
TEST(ImagingResampleSmooth, IndexedAndPackedSourcesReadLikeTheirThirtyTwoBitForm) {
    // Every depth, aligned and packed rows, reduced and enlarged: the result equals
    // that of the same picture given as 32-bit pixels, alpha from the palette.
    const int width = 13, height = 9;
    for (const int bits : {1, 4, 8, 24}) {
        for (const bool aligned : {true, false}) {
            std::unique_ptr<Layer> indexed(PictureLayer(
                bits, width, height,
                [&](int x, int y) { return Distinct(bits, x, y) * 0x010101u + x; }, aligned));
            // All 256 entries are set, so any index has a colour, and its alpha i x 3 wraps past
            // 255.
            for (int i = 0; i < 256; ++i) {
                indexed->image.palette[i] =
                    RGB32{static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i),
                          static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)};
            }
            std::vector<RGB32> pixels;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t value = PixelValue(indexed->image, x, y);
                    // A 24-bit value supplies its own bytes with opaque alpha; other depths go
                    // through the palette.
                    pixels.push_back(bits == 24 ? RGB32{static_cast<std::uint8_t>(value),
                                                        static_cast<std::uint8_t>(value >> 8),
                                                        static_cast<std::uint8_t>(value >> 16), 255}
                                                : indexed->image.palette[value]);
                }
            // The three target sizes are a reduction, an enlargement in both directions, and the
            // same size.
            for (const auto& size :
                 {std::pair{5, 4}, std::pair{20, 15}, std::pair{width, height}}) {
                SCOPED_TRACE(::testing::Message() << bits << " bits, aligned " << aligned << ", to "
                                                  << size.first << "x" << size.second);
                // The palette is copied over so the clone reads the same colours as the reference,
                // whatever Clone keeps.
                std::unique_ptr<Layer> copy(indexed->Clone(nullptr));
                std::copy(std::begin(indexed->image.palette), std::end(indexed->image.palette),
                          copy->image.palette);
                std::unique_ptr<Layer> reference(PixelLayer(width, height, pixels));
                ASSERT_TRUE(Resize(*copy, size.first, size.second, true, false, nullptr, nullptr));
                ASSERT_TRUE(
                    Resize(*reference, size.first, size.second, true, false, nullptr, nullptr));
                ASSERT_EQ(copy->image.bits, 32);
                // Both results are 32-bit and the same size, so comparing the whole block byte for
                // byte also covers any row padding.
                ASSERT_EQ(0, std::memcmp(copy->image.pixels, reference->image.pixels,
                                         copy->image.BlockBytes()));
            }
        }
    }
}

// A value of the depth's width that changes with every pixel.
std::uint32_t Mixed(int bits, int x, int y) {
    // The multipliers scatter the bits, so neighbouring pixels, and the lanes a loop processes
    // together, get different values.
    const std::uint32_t value = static_cast<std::uint32_t>(x) * 2654435761u ^
                                static_cast<std::uint32_t>(y) * 40503u ^
                                static_cast<std::uint32_t>(x * y) * 97u;
    // Below 32 bits, the value is masked to the depth. The mask is skipped at 32, where 1u << 32
    // could not be formed.
    return bits == 32 ? value : value & ((1u << bits) - 1);
}

// AveragingReduction is called directly so that each kernel choice is checked against the same
// model output.
TEST(ImagingResampleSmooth, ReductionLoopsMatchTheRulesAtEveryDepth) {
    // Wide windows whose spans end between lanes, windows that overlap (gw > sx), more
    // target columns than one chunk of lanes holds, rows of packed indices read from
    // within a byte, aligned and packed rows; every width of loops this processor runs.
    struct Case {
        int w, h, w2, h2;
        bool aligned;
    };
    const Case cases[] = {
        {301, 203, 7, 5, true},   {1203, 37, 10, 4, false}, {250, 251, 128, 128, false},
        {97, 13, 40, 20, true},   {64, 3, 5, 7, false},     {3001, 9, 3, 2, true},
        // One source column (no samples across), one source row (windows of one row),
        // one target column whose window needs more lanes than a chunk.
        {1, 300, 1, 7, true},     {300, 1, 7, 1, false},    {5000, 3, 1, 2, true},
    };
    for (const Case& c : cases) {
        for (const int bits : {32, 24, 8, 4, 1}) {
            std::unique_ptr<Layer> layer(PictureLayer(
                bits, c.w, c.h, [&](int x, int y) { return Mixed(bits, x, y); }, c.aligned));
            for (int i = 0; i < 256; ++i)
                layer->image.palette[i] =
                    RGB32{static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i),
                          static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)};
            std::vector<RGB32> pixels;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const std::uint32_t value = Mixed(bits, x, y);
                    // 32-bit values give all four bytes. 24-bit values give alpha 255. Indexed
                    // depths read the palette filled above.
                    if (bits == 32 || bits == 24)
                        pixels.push_back(RGB32{static_cast<std::uint8_t>(value),
                                               static_cast<std::uint8_t>(value >> 8),
                                               static_cast<std::uint8_t>(value >> 16),
                                               static_cast<std::uint8_t>(
                                                   bits == 32 ? value >> 24 : 255)});
                    else
                        pixels.push_back(layer->image.palette[value]);
                }
            const std::vector<RGB32> expected = ModelSmooth(pixels, c.w, c.h, c.w2, c.h2);
            for (const ReductionKernels kernels :
                 {ReductionKernels::kWidest, ReductionKernels::kSixteenLanes,
                  ReductionKernels::kEightLanes, ReductionKernels::kPlain}) {
                SCOPED_TRACE(::testing::Message()
                             << c.w << "x" << c.h << " to " << c.w2 << "x" << c.h2 << ", " << bits
                             << " bits, loops " << static_cast<int>(kernels));
                // The target has w2 x h2 RGB32 and is indexed without row padding. It is released
                // through FreePixels, the pair of AllocPixels.
                std::unique_ptr<RGB32, void (*)(void*)> target(
                    static_cast<RGB32*>(AllocPixels(c.w2, c.h2, 32)), FreePixels);
                ASSERT_TRUE(AveragingReduction(layer->image,
                                               reinterpret_cast<std::uint8_t*>(target.get()),
                                               c.w2, c.h2, nullptr, nullptr, kernels));
                // The index is reported as column i % w2 and row i / w2.
                for (std::size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(target.get()[i], expected[i])
                        << "at " << i % c.w2 << ", " << i / c.w2;
            }
        }
    }
}

// The fixed seed makes the 60 shapes the same on every run, so a failure reproduces.
TEST(ImagingResampleSmooth, ReductionLoopsMatchTheRulesOnRandomShapes) {
    // Shapes drawn from a fixed seed: small and lopsided pictures, targets around their
    // size in each direction (never larger in both, which enlarges instead).
    std::mt19937 random(7);
    auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int depths[] = {32, 24, 8, 4, 1};
    for (int round = 0; round < 60; ++round) {
        const int w = draw(1, 90), h = draw(1, 90);
        int w2 = draw(1, w + 8), h2 = draw(1, h + 8);
        // A target larger in both directions would enlarge, so the height is redrawn to at most h
        // to keep the reduction path.
        if (w2 > w && h2 > h) h2 = draw(1, h);
        const int bits = depths[draw(0, 4)];
        const bool aligned = draw(0, 1) == 1;
        std::unique_ptr<Layer> layer(PictureLayer(
            bits, w, h, [&](int x, int y) { return Mixed(bits, x, y); }, aligned));
        for (int i = 0; i < 256; ++i)
            layer->image.palette[i] =
                RGB32{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 5)};
        std::vector<RGB32> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t value = Mixed(bits, x, y);
                // bits >= 24 covers 24 and 32 bits, which build colours from the value's own
                // bytes.
                pixels.push_back(bits >= 24 ? RGB32{static_cast<std::uint8_t>(value),
                                                    static_cast<std::uint8_t>(value >> 8),
                                                    static_cast<std::uint8_t>(value >> 16),
                                                    static_cast<std::uint8_t>(
                                                        bits == 32 ? value >> 24 : 255)}
                                            : layer->image.palette[value]);
            }
        const std::vector<RGB32> expected = ModelSmooth(pixels, w, h, w2, h2);
        for (const ReductionKernels kernels :
             {ReductionKernels::kWidest, ReductionKernels::kPlain}) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h << " to " << w2 << "x" << h2
                                              << ", " << bits << " bits, loops "
                                              << static_cast<int>(kernels));
            std::unique_ptr<RGB32, void (*)(void*)> target(
                static_cast<RGB32*>(AllocPixels(w2, h2, 32)), FreePixels);
            ASSERT_TRUE(AveragingReduction(layer->image,
                                           reinterpret_cast<std::uint8_t*>(target.get()), w2, h2,
                                           nullptr, nullptr, kernels));
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(target.get()[i], expected[i]) << "at " << i % w2 << ", " << i / w2;
        }
    }
}

// The indices are x + 2y, so 0, 1, 2 and 3. At the same size, the smooth path still converts the
// layer to 32 bits and takes each pixel's alpha from its palette entry.
TEST(ImagingResampleSmooth, APaletteImageBecomesThirtyTwoBitWithThePalettesAlpha) {
    std::unique_ptr<Layer> layer(
        PictureLayer(8, 2, 2, [](int x, int y) { return static_cast<std::uint32_t>(x + 2 * y); }));
    layer->image.palette[0] = RGB32{1, 2, 3, 0};
    layer->image.palette[1] = RGB32{4, 5, 6, 128};
    layer->image.palette[3] = RGB32{7, 8, 9, 64};
    ASSERT_TRUE(Resize(*layer, 2, 2, true, false, nullptr, nullptr));
    ASSERT_EQ(layer->image.bits, 32);
    EXPECT_EQ(PixelAt(layer->image, 0, 0), (RGB32{1, 2, 3, 0}));
    EXPECT_EQ(PixelAt(layer->image, 1, 0), (RGB32{4, 5, 6, 128}));
    EXPECT_EQ(PixelAt(layer->image, 1, 1), (RGB32{7, 8, 9, 64}));
}

// Record keeps every current, along with the last total and text. It returns false, asking for a
// stop, only when current equals stopAt. The default 0 never appears among the ticks logged here.
struct ProgressLog {
    std::vector<int> currents;
    unsigned total = 0;
    std::string text;
    int stopAt = 0;
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        log->total = info->total;
        log->text = info->text.c_str();
        return info->current != log->stopAt;
    }
};

// For both modes, the expected ticks are -1 first, 1 and 201 for the 400 rows, and -2 last.
TEST(ImagingResampleProgress, TicksEveryFewRowsAndAStopLeavesTheRestZero) {
    // 400 x 400 target: two ticks, every 200 rows.
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        ProgressLog log;
        std::unique_ptr<Layer> layer(
            PictureLayer(32, 100, 100, [](int, int) { return 0xFF336699u; }));
        ASSERT_TRUE(Resize(*layer, 400, 400, smooth, false, ProgressLog::Record, &log));
        EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, 201, -2}));
        EXPECT_EQ(log.total, 400u);
        EXPECT_EQ(log.text, "scaling...");

        ProgressLog stopping;
        // Record answers false at tick 201. The log shows -2 still follows and Resize still
        // returns true.
        stopping.stopAt = 201;
        std::unique_ptr<Layer> stopped(
            PictureLayer(32, 100, 100, [](int, int) { return 0xFF336699u; }));
        ASSERT_TRUE(Resize(*stopped, 400, 400, smooth, false, ProgressLog::Record, &stopping));
        EXPECT_EQ(stopping.currents, (std::vector<int>{-1, 1, 201, -2}));
        // Rows 0 to 199 are written before the stop, while row 200 onward stays zero.
        EXPECT_NE(PixelValue(stopped->image, 399, 199), 0u);
        EXPECT_EQ(PixelValue(stopped->image, 0, 200), 0u);
        EXPECT_EQ(PixelValue(stopped->image, 399, 399), 0u);
    }
}

// Every byte within 1.
bool AlmostEqual(std::uint32_t a, std::uint32_t b) {
    // Each of the four bytes is compared separately, so a difference of 1 is allowed in every
    // channel.
    for (int shift = 0; shift < 32; shift += 8) {
        const int difference =
            static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference < -1 || difference > 1) return false;
    }
    return true;
}

// The cases are extreme stretches, extreme shrinks, one side growing while the other shrinks, and
// 1x1 pictures, at every depth and in both modes.
TEST(ImagingResampleBadInput, ExtremeScalesAndOnePixelImagesStayInside) {
    struct Case {
        int w, h, w2, h2;
    };
    const Case cases[] = {{1, 1, 3000, 1}, {1, 1, 1, 3000},    {1, 1, 500, 400}, {3000, 1, 1, 1},
                          {1, 3000, 1, 1}, {3000, 2, 2, 3000}, {2, 2, 1, 1},     {1, 1, 1, 1}};
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const bool smooth : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << bits << " bits, smooth " << smooth << ", " << c.w << "x" << c.h
                             << " to " << c.w2 << "x" << c.h2);
                // A picture of one colour: every pixel written is that colour, give or
                // take the float rounding of the smooth blends, unless it fades toward
                // the transparent black beyond a one-pixel edge.
                const std::uint32_t value = Distinct(bits, 1, 0);
                std::unique_ptr<Layer> layer(
                    PictureLayer(bits, c.w, c.h, [&](int, int) { return value; }));
                // Smooth resizing returns 32-bit pixels, so the expected colour is the 32-bit
                // form: opaque for 24 bits, or the palette entry for indexed depths. Nearest
                // neighbour keeps the raw value.
                const std::uint32_t smoothColour = bits == 32   ? value
                                                   : bits == 24 ? value | 0xFF000000u
                                                                : Word(layer->image.palette[value]);
                const std::uint32_t colour = smooth ? smoothColour : value;
                ASSERT_TRUE(Resize(*layer, c.w2, c.h2, smooth, false, nullptr, nullptr));
                ASSERT_EQ(layer->image.width, c.w2);
                ASSERT_EQ(layer->image.height, c.h2);
                // A smooth enlargement in both directions with a one-pixel side fades away from
                // (0, 0), as in the single-column test. Only the first pixel is checked then.
                const bool fades = smooth && c.w < c.w2 && c.h < c.h2 && (c.w == 1 || c.h == 1);
                // At (0, 0) both fractions are 0, so the pixel is the source colour exactly in
                // every case.
                EXPECT_EQ(PixelValue(layer->image, 0, 0), colour);
                if (!fades) {
                    EXPECT_TRUE(AlmostEqual(PixelValue(layer->image, c.w2 - 1, c.h2 - 1), colour));
                    EXPECT_TRUE(AlmostEqual(PixelValue(layer->image, c.w2 / 2, c.h2 / 2), colour));
                }
            }
        }
    }
}

// A 2^30 x 2^30 block cannot be made. Both modes must return false and leave the layer as it was.
TEST(ImagingResampleBadInput, AnImpossibleBlockLeavesTheLayerAsItWas) {
    std::unique_ptr<Layer> layer(PictureLayer(8, 3, 3, [](int x, int) { return x + 1u; }));
    std::uint8_t* pixels = layer->image.pixels;
    EXPECT_FALSE(Resize(*layer, 1 << 30, 1 << 30, true, false, nullptr, nullptr));
    EXPECT_FALSE(Resize(*layer, 1 << 30, 1 << 30, false, false, nullptr, nullptr));
    // The same pixel pointer, depth, width and pixel value show that nothing was replaced or
    // converted.
    EXPECT_EQ(layer->image.pixels, pixels);
    EXPECT_EQ(layer->image.bits, 8);
    EXPECT_EQ(layer->image.width, 3);
    EXPECT_EQ(PixelValue(layer->image, 2, 1), 3u);

    // Without pixels there is nothing to fill from.
    ImageBuffer empty;
    // The 16-byte target is large enough for a 2x2 32-bit result, so only the missing source
    // pixels can make the call fail.
    std::uint8_t target[16] = {};
    EXPECT_FALSE(Resample(empty, target, 2, 2, true, nullptr, nullptr));
    Layer emptyLayer;
    EXPECT_FALSE(Resize(emptyLayer, 2, 2, false, false, nullptr, nullptr));
}

}  // namespace
}  // namespace glib
