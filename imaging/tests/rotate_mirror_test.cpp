// Rotation and mirroring: exact quarter turns, sizes of other angles, plain and
// interpolated sampling held against a one-pixel-at-a-time model, uncovered corners,
// mirroring at every depth, the film loops' progress and stops, and bad angles and
// sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "imaging/film.h"
#include "pixels/metafile.h"
#include "imaging/mirror.h"
#include "imaging/rotate.h"
#include "imaging/tests/geometry_pictures.h"
#include "imaging/transform_steps.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelOf;
using testing::PixelValue;
using testing::SlideWith;
using testing::Word;

// A 32-bit pixel that tells where it came from.
std::uint32_t Where(int x, int y) {
    // Packs y into bits 12 and up and x into the low bits under an opaque alpha, so each pixel
    // names its own source position while x stays below 4096; for example, Where(2, 1) is
    // 0xFF001002.
    return 0xFF000000u | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}

// Pixels that vary in every byte, alpha included, so that blends show.
RGB32 Varied(int x, int y) {
    // Each byte comes from its own formula and wraps modulo 256 when cast, so neighbouring pixels
    // differ in all four channels and a wrong blend weight in any one of them changes the result.
    return RGB32{
        static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>((x * y * 13) ^ 0x5A),
        static_cast<std::uint8_t>(255 - x * 3 - y * 7), static_cast<std::uint8_t>((x + y) * 29)};
}

// Flattens an image row by row into 32-bit pixels through PixelValue and PixelOf, so that images
// stored at different depths can be compared as plain vectors.
std::vector<RGB32> Pixels(const ImageBuffer& image) {
    std::vector<RGB32> pixels;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) pixels.push_back(PixelOf(PixelValue(image, x, y)));
    return pixels;
}

// Builds a film holding the given slides in the order listed, so slide 0 is the first one named.
std::unique_ptr<Film> FilmOf(std::initializer_list<Slide*> slides) {
    auto film = std::make_unique<Film>(nullptr, true);
    for (Slide* slide : slides) film->AppendSlide(slide);
    return film;
}

// The defaults pick the bottom layer of the first slide; the reference points into the film, so it
// is read again after each step rather than kept across one.
const ImageBuffer& ImageOf(const Film& film, int slide = 0, int layer = 0) {
    return film.GetSlide(slide)->LayerAt(layer)->image;
}

// Output of the model: pixels are row-major, width times height entries.
struct Rotated {
    int width = 0;
    int height = 0;
    std::vector<RGB32> pixels;
};

// The rotation written straight from its rules, one output pixel and one byte at a time.
Rotated ModelRotate(const std::vector<RGB32>& p, int w, int h, double angle, bool interpolate,
                    RGB32 background) {
    // Folds the angle into [0, 360) by whole turns, so -90 becomes 270 and 450 becomes 90, and the
    // branches below only meet angles in that range.
    double t = angle;
    while (t < 0.0) t += 360.0;
    while (t >= 360.0) t -= 360.0;
    Rotated r;
    auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * w + x]; };
    // Exact quarter turns move pixels by index with no sine or cosine, so no rounding can enter,
    // whichever sampling is asked for.
    if (t == 0.0 || t == 90.0 || t == 180.0 || t == 270.0) {
        const bool across = t == 90.0 || t == 270.0;
        r.width = across ? h : w;
        r.height = across ? w : h;
        r.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int i = x, j = y;
                // At 90 degrees, source (x, y) lands at (h - 1 - y, x); in a 3 x 2 picture, (0, 0)
                // goes to (1, 0), the top-right of the 2 x 3 result.
                if (t == 90.0) i = h - 1 - y, j = x;
                if (t == 180.0) i = w - 1 - x, j = h - 1 - y;
                if (t == 270.0) i = y, j = w - 1 - x;
                r.pixels[static_cast<std::size_t>(j) * r.width + i] = at(x, y);
            }
        return r;
    }
    // The size uses the angle reduced into the first quarter: 120 becomes |120 - 180| = 60, 210
    // becomes 30, and 330 becomes |330 - 360| = 30; angles below 90 stay as they are.
    double reduced = t;
    if ((t > 90.0 && t < 180.0) || t > 270.0) {
        while (reduced > 0.0) reduced -= 90.0;
        reduced = std::fabs(reduced);
    } else if (t >= 180.0 && t <= 270.0) {
        while (reduced > 90.0) reduced -= 90.0;
    }
    const double rad = reduced * std::numbers::pi / 180.0;
    // Adding 0.5 before truncating rounds the positive extent to the nearest integer; for 100 x 50
    // at 60 degrees, the width is 0.866 x 50 + 0.5 x 100 = 93.3, giving 93, and the height is 86.6
    // + 25 = 111.6, giving 112.
    r.width = static_cast<int>(std::trunc(std::sin(rad) * h + std::cos(rad) * w + 0.5));
    r.height = static_cast<int>(std::trunc(w * std::sin(rad) + std::cos(rad) * h + 0.5));
    // The negative angle maps each output pixel back into the source, so every output pixel is
    // visited exactly once and no holes appear.
    const double a = -t * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Both centres are integer halves, so odd sizes put the centre on the lower-index side, for
    // example cx = 8 for a width of 17.
    const int cx = w / 2, cy = h / 2;
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i) {
            const int J = j - r.height / 2, M = i - r.width / 2;
            RGB32 out = background;
            if (!interpolate) {
                // Plain sampling truncates toward zero rather than flooring, so offsets between -1
                // and 0 still land on row or column 0.
                const int X = static_cast<int>(std::trunc(M * c - J * s)) + cx;
                const int Y = static_cast<int>(std::trunc(J * c + M * s)) + cy;
                if (X >= 0 && X < w && Y >= 0 && Y < h) out = at(X, Y);
            } else {
                const double u = M * c - J * s + cx, v = J * c + M * s + cy;
                const int X = static_cast<int>(std::trunc(u)), Y = static_cast<int>(std::trunc(v));
                // The blend runs only when the right and lower neighbours both exist; on the last
                // row or column the truncated pixel is used as it stands.
                if (X >= 0 && X < w && Y >= 0 && Y < h) {
                    out = at(X, Y);
                    if (X + 1 < w && Y + 1 < h) {
                        // Positions just before the first pixel truncate to 0 and give negative
                        // fractions, so the weights fall outside [0, 1] and the sum can leave the
                        // byte range.
                        const double fx = u - X, fy = v - Y;
                        auto byte = [&](int x, int y, int k) {
                            const RGB32 q = at(x, y);
                            const std::uint8_t bytes[] = {q.b, q.g, q.r, q.a};
                            return static_cast<double>(bytes[k]);
                        };
                        std::uint8_t blended[4];
                        for (int k = 0; k < 4; ++k) {
                            const double value = std::trunc(
                                fy * ((1 - fx) * byte(X, Y + 1, k) + fx * byte(X + 1, Y + 1, k)) +
                                (1 - fy) * ((1 - fx) * byte(X, Y, k) + fx * byte(X + 1, Y, k)));
                            blended[k] = static_cast<std::uint8_t>(value < 0.0     ? 0.0
                                                                   : value > 255.0 ? 255.0
                                                                                   : value);
                        }
                        out = RGB32{blended[0], blended[1], blended[2], blended[3]};
                    }
                }
            }
            r.pixels.push_back(out);
        }
    return r;
}

TEST(ImagingRotateTurns, QuarterTurnsMoveEveryPixelWhereTheRuleSays) {
    // 3 x 2 by 90: 2 x 3, the old top-left pixel at the new top-right; by -90 (270)
    // at the new bottom-left.
    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 3, 2, Where)})});
    ASSERT_TRUE(RotateStep(*film, 90.0, false));
    EXPECT_EQ(ImageOf(*film).width, 2);
    EXPECT_EQ(ImageOf(*film).height, 3);
    EXPECT_EQ(PixelValue(ImageOf(*film), 1, 0), Where(0, 0));
    EXPECT_EQ(PixelValue(ImageOf(*film), 0, 0), Where(0, 1));
    EXPECT_EQ(PixelValue(ImageOf(*film), 0, 2), Where(2, 1));

    // Interpolation is requested here, yet the quarter turn is still expected to move pixels
    // exactly.
    std::unique_ptr<Film> back = FilmOf({SlideWith({PictureLayer(32, 3, 2, Where)})});
    ASSERT_TRUE(RotateStep(*back, -90.0, true));
    EXPECT_EQ(PixelValue(ImageOf(*back), 0, 2), Where(0, 0));
    EXPECT_EQ(PixelValue(ImageOf(*back), 1, 0), Where(2, 1));

    // Sizes on both sides of the strips the turns go by, and one-pixel sides.
    for (const auto& [w, h] : {std::pair{37, 21}, std::pair{16, 33}, std::pair{1, 40},
                               std::pair{40, 1}, std::pair{1, 1}}) {
        // The source is built as Where values converted to RGB32, so every pixel in the result can
        // be traced back to its origin.
        std::vector<RGB32> source;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) source.push_back(PixelOf(Where(x, y)));
        // 450, -90, -180 and 720 fold to 90, 270, 180 and 0; 0 and 720 are checked as copies of
        // the source with its size kept.
        for (const double angle : {0.0, 90.0, 180.0, 270.0, 450.0, -90.0, -180.0, 720.0}) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h << " by " << angle);
            RotateImage<RGB32> rotation(false, nullptr, nullptr, nullptr);
            RGB32* block = nullptr;
            int width = 0, height = 0;
            ASSERT_TRUE(rotation.RotatePixels(source.data(), w, h, angle, &block, &width, &height,
                                              RGB32{}));
            const Rotated expected = ModelRotate(source, w, h, angle, false, RGB32{});
            ASSERT_EQ(width, expected.width);
            ASSERT_EQ(height, expected.height);
            // Only w x h pixels are compared; a quarter turn keeps the pixel count, just with the
            // sides exchanged.
            EXPECT_TRUE(std::equal(block, block + expected.pixels.size(), expected.pixels.begin()));
            // The block comes from RotatePixels and is released with FreePixels before the next
            // angle.
            FreePixels(block);
        }
    }
}

TEST(ImagingRotateAngles, SizesComeFromTheAngleReducedIntoTheFirstQuarter) {
    struct Case {
        double angle;
        int width, height;
    };
    // 100 x 50 source: 45 gives 0.7071 x 150 + 0.5 = 106.6, so 106 for both sides; 1e-9 is not
    // taken as zero and keeps 100 x 50; 90.5 reduces to 89.5, which gives a width of 50.87 + 0.5,
    // so 51, and a height of 100.43 + 0.5, so 100.
    const Case cases[] = {{45, 106, 106}, {30, 112, 93},   {120, 93, 112},
                          {-30, 112, 93}, {330, 112, 93},  {210, 112, 93},
                          {300, 93, 112}, {1e-9, 100, 50}, {90.5, 51, 100}};
    for (const Case& c : cases) {
        // RotatedSize is checked on its own, then through RotateStep, which must leave the slide
        // extent equal to it.
        EXPECT_EQ(RotatedSize(100, 50, c.angle), (Extent{c.width, c.height})) << c.angle;
        std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 100, 50, Where)})});
        ASSERT_TRUE(RotateStep(*film, c.angle, true));
        EXPECT_EQ(film->GetExtent(0), (Extent{c.width, c.height})) << c.angle;
    }
}

TEST(ImagingRotateAngles, FullTurnsAddNothing) {
    std::vector<RGB32> source;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x) source.push_back(Varied(x, y));
    auto rotated = [&](double angle, bool interpolate) {
        RotateImage<RGB32> rotation(interpolate, nullptr, nullptr, nullptr);
        RGB32* block = nullptr;
        int width = 0, height = 0;
        EXPECT_TRUE(rotation.RotatePixels(source.data(), 17, 13, angle, &block, &width, &height,
                                          RGB32{1, 2, 3, 4}));
        std::vector<RGB32> pixels(block, block + static_cast<std::size_t>(width) * height);
        FreePixels(block);
        return pixels;
    };
    for (const bool interpolate : {false, true}) {
        // The angles are expected to give identical bytes, not just the same size, under both
        // plain and interpolated sampling.
        EXPECT_EQ(rotated(450.0, interpolate), rotated(90.0, interpolate));
        EXPECT_EQ(rotated(-30.0, interpolate), rotated(330.0, interpolate));
        EXPECT_EQ(rotated(-330.0, interpolate), rotated(30.0, interpolate));
    }
}

TEST(ImagingRotateSampling, PlainAndInterpolatedMatchTheRulesPixelByPixel) {
    struct Case {
        int w, h;
        double angle;
    };
    // The cases include one-pixel-wide and one-pixel-tall pictures, a 2 x 2 picture where almost
    // every sample sits on an edge, 89.9 just short of a quarter turn, and 1e30, which is far
    // beyond any whole number of turns.
    const Case cases[] = {{17, 13, 30.0}, {17, 13, 45.0},  {20, 10, 123.4}, {9, 16, 200.0},
                          {31, 7, 300.5}, {12, 12, -17.0}, {1, 9, 60.0},    {9, 1, 135.0},
                          {2, 2, 10.0},   {64, 48, 89.9},  {5, 3, 1e30}};
    const RGB32 background{10, 20, 30, 40};
    for (const Case& c : cases) {
        std::vector<RGB32> source;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) source.push_back(Varied(x, y));
        // The model reduces the angle by repeated turns, which a huge angle never ends.
        const double modelAngle = std::fmod(c.angle, 360.0);
        for (const bool interpolate : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " by " << c.angle
                                              << (interpolate ? " interpolated" : " plain"));
            RotateImage<RGB32> rotation(interpolate, nullptr, nullptr, nullptr);
            RGB32* block = nullptr;
            int width = 0, height = 0;
            // The rotation gets the raw angle while the model gets its remainder; the two must
            // still agree pixel for pixel.
            ASSERT_TRUE(rotation.RotatePixels(source.data(), c.w, c.h, c.angle, &block, &width,
                                              &height, background));
            const Rotated expected =
                ModelRotate(source, c.w, c.h, modelAngle, interpolate, background);
            ASSERT_EQ(width, expected.width);
            ASSERT_EQ(height, expected.height);
            // Comparing pixel by pixel, with the position attached, reports the first differing
            // pixel instead of one verdict on the whole block.
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i)
                    ASSERT_EQ(block[static_cast<std::size_t>(j) * width + i],
                              expected.pixels[static_cast<std::size_t>(j) * width + i])
                        << "at " << i << ", " << j;
            FreePixels(block);
        }
    }
}

TEST(ImagingRotateSampling, InterpolationBlendsTheFourNeighboursAndClampsBeyondTheEdges) {
    // 4 x 4 by 45, interpolated, into 6 x 6; c = cos -45 = 0.7071, s = -0.7071.
    // Output (3, 2): M = 0, J = -1, so u = v = -0.7071 + 2 = 1.2929: X = Y = 1,
    // fx = fy = 0.2929. Blue bytes are 10 x (x + 4y): P(1,1) = 50, P(2,1) = 60,
    // P(1,2) = 90, P(2,2) = 100, so 0.2929 x (0.7071 x 90 + 0.2929 x 100)
    // + 0.7071 x (0.7071 x 50 + 0.2929 x 60) = 64.64, stored as 64.
    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 4, 4, [](int x, int y) {
        return 0xFF000000u | static_cast<std::uint32_t>(10 * (x + 4 * y));
    })})});
    ASSERT_TRUE(RotateStep(*film, 45.0, true));
    // 0.7071 x (4 + 4) + 0.5 = 6.16, so both sides are 6.
    ASSERT_EQ(film->GetExtent(0), (Extent{6, 6}));
    // A blue value of 64 is 0x40 in the low byte, and the alpha of 255 is kept because all four
    // source pixels are opaque.
    EXPECT_EQ(PixelValue(ImageOf(*film), 3, 2), 0xFF000040u);
    // Output (3, 0): M = 0, J = -3, u = v = -2.1213 + 2 = -0.1213 lies before the first
    // pixel but truncates to X = Y = 0; fx = fy = -0.1213 weigh the pixels beyond:
    // -0.1213 x (1.1213 x 40 - 0.1213 x 50) + 1.1213 x (1.1213 x 0 - 0.1213 x 10)
    // = -6.07, clamped to 0, alpha 255.
    EXPECT_EQ(PixelValue(ImageOf(*film), 3, 0), 0xFF000000u);
    // Output (1, 3): M = -2, J = 0: u = 0.5858, v = 3.4142, on the last row: the
    // pixel (0, 3) itself, blue 120.
    EXPECT_EQ(PixelValue(ImageOf(*film), 1, 3), 0xFF000078u);
}

TEST(ImagingRotateSampling, UncoveredCornersTakeTheSlideBackground) {
    // 100 x 50 at 45 degrees gives 106 x 106, so the four corners map outside the source.
    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 100, 50, Where)})});
    ASSERT_TRUE(RotateStep(*film, 45.0, false));
    const ImageBuffer& image = ImageOf(*film);
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{105, 0}, std::pair{0, 105}, std::pair{105, 105}})
        EXPECT_EQ(PixelValue(image, x, y), 0x00FFFFFFu) << x << ", " << y;  // white, alpha 0
    // Output (53, 53) has both offsets 0 and samples source (50, 25), which is opaque.
    EXPECT_EQ(PixelValue(image, 53, 53) >> 24, 255u);

    // The second argument gives the slide a background colour; the expected corner value has that
    // colour's first and third bytes exchanged when read back as a pixel.
    std::unique_ptr<Film> red = FilmOf({SlideWith({PictureLayer(32, 100, 50, Where)}, 0xFF0000FF)});
    ASSERT_TRUE(RotateStep(*red, 30.0, true));
    EXPECT_EQ(PixelValue(ImageOf(*red), 0, 0), 0xFFFF0000u);
}

TEST(ImagingRotateSlide, TurnsEveryLayerInPlaceAtThirtyTwoBits) {
    Layer* top = PictureLayer(8, 4, 2, [](int x, int) { return x * 60u; });
    top->SetPosition(5, 7);
    std::unique_ptr<Film> film = FilmOf({SlideWith(
        {PictureLayer(24, 3, 5, [](int x, int y) { return 0x102030u + x + 16u * y; }), top})});
    // Clearing stale first makes the rotation's mark visible as exactly 1.
    film->GetSlide(0)->stale = 0;
    ASSERT_TRUE(film->Rotate(90.0, false, 0, -1));
    const Slide& slide = *film->GetSlide(0);
    EXPECT_EQ(slide.stale, 1);
    const Layer& bottom = *slide.LayerAt(0);
    EXPECT_EQ(bottom.image.bits, 32);
    EXPECT_EQ(bottom.image.width, 5);
    // Width 5 shows the 3 x 5 layer became 5 x 3, and the 24-bit source came back opaque once
    // converted to 32 bits.
    EXPECT_EQ(PixelValue(bottom.image, 4, 0), 0xFF102030u);  // the old top-left pixel
    const Layer& turned = *slide.LayerAt(1);
    EXPECT_EQ(turned.image.bits, 32);
    EXPECT_EQ(turned.image.width, 2);
    EXPECT_EQ(turned.image.height, 4);
    // The turn changes the layer's size but not its position on the slide.
    EXPECT_EQ(turned.x, 5);
    EXPECT_EQ(turned.y, 7);
    EXPECT_EQ(PixelValue(turned.image, 0, 3), 0xFFB4B4B4u);  // palette entry 180, grey
}

// Captures every progress call; stopAt is the current value at which the callback returns false,
// and the default of -100 matches none of the values these tests produce.
struct ProgressLog {
    std::vector<int> currents;
    std::vector<std::string> texts;
    unsigned total = 0;
    int stopAt = -100;
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        // An empty text is stored as "", so the vectors can be compared whole.
        log->texts.push_back(info->text.empty() ? "" : info->text.c_str());
        log->total = info->total;
        // Returning false is the request to stop at this tick.
        return info->current != log->stopAt;
    }
};

TEST(ImagingRotateProgress, SmallFilmsTickPerSlideLargeOnesHandTheCallbackToTheRows) {
    ProgressLog small;
    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 10, 10, Where)}),
                                         SlideWith({PictureLayer(32, 10, 10, Where)})});
    film->SetProgress(ProgressLog::Record, &small);
    ASSERT_TRUE(film->Rotate(30.0, true, 0, -1));
    // A small film ticks once per slide, counting from 1, and ends with -2; total is the slide
    // count.
    EXPECT_EQ(small.currents, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(small.texts, (std::vector<std::string>(3, "rotate...")));
    EXPECT_EQ(small.total, 2u);

    // 400 x 400: rows per tick 160000 / 2 / 400 = 200, counted from 0.
    ProgressLog large;
    std::unique_ptr<Film> two = FilmOf({SlideWith({PictureLayer(32, 400, 400, Where)}),
                                        SlideWith({PictureLayer(32, 400, 400, Where)})});
    two->SetProgress(ProgressLog::Record, &large);
    ASSERT_TRUE(two->Rotate(90.0, false, 0, -1));
    // Each large slide brackets its row ticks with -1 and -2, restarts from row 0, and names the
    // slide in its text.
    EXPECT_EQ(large.currents, (std::vector<int>{-1, 0, 200, -2, -1, 0, 200, -2}));
    EXPECT_EQ(large.texts[0], "Slide 1; rotate");
    EXPECT_EQ(large.texts[4], "Slide 2; rotate");
    // Here total is the number of rows, 400, no longer the slide count.
    EXPECT_EQ(large.total, 400u);

    // One slide: the rows report without a slide name; any angle ticks per output row.
    ProgressLog one;
    // 400 x 400 at 30 degrees is 0.5 x 400 + 0.866 x 400 + 0.5 = 546.9, so 546 rows, ticking at 0,
    // 200 and 400.
    std::unique_ptr<Film> single = FilmOf({SlideWith({PictureLayer(32, 400, 400, Where)})});
    single->SetProgress(ProgressLog::Record, &one);
    ASSERT_TRUE(single->Rotate(30.0, false, 0, -1));  // 546 rows
    EXPECT_EQ(one.currents, (std::vector<int>{-1, 0, 200, 400, -2}));
    EXPECT_EQ(one.texts[1], "rotate");
}

TEST(ImagingRotateProgress, AStopEndsTheFilmLoopAndLeavesTheLayer) {
    for (const double angle : {90.0, 30.0}) {
        ProgressLog log;
        // The second row tick of the first slide, 200, returns false.
        log.stopAt = 200;
        std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 400, 400, Where)}),
                                             SlideWith({PictureLayer(32, 400, 400, Where)})});
        const std::uint8_t* pixels = ImageOf(*film).pixels;
        film->SetProgress(ProgressLog::Record, &log);
        EXPECT_FALSE(film->Rotate(angle, false, 0, -1)) << angle;
        // The same pixel pointer and width show the first slide's layer was left as it was, not
        // replaced.
        EXPECT_EQ(ImageOf(*film).pixels, pixels);
        EXPECT_EQ(ImageOf(*film).width, 400);
        EXPECT_EQ(ImageOf(*film, 1).width, 400) << "the second slide is not reached";
        // The closing -2 is still reported after a stop.
        EXPECT_EQ(log.currents.back(), -2);
    }
}

TEST(ImagingRotateBadInput, AnglesThatAreNotNumbersAndEmptyLayersRotateNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities are refused, and so are 0 and -0, which leave nothing to turn; each
    // case keeps the picture untouched.
    for (const double angle : {nan, inf, -inf, 0.0, -0.0}) {
        std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 3, 2, Where)})});
        EXPECT_FALSE(RotateStep(*film, angle, true)) << angle;
        EXPECT_EQ(ImageOf(*film).width, 3);
        EXPECT_EQ(PixelValue(ImageOf(*film), 0, 0), Where(0, 0));
    }
    std::vector<RGB32> one{RGB32{1, 2, 3, 4}};
    RotateImage<RGB32> rotation(true, nullptr, nullptr, "");
    RGB32* block = nullptr;
    int width = 0, height = 0;
    // Each call fails on a different input: a NaN angle, zero width, negative height, or a null
    // source, in that order.
    EXPECT_FALSE(rotation.RotatePixels(one.data(), 1, 1, nan, &block, &width, &height, RGB32{}));
    EXPECT_FALSE(rotation.RotatePixels(one.data(), 0, 1, 30.0, &block, &width, &height, RGB32{}));
    EXPECT_FALSE(rotation.RotatePixels(one.data(), 1, -1, 90.0, &block, &width, &height, RGB32{}));
    EXPECT_FALSE(rotation.RotatePixels(nullptr, 1, 1, 30.0, &block, &width, &height, RGB32{}));
    // No failed call hands back a block.
    EXPECT_EQ(block, nullptr);

    // A huge angle is a finite one: turned by its remainder.
    std::unique_ptr<Film> huge = FilmOf({SlideWith({PictureLayer(32, 7, 3, Where)})});
    // 1e30 is finite, so it is accepted and turned by its remainder modulo 360.
    EXPECT_TRUE(RotateStep(*huge, 1e30, true));
    EXPECT_EQ(huge->GetExtent(0), RotatedSize(7, 3, std::fmod(1e30, 360.0)));

    // A slide with a layer without pixels and an empty film.
    std::unique_ptr<Film> empty = FilmOf({SlideWith({new Layer})});
    // A layer without pixels does not fail the step, and it is left without pixels.
    EXPECT_TRUE(RotateStep(*empty, 30.0, false));
    EXPECT_EQ(ImageOf(*empty).pixels, nullptr);
    // A film with no slides fails both the step and the film-level rotation.
    Film none(nullptr, true);
    EXPECT_FALSE(RotateStep(none, 30.0, false));
    EXPECT_FALSE(none.Rotate(30.0, false, 0, -1));
}

TEST(ImagingRotateBadInput, AMetafileOfNoSizeFailsEveryStepWithoutHarm) {
    auto film = [] {
        auto* drawing = new Metafile(MetafileRect{0, 0, 100, 100});
        drawing->AddFill(MetafileRect{0, 0, 100, 100}, RGB32{1, 2, 3, 255});
        auto* layer = new Layer;
        layer->image.SetMetafile(drawing, 0, 0, false);
        return FilmOf({SlideWith({layer})});
    };
    // Rotation fails on the unsized metafile.
    EXPECT_FALSE(RotateStep(*film(), 30.0, true));
    std::unique_ptr<Film> mirrored = film();
    EXPECT_TRUE(MirrorStep(*mirrored, true, true));  // the film does not look at its slides
    // The mirror step reports success but leaves the metafile in place.
    EXPECT_NE(ImageOf(*mirrored).metafile, nullptr);
    std::unique_ptr<Film> filtered = film();
    // Filtering fails and also keeps the metafile.
    EXPECT_FALSE(FilterStep(*filtered, 0));
    EXPECT_NE(ImageOf(*filtered).metafile, nullptr);
    // The colour effect and the removal of transparency both report success on the same layer.
    EXPECT_TRUE(ColorEffectStep(*film(), 5.0, ColourEffectParameters{}));
    EXPECT_TRUE(NoTransparencyStep(*film()));
}

// Widths 7, 8 and 9 put a row's end just before, on and just after a byte boundary at 1 bit per
// pixel.
TEST(ImagingMirror, FlipsRowsAndColumnsAtEveryDepth) {
    // Both flips equal a 180-degree turn at every depth, 4- and 1-bit rows of every
    // length within a byte included.
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const int width : {1, 3, 7, 8, 9, 13}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, width " << width);
            auto value = [&](int x, int y) -> std::uint32_t {
                switch (bits) {
                    // Each formula keeps values within the depth: & 1 for 1 bit, & 0x0F for 4
                    // bits, & 0xFF for 8 bits.
                    case 1: return static_cast<std::uint32_t>(x * 3 + y * 5 + x * y / 2) & 1;
                    case 4: return static_cast<std::uint32_t>(x + 3 * y + 1) & 0x0F;
                    case 8: return static_cast<std::uint32_t>(x * 9 + y + 1) & 0xFF;
                    case 24: return static_cast<std::uint32_t>(x | y << 8 | 0x770000);
                    default: return Where(x, y);
                }
            };
            std::unique_ptr<Film> mirrored =
                FilmOf({SlideWith({PictureLayer(bits, width, 5, value)})});
            std::unique_ptr<Film> turned =
                FilmOf({SlideWith({PictureLayer(bits, width, 5, value)})});
            ASSERT_TRUE(MirrorStep(*mirrored, true, true));
            ASSERT_TRUE(RotateStep(*turned, 180.0, false));
            const ImageBuffer& image = ImageOf(*mirrored);
            // Mirroring keeps the layer's depth, unlike rotation, which gives 32 bits.
            EXPECT_EQ(image.bits, bits);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(PixelValue(image, x, y), value(width - 1 - x, 4 - y))
                        << x << ", " << y;
            // The mirrored layer is converted to 32 bits so that it can be compared with the
            // rotated one.
            ASSERT_TRUE(mirrored->ConvertLayer(32, 0, 0));
            EXPECT_EQ(Pixels(ImageOf(*mirrored)), Pixels(ImageOf(*turned)));
        }
    }
}

TEST(ImagingMirror, EachFlagFlipsOneWay) {
    // A 4-bit row a, b, c reads c, b, a; the low nibble of the last byte stays 0.
    std::unique_ptr<Layer> row(PictureLayer(4, 3, 1, [](int x, int) { return 0xA + x; }));
    ASSERT_TRUE(MirrorLayer(*row, false, true));
    EXPECT_EQ(row->image.pixels[0], 0xCB);
    EXPECT_EQ(row->image.pixels[1], 0xA0);

    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 3, 2, Where)})});
    // The first flag turns the picture upside down: (0, 0) now holds the old bottom-left pixel.
    ASSERT_TRUE(MirrorStep(*film, true, false));  // upside down
    EXPECT_EQ(PixelValue(ImageOf(*film), 0, 0), Where(0, 1));
    EXPECT_EQ(PixelValue(ImageOf(*film), 2, 1), Where(2, 0));
    // Flipping left and right after turning upside down gives the 180-degree result, so (0, 0)
    // holds the old bottom-right pixel.
    ASSERT_TRUE(MirrorStep(*film, false, true));  // left and right
    EXPECT_EQ(PixelValue(ImageOf(*film), 0, 0), Where(2, 1));

    // Packed 24-bit rows (3 bytes each) stay packed.
    std::unique_ptr<Layer> packed(PictureLayer(
        24, 1, 3, [](int, int y) { return 0x010203u * (y + 1); }, false));
    // A vertical flip of a one-pixel-wide column exchanges the first and last rows.
    ASSERT_TRUE(MirrorLayer(*packed, true, false));
    EXPECT_EQ(PixelValue(packed->image, 0, 0), 0x030609u);
    EXPECT_EQ(PixelValue(packed->image, 0, 2), 0x010203u);
}

TEST(ImagingMirror, DrawsMetafilesFirstAndTicksPerSlide) {
    // A metafile of two fills, left half red and right half blue, drawn at 4 x 2.
    auto* drawing = new Metafile(MetafileRect{0, 0, 400, 200});
    drawing->AddFill(MetafileRect{0, 0, 200, 200}, RGB32{0, 0, 255, 255});
    drawing->AddFill(MetafileRect{200, 0, 400, 200}, RGB32{255, 0, 0, 255});
    auto* layer = new Layer;
    layer->image.SetMetafile(drawing, 4, 2, false);
    std::unique_ptr<Film> film =
        FilmOf({SlideWith({layer}), SlideWith({PictureLayer(32, 1, 1, Where)})});
    ProgressLog log;
    film->SetProgress(ProgressLog::Record, &log);
    // The metafile is drawn into 32-bit pixels first, then flipped left and right.
    ASSERT_TRUE(film->Mirror(false, true, 0, -1));
    const ImageBuffer& image = ImageOf(*film);
    EXPECT_EQ(image.bits, 32);
    // After drawing, the layer no longer holds the metafile.
    EXPECT_EQ(image.metafile, nullptr);
    EXPECT_EQ(PixelValue(image, 0, 1), 0xFF0000FFu);  // blue now on the left
    EXPECT_EQ(PixelValue(image, 3, 0), 0xFFFF0000u);
    // Mirroring always reports -1 at the start, then one tick per slide, then -2 at the end,
    // whatever the slide size.
    EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, 2, -2}));
    EXPECT_EQ(log.texts[1], "mirror...");
}

TEST(ImagingMirror, RefusesNothingToDoAndLayersWithoutPixels) {
    std::unique_ptr<Film> film = FilmOf({SlideWith({PictureLayer(32, 3, 2, Where)})});
    // With both flags false there is nothing to do, so the step fails and the pixels stay as they
    // were.
    EXPECT_FALSE(MirrorStep(*film, false, false));
    EXPECT_EQ(PixelValue(ImageOf(*film), 0, 0), Where(0, 0));
    Film none(nullptr, true);
    EXPECT_FALSE(MirrorStep(none, true, true));

    // The slide stops at the empty layer; the film does not look at the slides' results.
    std::unique_ptr<Film> stopped = FilmOf({SlideWith({new Layer, PictureLayer(32, 2, 1, Where)}),
                                            SlideWith({PictureLayer(32, 2, 1, Where)})});
    EXPECT_TRUE(MirrorStep(*stopped, false, true));
    // Layer 1 of the first slide was not reached, so it is left unflipped.
    EXPECT_EQ(PixelValue(ImageOf(*stopped, 0, 1), 0, 0), Where(0, 0));
    // The second slide's two pixels were exchanged.
    EXPECT_EQ(PixelValue(ImageOf(*stopped, 1, 0), 0, 0), Where(1, 0));
    Layer empty;
    // On its own, a layer without pixels cannot be mirrored.
    EXPECT_FALSE(MirrorLayer(empty, true, true));
}

}  // namespace
}  // namespace glib
