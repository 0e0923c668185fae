// Geometry: the crop step and crops of films, slides and layers at every depth,
// auto-crop, sizes of resizes, the resize step with its conditions and centring,
// canvases, stretching of layered slides, and the film loops' progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imaging/crop.h"
#include "imaging/film.h"
#include "imaging/geometry_steps.h"
#include "pixels/metafile.h"
#include "imaging/resize.h"
#include "imaging/tests/geometry_pictures.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelValue;
using testing::Word;

// A 32-bit pixel that tells where it came from.
std::uint32_t Where(int x, int y) {
    // The low 12 bits hold x and the bits from 12 up hold y, with alpha full, so Where(5, 3) is
    // 0xFF003005; pixels stay distinct while x < 4096, which covers every picture here.
    return 0xFF000000u | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}

// A value per depth that differs from column to column and row to row.
std::uint32_t Distinct(int bits, int x, int y) {
    // Each depth masks its value to what a pixel can hold, e.g. 4 bits at (2, 1) gives 2 + 3 = 5,
    // and 24 bits at (2, 1) gives 0x770102.
    switch (bits) {
        case 1: return static_cast<std::uint32_t>(x * 3 + y * 5 + x * y / 2) & 1;
        case 4: return static_cast<std::uint32_t>(x + 3 * y) & 0x0F;
        case 8: return static_cast<std::uint32_t>(x * 9 + y) & 0xFF;
        case 24: return static_cast<std::uint32_t>(x | y << 8 | 0x770000);
        default: return Where(x, y);
    }
}

// Appends the layers in the order given, so the first listed is the bottom one.
Slide* SlideWith(std::initializer_list<Layer*> layers,
                 ColourValue background = kDefaultBackground) {
    auto* slide = new Slide(background);
    for (Layer* layer : layers) slide->AppendLayer(layer);
    return slide;
}

// Returns the same layer so a placed layer can be written inline in a SlideWith list.
Layer* Placed(Layer* layer, int x, int y) {
    layer->SetPosition(x, y);
    return layer;
}

// A film of one slide with one 32-bit layer of Where pixels.
std::unique_ptr<Film> FilmOf(int width, int height) {
    auto film = std::make_unique<Film>(nullptr, true);
    film->AppendSlide(SlideWith({PictureLayer(32, width, height, Where)}));
    return film;
}

// EXPECT rather than ASSERT lets the caller go on and read layer 0 even when the count is wrong.
const Layer& OnlyLayer(const Film& film) {
    const Slide& slide = *film.GetSlide(0);
    EXPECT_EQ(slide.LayerCount(), 1);
    return *slide.LayerAt(0);
}

// The first StepMeasure field tells percent from pixels: the "percent" case below takes Pc(10) of
// a 200-wide image as 20.
StepMeasure Px(float value) { return StepMeasure{false, value}; }
StepMeasure Pc(float value) { return StepMeasure{true, value}; }

// Request values are left, top, right, bottom, so the kept width is right minus left; with the
// fifth field set they are margins cut from each side instead, e.g. 10 from all sides of 100 x 80
// leaves 80 x 60.
TEST(ImagingGeometryCropStep, KeepsRectanglesAndCutsMargins) {
    struct Case {
        const char* name;
        int width, height;
        CropRequest request;
        bool succeeds;
        int keptWidth, keptHeight, fromX, fromY;
    };
    // Percent case: 10% and 60% of width 200 give 20 and 120, 20% and 100% of height 100 give 20
    // and 100, so 100 x 80 is kept from (20, 20); fractions truncate, so 1.9 to 10.9 keeps 9
    // columns; a rectangle past the edge is clipped (150 to 260 keeps 50); whole, larger, empty
    // and overlapping requests fail and leave the 200 x 200 image.
    const Case cases[] = {
        {"rows from 10", 200, 200, {Px(0), Px(10), Px(100), Px(100)}, true, 100, 90, 0, 10},
        {"rectangle", 200, 200, {Px(10), Px(10), Px(110), Px(60)}, true, 100, 50, 10, 10},
        {"margins", 100, 80, {Px(10), Px(10), Px(10), Px(10), true}, true, 80, 60, 10, 10},
        {"percent", 200, 100, {Pc(10), Pc(20), Pc(60), Pc(100)}, true, 100, 80, 20, 20},
        {"fractions truncate",
         50,
         50,
         {Px(1.9f), Px(2.9f), Px(10.9f), Px(20.5f)},
         true,
         9,
         18,
         1,
         2},
        {"partly outside", 200, 200, {Px(150), Px(150), Px(260), Px(260)}, true, 50, 50, 150, 150},
        {"whole image", 200, 200, {Px(0), Px(0), Px(200), Px(200)}, false, 200, 200, 0, 0},
        {"larger than the image",
         200,
         200,
         {Px(-5), Px(-5), Px(300), Px(300)},
         false,
         200,
         200,
         0,
         0},
        {"empty", 200, 200, {Px(50), Px(0), Px(50), Px(100)}, false, 200, 200, 0, 0},
        {"margins overlapping",
         100,
         80,
         {Px(60), Px(0), Px(60), Px(0), true},
         false,
         100,
         80,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Film> film = FilmOf(c.width, c.height);
        // The step reports whether it changed the film; a refused request must leave the image,
        // checked by the same size and corner tests.
        EXPECT_EQ(CropStep(*film, c.request), c.succeeds);
        const Layer& layer = OnlyLayer(*film);
        // ASSERT stops this case before reading pixels of an image whose size is wrong.
        ASSERT_EQ(layer.image.width, c.keptWidth);
        ASSERT_EQ(layer.image.height, c.keptHeight);
        EXPECT_EQ(layer.x, 0);
        EXPECT_EQ(layer.y, 0);
        // The kept top-left and bottom-right pixels must carry the Where values of the source
        // corners, proving the offset as well as the size.
        EXPECT_EQ(PixelValue(layer.image, 0, 0), Where(c.fromX, c.fromY));
        EXPECT_EQ(PixelValue(layer.image, c.keptWidth - 1, c.keptHeight - 1),
                  Where(c.fromX + c.keptWidth - 1, c.fromY + c.keptHeight - 1));
    }
}

TEST(ImagingGeometryCropStep, ARectangleBesideTheImageLeavesTheSlideWithoutLayers) {
    std::unique_ptr<Film> film = FilmOf(200, 200);
    // A rectangle wholly outside the image still counts as done, but it removes the layer instead
    // of leaving an empty one.
    EXPECT_TRUE(CropStep(*film, {Px(300), Px(300), Px(350), Px(350)}));
    EXPECT_EQ(film->GetSlide(0)->LayerCount(), 0);
    // A film with no slides has nothing to crop, so the step fails.
    EXPECT_FALSE(CropStep(*std::make_unique<Film>(nullptr, true), {Px(0), Px(0), Px(5), Px(5)}));
}

// The source is 21 x 5 of Distinct values, in both aligned and packed rows, so sub-byte crops at
// odd offsets must shift bits or nibbles and repack rows.
TEST(ImagingGeometryCropLayer, KeepsThePixelsOfEveryDepth) {
    struct Case {
        int bits, x, y, width, height;
        bool aligned;
    };
    const Case cases[] = {
        {4, 3, 1, 5, 2, true},                            // odd x: nibbles shift
        {4, 2, 0, 3, 3, true},                            // even x: bytes copied
        {4, 1, 1, 20, 4, false}, {1, 3, 0, 10, 2, true},  // x = 3: bits shift from bit 3 on
        {1, 8, 1, 9, 1, true},                            // a whole byte in: bytes copied
        {1, 5, 2, 3, 3, false},  {8, 1, 1, 3, 3, true},
        {24, 2, 1, 3, 2, false}, {32, 4, 0, 17, 5, true},
    };
    const int width = 21, height = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.bits << " bits at " << c.x << ", " << c.y << " aligned " << c.aligned);
        std::unique_ptr<Layer> layer(PictureLayer(
            c.bits, width, height, [&](int x, int y) { return Distinct(c.bits, x, y); },
            c.aligned));
        // Entry 1 is saved before the crop to show the palette is kept.
        const RGB32 entry = layer->image.palette[1];
        ASSERT_TRUE(CropLayer(*layer, c.x, c.y, c.width, c.height));
        const ImageBuffer& image = layer->image;
        ASSERT_EQ(image.bits, c.bits);
        // Widths clamp at the right edge: 32 bits from x = 4 with width 17 keeps exactly 21 - 4 =
        // 17.
        ASSERT_EQ(image.width, std::min(c.width, width - c.x));
        ASSERT_EQ(image.height, std::min(c.height, height - c.y));
        // Every cropped image comes out with aligned rows, even from packed input, which is why
        // the row stride below uses AlignedRowBytes.
        EXPECT_EQ(image.rowsAligned, 1);
        EXPECT_EQ(image.palette[1], entry);
        for (int j = 0; j < image.height; ++j) {
            for (int i = 0; i < image.width; ++i)
                ASSERT_EQ(PixelValue(image, i, j), Distinct(c.bits, c.x + i, c.y + j))
                    << i << ", " << j;
            // Shifted rows end in zero bits.
            if ((c.bits == 1 && c.x % 8 != 0) || (c.bits == 4 && c.x % 2 != 0)) {
                // E.g. 1 bit at x = 3, width 10: used is 10 bits, the last byte is index 1, and
                // the mask 0xFF >> 2 = 0x3F covers the six unused low bits; when used is a
                // multiple of 8 the shift by 8 makes the mask 0 and nothing is checked.
                const int used = image.width * c.bits;
                const std::uint8_t last =
                    image.pixels[AlignedRowBytes(image.width, c.bits) * j + (used - 1) / 8];
                EXPECT_EQ(last & (0xFF >> (used % 8 == 0 ? 8 : used % 8)), 0) << "row " << j;
            }
        }
    }
}

TEST(ImagingGeometryCropLayer, RefusesRectanglesItCannotCut) {
    struct Case {
        const char* name;
        int x, y, width, height;
        bool cuts;
    };
    const Case cases[] = {
        {"starts right of the image", 10, 0, 2, 2, false},
        {"starts below the image", 0, 8, 2, 2, false},
        {"no width", 1, 1, 0, 2, false},
        {"negative height", 1, 1, 2, -3, false},
        {"the whole image", 0, 0, 10, 8, false},
        {"the whole image and more", -4, -4, 100, 100, false},
        {"negative start counts as 0", -3, -3, 5, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pixel (x, y) holds x + 10y on a 10 x 8 8-bit layer, so (4, 4) reads 44.
        std::unique_ptr<Layer> layer(PictureLayer(
            8, 10, 8, [](int x, int y) { return static_cast<std::uint32_t>(x + 10 * y); }));
        // The buffer pointer is kept to show a refused crop leaves the same pixels in place.
        const std::uint8_t* pixels = layer->image.pixels;
        EXPECT_EQ(CropLayer(*layer, c.x, c.y, c.width, c.height), c.cuts);
        // A negative start clamps to 0 without shrinking the width: -3, -3, 5, 5 keeps 5 columns
        // from (0, 0), so (4, 4) is still 44.
        if (c.cuts) {
            EXPECT_EQ(layer->image.width, 5);
            EXPECT_EQ(PixelValue(layer->image, 4, 4), 44u);
        } else {
            EXPECT_EQ(layer->image.pixels, pixels);
            EXPECT_EQ(layer->image.width, 10);
        }
    }
    // A layer with no image gives nothing to cut.
    Layer empty;
    EXPECT_FALSE(CropLayer(empty, 0, 0, 1, 1));
}

TEST(ImagingGeometryCropLayer, DrawsAMetafileBeforeCuttingIt) {
    Layer layer;
    // The fill covers the whole frame, so any pixel of the cut must carry its colour.
    auto* drawing = new Metafile(MetafileRect{0, 0, 254, 254});
    drawing->AddFill(MetafileRect{0, 0, 254, 254}, RGB32{10, 20, 30, 255});
    layer.image.SetMetafile(drawing, 10, 10, false);
    // The crop renders the drawing to 32-bit pixels first, then drops the metafile and cuts 4 x 3
    // from it.
    ASSERT_TRUE(CropLayer(layer, 2, 2, 4, 3));
    EXPECT_EQ(layer.image.bits, 32);
    EXPECT_EQ(layer.image.metafile, nullptr);
    EXPECT_EQ(layer.image.width, 4);
    EXPECT_EQ(layer.image.height, 3);
    EXPECT_EQ(PixelValue(layer.image, 3, 2), Word(RGB32{10, 20, 30, 255}));
}

// Slide crop 50, 0, 120, 60 spans x 50 to 170 and y 0 to 60: A keeps its x 50 to 100 part, 50 x 60
// from source (50, 0), at (0, 0); B keeps x 150 to 170, y 20 to 60, 20 x 40 from its own (0, 0),
// moved to (150 - 50, 20 - 0) = (100, 20).
TEST(ImagingGeometryCropSlide, CutsEachLayerDeletesThoseOutsideAndMovesTheRestToTheCorner) {
    // A: 100 x 100 at (0, 0); B: 50 x 50 at (150, 20).
    auto layers = [] {
        return SlideWith(
            {PictureLayer(32, 100, 100, Where), Placed(PictureLayer(32, 50, 50, Where), 150, 20)});
    };
    std::unique_ptr<Slide> both(layers());
    both->stale = 0;
    ASSERT_TRUE(CropSlide(*both, 50, 0, 120, 60));
    ASSERT_EQ(both->LayerCount(), 2);
    const Layer& a = *both->LayerAt(0);
    const Layer& b = *both->LayerAt(1);
    EXPECT_EQ((Extent{a.image.width, a.image.height}), (Extent{50, 60}));
    EXPECT_EQ((Extent{a.x, a.y}), (Extent{0, 0}));
    EXPECT_EQ(PixelValue(a.image, 0, 0), Where(50, 0));
    EXPECT_EQ((Extent{b.image.width, b.image.height}), (Extent{20, 40}));
    EXPECT_EQ((Extent{b.x, b.y}), (Extent{100, 20}));
    EXPECT_EQ(PixelValue(b.image, 0, 0), Where(0, 0));
    // A slide cut this way is marked stale.
    EXPECT_EQ(both->stale, 1);

    // A lies outside; B lies wholly inside, keeps its image and moves to the corner.
    std::unique_ptr<Slide> one(layers());
    // The rectangle spans x 120 to 200 and y 10 to 90: A (x 0 to 100) is deleted, B lies inside
    // and lands at (0, 0).
    ASSERT_TRUE(CropSlide(*one, 120, 10, 80, 80));
    ASSERT_EQ(one->LayerCount(), 1);
    EXPECT_EQ(one->LayerAt(0)->image.width, 50);
    EXPECT_EQ((Extent{one->LayerAt(0)->x, one->LayerAt(0)->y}), (Extent{0, 0}));

    EXPECT_FALSE(CropSlide(*one, 0, 0, 0, 10));
    EXPECT_FALSE(CropSlide(*one, 5, 5, 50, 50));  // as large as the slide both ways
}

// White is 1 in the indexed pictures once palette entry 1 is set white, and entry 0 of the grey
// palette is black, so the one black pixel at (5, 7) sets the box; 8 bits uses packed rows, the
// other depths aligned ones.
TEST(ImagingGeometryAutoCrop, CutsEachLayerToThePixelsOfAnotherColour) {
    const ColourValue white = 0x00FFFFFF;
    for (const int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits");
        // White, one black pixel at (5, 7); the indexed palettes have white at 1.
        auto value = [bits](int x, int y) -> std::uint32_t {
            const bool black = x == 5 && y == 7;
            if (bits == 24) return black ? 0 : 0xFFFFFF;
            if (bits == 32) return black ? 0xFF000000u : 0xFFFFFFFFu;
            return black ? 0 : 1;
        };
        Layer* layer = Placed(PictureLayer(bits, 20, 12, value, bits != 8), 3, 4);
        layer->image.palette[1] = RGB32{255, 255, 255, 255};
        Film film(nullptr, true);
        film.AppendSlide(SlideWith({layer}));
        EXPECT_TRUE(AutoCropStep(film, white));
        // The box is that single pixel and the layer moves from (3, 4) to the slide's corner.
        EXPECT_EQ((Extent{layer->image.width, layer->image.height}), (Extent{1, 1}));
        EXPECT_EQ((Extent{layer->x, layer->y}), (Extent{0, 0}));
        EXPECT_EQ(PixelValue(layer->image, 0, 0), value(5, 7));
    }
}

TEST(ImagingGeometryAutoCrop, ReadsTheColourAsRedGreenBlueAndKeepsImagesWithoutOtherColours) {
    // Border pixels B 30, G 20, R 10 against the colour R 10, G 20, B 30; two other
    // pixels span the box.
    const RGB32 border{30, 20, 10, 255};
    auto value = [&](int x, int y) {
        return (x == 2 && y == 3) || (x == 10 && y == 12) ? 0xFF000000u : Word(border);
    };
    Film film(nullptr, true);
    Layer* boxed = PictureLayer(32, 16, 16, value);
    Layer* plain = Placed(PictureLayer(32, 6, 6, [&](int, int) { return Word(border); }), 2, 2);
    film.AppendSlide(SlideWith({boxed, plain}));
    // The low byte of the colour is read as red: 0x0A, 0x14, 0x1E give R 10, G 20, B 30, matching
    // the border pixel RGB32{30, 20, 10}.
    EXPECT_TRUE(AutoCropStep(film, 0xFF1E140A));
    // The two black pixels at (2, 3) and (10, 12) give a box 10 - 2 + 1 = 9 wide and 12 - 3 + 1 =
    // 10 tall; (8, 9) is the one from (10, 12).
    EXPECT_EQ((Extent{boxed->image.width, boxed->image.height}), (Extent{9, 10}));
    EXPECT_EQ(PixelValue(boxed->image, 8, 9), 0xFF000000u);
    // A layer with no other colour keeps its size but still moves to (0, 0).
    EXPECT_EQ((Extent{plain->image.width, plain->image.height}), (Extent{6, 6}));
    EXPECT_EQ((Extent{plain->x, plain->y}), (Extent{0, 0}));
}

// A zero side follows the other by the image's proportion when kept, otherwise stays as it was;
// both zero keeps the size.
TEST(ImagingGeometryResize, MissingSidesFollowAndProportionsFitInside) {
    struct Case {
        int width, height, askedWidth, askedHeight;
        bool keep;
        Extent expected;
    };
    // Fit inside: 400 x 300 into 200 x 100 fits the width to 200 x 150, too tall, so it fits the
    // height and gets 100 * 400 / 300 = 133.3, truncated to 133; halves round up (3.5 to 4), and a
    // side never falls below 1 (10 / 1000 gives 1).
    const Case cases[] = {
        {400, 300, 200, 0, true, {200, 150}},
        {400, 300, 200, 0, false, {200, 300}},
        {400, 300, 0, 150, true, {200, 150}},
        {400, 300, 0, 0, true, {400, 300}},
        {400, 300, 100, 100, true, {100, 75}},
        {300, 400, 100, 100, true, {75, 100}},
        {400, 300, 200, 100, true, {133, 100}},  // the width fit is too tall: fit the height
        {300, 400, 100, 200, true, {100, 133}},
        {400, 300, 100, 100, false, {100, 100}},
        {5, 3, 4, 4, true, {4, 2}},  // 2.4 rounds down
        {3, 5, 4, 4, true, {2, 4}},
        {2, 3, 5, 5, true, {3, 5}},        // 3.33 rounds down, 3.5 would round up
        {2, 4, 7, 7, true, {4, 7}},        // 3.5 rounds up
        {1000, 1, 10, 10, true, {10, 1}},  // never below 1
        {1, 1000, 10, 10, true, {1, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizedSize(c.width, c.height, c.askedWidth, c.askedHeight, c.keep), c.expected)
            << c.width << "x" << c.height << " into " << c.askedWidth << "x" << c.askedHeight;
}

TEST(ImagingGeometryResize, AMetafileLayerOnlyRecordsTheNewSize) {
    Layer layer;
    Metafile* drawing = new Metafile(MetafileRect{0, 0, 2540, 2540});
    layer.image.SetMetafile(drawing, 72, 72, false);
    // Only the recorded size changes, with bits left at 0 and the same metafile, and the missing
    // height follows to 30.
    ASSERT_TRUE(Resize(layer, 30, 0, true, true, nullptr, nullptr));
    EXPECT_EQ(layer.image.bits, 0);
    EXPECT_EQ(layer.image.metafile, drawing);
    EXPECT_EQ((Extent{layer.image.width, layer.image.height}), (Extent{30, 30}));

    // Drawn at its frame's size: no proportions to keep, the asked sides are taken.
    layer.image.width = -1;
    layer.image.height = -1;
    // Without kept proportions the asked width is taken and the zero height leaves -1 as it was.
    ASSERT_TRUE(Resize(layer, 30, 0, false, true, nullptr, nullptr));
    EXPECT_EQ((Extent{layer.image.width, layer.image.height}), (Extent{30, -1}));
}

TEST(ImagingGeometryResizeStep, TakesPercentOfTheFilmAndHonoursSizeConditions) {
    struct Case {
        const char* name;
        ResizeRequest request;
        bool succeeds;
        Extent result;
    };
    auto request = [](StepMeasure width, StepMeasure height, bool keep, SizeCondition condition) {
        ResizeRequest r;
        r.width = width;
        r.height = height;
        r.keepProportions = keep;
        r.condition = condition;
        return r;
    };
    const SizeCondition none = SizeCondition::kNone;
    const SizeCondition enlarge = SizeCondition::kOnlyEnlarge;
    const SizeCondition shrink = SizeCondition::kOnlyShrink;
    // On 400 x 300, Pc(50) width is 200 and Pc(10) height is 30; a side asked as 0 compares as 0,
    // so it is below 300 and "shrink, narrower" passes, but not above 300, so "enlarge, width
    // only" fails even though kept proportions would give 800 x 600; shrinking needs every side
    // strictly smaller, so 400 fails.
    const Case cases[] = {
        {"half the width, proportional", request(Pc(50), Px(0), true, none), true, {200, 150}},
        {"half the width", request(Pc(50), Px(0), false, none), true, {200, 300}},
        {"percent of both", request(Pc(25), Pc(10), false, none), true, {100, 30}},
        {"no size", request(Px(0), Px(0), true, none), false, {400, 300}},
        {"enlarge, width only", request(Px(800), Px(0), true, enlarge), false, {400, 300}},
        {"enlarge", request(Px(800), Px(600), false, enlarge), true, {800, 600}},
        {"enlarge, one side smaller", request(Px(800), Px(200), false, enlarge), false, {400, 300}},
        {"shrink, narrower", request(Px(300), Px(0), false, shrink), true, {300, 300}},
        {"shrink, wider", request(Px(500), Px(0), false, shrink), false, {400, 300}},
        {"shrink, as wide", request(Px(400), Px(0), false, shrink), false, {400, 300}},
        {"shrink, taller", request(Px(100), Px(350), false, shrink), false, {400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Film> film = FilmOf(400, 300);
        EXPECT_EQ(ResizeStep(*film, c.request), c.succeeds);
        EXPECT_EQ(film->GetExtent(-1), c.result);
    }
}

TEST(ImagingGeometryResizeStep, FillCentresTheImageOnACanvasOfTheAskedSize) {
    struct Case {
        int width, height;
        Extent image, place;
    };
    // 400 x 300 fitted into 128 x 128 is 128 x 96, centred at (0, (128 - 96) / 2) = (0, 16); the
    // upright picture gets (16, 0).
    const Case cases[] = {{400, 300, {128, 96}, {0, 16}}, {300, 400, {96, 128}, {16, 0}}};
    const ColourValue green = 0xFF00C000;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Film film(nullptr, true);
        film.AppendSlide(SlideWith(
            {PictureLayer(24, c.width, c.height, [](int, int) { return 0x102030u; })}, green));
        ResizeRequest request;
        request.width = Px(128);
        request.height = Px(128);
        request.smooth = true;
        request.keepProportions = true;
        request.fill = true;
        ASSERT_TRUE(ResizeStep(film, request));
        const Layer& layer = OnlyLayer(film);
        EXPECT_EQ((Extent{layer.x, layer.y}), c.place);
        EXPECT_EQ(film.GetExtent(-1), (Extent{128, 128}));

        // Composited: background above or left of the image, the image, and the
        // canvas's background below or right of it.
        Slide& slide = *film.GetSlide(0);
        // The composite shows the canvas as one 32-bit image, with the 24-bit source gaining full
        // alpha as 0xFF102030.
        ASSERT_TRUE(slide.Composite());
        const ImageBuffer& shown = slide.composite->image;
        const std::uint32_t background = Word(PixelFromColour(green));
        // (5, 5) lies above the image in the first case and left of it in the second, and (127,
        // 127) lies past its end at 112 in both, so all must be background.
        EXPECT_EQ(PixelValue(shown, 5, 5), background);
        EXPECT_EQ(PixelValue(shown, c.place.width + 5, c.place.height + 5), 0xFF102030u);
        EXPECT_EQ(PixelValue(shown, c.place.width + c.image.width - 1,
                             c.place.height + c.image.height - 1),
                  0xFF102030u);
        EXPECT_EQ(PixelValue(shown, 127, 127), background);
    }
}

TEST(ImagingGeometryResizeCanvas, PutsTheImageTopLeftOnTheBackground) {
    // Word order puts B in the low byte, so the 32-bit fill is 0x04010203 and 24 bits drops alpha
    // to 0x010203; the indexed depths fill with 0.
    const ColourValue background = 0x04030201;  // R 1, G 2, B 3, A 4
    for (const int bits : {1, 8, 24, 32}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits");
        // The | 1 keeps indexed image pixels nonzero, so none can match the fill of 0.
        Layer* layer =
            Placed(PictureLayer(bits, 3, 2,
                                [&](int x, int y) { return Distinct(bits, x + 1, y + 1) | 1u; }),
                   7, 8);
        std::unique_ptr<Slide> slide(SlideWith({layer}, background));
        ASSERT_TRUE(ResizeCanvas(*layer, 6, 3));
        const std::uint32_t fill = bits == 32 ? 0x04010203u : bits == 24 ? 0x010203u : 0u;
        // Enlarging the canvas leaves the layer's position at (7, 8).
        EXPECT_EQ((Extent{layer->x, layer->y}), (Extent{7, 8}));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(PixelValue(layer->image, x, y),
                          x < 3 && y < 2 ? Distinct(bits, x + 1, y + 1) | 1u : fill)
                    << x << ", " << y;

        // The 2 x 1 canvas keeps the corner, so (1, 0) still holds the source's Distinct(2, 1) |
        // 1.
        ASSERT_TRUE(ResizeCanvas(*layer, 2, 1));  // smaller: the top-left corner stays
        EXPECT_EQ(PixelValue(layer->image, 1, 0), Distinct(bits, 2, 1) | 1u);
        EXPECT_FALSE(ResizeCanvas(*layer, 0, 5));
        // A zero side or a canvas too large to allocate is refused, leaving the 2 x 1 image.
        EXPECT_FALSE(ResizeCanvas(*layer, 1 << 30, 1 << 30));
        EXPECT_EQ(layer->image.width, 2);
    }
}

TEST(ImagingGeometryStretch, ScalesLayersAndTheirPlacesWithTheSlide) {
    // A: 100 x 100 at (0, 0); B: 100 x 50 at (100, 50); the slide is 200 x 100.
    Film film(nullptr, true);
    film.AppendSlide(
        SlideWith({PictureLayer(8, 100, 100, [](int, int) { return 1u; }),
                   Placed(PictureLayer(8, 100, 50, [](int, int) { return 2u; }), 100, 50)}));
    // The slide is 200 x 100, so stretching to 100 x 50 halves every layer and every position: B
    // goes from (100, 50) at 100 x 50 to (50, 25) at 50 x 25, still 8 bits.
    ASSERT_TRUE(film.Stretch(100, 50, false, false, 0, -1));
    Slide& slide = *film.GetSlide(0);
    const Layer& a = *slide.LayerAt(0);
    const Layer& b = *slide.LayerAt(1);
    EXPECT_EQ((Extent{a.image.width, a.image.height}), (Extent{50, 50}));
    EXPECT_EQ((Extent{b.image.width, b.image.height}), (Extent{50, 25}));
    EXPECT_EQ((Extent{b.x, b.y}), (Extent{50, 25}));
    EXPECT_EQ(b.image.bits, 8);

    // A layer that cannot be resized fails the stretch; the slide is stale.
    slide.stale = 0;
    // A failed stretch still marks the slide stale while A keeps its earlier width of 50.
    EXPECT_FALSE(film.Stretch(1 << 30, 1 << 30, true, false, 0, -1));
    EXPECT_EQ(slide.stale, 1);
    EXPECT_EQ(a.image.width, 50);
}

struct ProgressLog {
    std::vector<int> currents;
    std::vector<std::string> texts;
    int stopAt = 0;
    // Records each report and returns false when current equals stopAt, which makes the film loop
    // stop; the default 0 never occurs in these runs, so nothing stops.
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        log->texts.emplace_back(info->text.c_str());
        return info->current != log->stopAt;
    }
};

TEST(ImagingGeometryFilm, CropAndStretchReportEachSlideAndStopOnRequest) {
    for (const bool crop : {true, false}) {
        SCOPED_TRACE(crop ? "crop" : "stretch");
        auto run = [crop](Film& film) {
            return crop ? film.Crop(1, 1, 4, 4, 0, -1) : film.Stretch(3, 3, false, false, 0, -1);
        };
        Film film(nullptr, true);
        EXPECT_FALSE(run(film));  // no slides
        for (int i = 0; i < 2; ++i) film.AppendSlide(SlideWith({PictureLayer(32, 10, 10, Where)}));
        ProgressLog log;
        film.SetProgress(&ProgressLog::Record, &log);
        EXPECT_TRUE(run(film));
        // The film reports -1 before the slides, each slide's one-based number, then -2 at the
        // end.
        EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, 2, -2}));
        EXPECT_EQ(log.texts.front(), crop ? "crop..." : "stretch...");
        EXPECT_EQ(film.GetExtent(1), (Extent{crop ? 4 : 3, crop ? 4 : 3}));

        Film stopped(nullptr, true);
        stopped.AppendSlide(SlideWith({PictureLayer(32, 10, 10, Where)}));
        ProgressLog stopping;
        stopping.stopAt = 1;
        stopped.SetProgress(&ProgressLog::Record, &stopping);
        // Stopping at slide 1 fails the run, still reports the closing -2, and leaves the slide at
        // 10 x 10.
        EXPECT_FALSE(run(stopped));
        EXPECT_EQ(stopping.currents, (std::vector<int>{-1, 1, -2}));
        EXPECT_EQ(stopped.GetExtent(0), (Extent{10, 10}));
    }
    Film film(nullptr, true);
    film.AppendSlide(SlideWith({PictureLayer(32, 10, 10, Where)}));
    // A zero width is refused, as is a start at slide 1 when only slide 0 exists.
    EXPECT_FALSE(film.Crop(0, 0, 0, 5, 0, -1));
    EXPECT_FALSE(film.Crop(0, 0, 5, 5, 1, -1));  // no slide 1
}

TEST(ImagingGeometryFilm, StretchHandsTheFilmsProgressToTheScaling) {
    Film film(nullptr, true);
    film.AppendSlide(SlideWith({PictureLayer(32, 100, 100, Where)}));
    ProgressLog log;
    film.SetProgress(&ProgressLog::Record, &log);
    ASSERT_TRUE(film.Stretch(400, 400, true, false, 0, -1));
    // The scaling's own reports, with text "scaling...", sit between the film's report of slide 1
    // and its closing -2, through the same callback.
    EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, -1, 1, 201, -2, -2}));
    EXPECT_EQ(log.texts, (std::vector<std::string>{"stretch...", "stretch...", "scaling...",
                                                    "scaling...", "scaling...", "scaling...",
                                                    "stretch..."}));
}

}  // namespace
}  // namespace glib
