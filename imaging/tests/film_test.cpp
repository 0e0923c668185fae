// The film: loading through the format manager and the real qbmp.so, the page-to-slide
// rules through a stand-in library, saving with flattening, compositing and merging,
// slide ranges and progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "imaging/composite.h"
#include "imaging/film.h"
#include "pixels/metafile.h"
#include "imaging/tests/test_support.h"

namespace glib {
namespace {

using testing::RgbPicture;
using testing::TempDrive;

// 37 x 23 with distinct colours along both axes.
RgbPicture ReferencePicture() {
    // Each row is 37 pixels of three bytes in R, G, B order. x * 7 reaches at most 252 and y * 11
    // at most 242, so the first two channels never wrap and every column and row has its own
    // value. The third channel is x * y cut to a byte, so 36 x 22 = 792 becomes 24.
    RgbPicture picture{37, 23, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.insert(picture.rgb.end(),
                               {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                static_cast<std::uint8_t>((x * y) & 0xFF)});
    return picture;
}

::testing::AssertionResult SamePicture(const RgbPicture& ours, const RgbPicture& theirs,
                                       int tolerance) {
    // Only the sizes are compared up front; with equal sizes both byte vectors are taken to be
    // equally long. The message names the size of the decoded picture.
    if (ours.width != theirs.width || ours.height != theirs.height)
        return ::testing::AssertionFailure() << "size " << theirs.width << "x" << theirs.height;
    // The bytes are promoted to int before subtracting, so a difference can be negative and
    // std::abs applies. The first byte off by more than tolerance fails the match: with tolerance
    // 7, 200 against 193 passes and 200 against 192 fails.
    for (std::size_t i = 0; i < ours.rgb.size(); ++i)
        if (std::abs(ours.rgb[i] - theirs.rgb[i]) > tolerance)
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(ours.rgb[i])
                                                 << " vs " << int(theirs.rgb[i]);
    return ::testing::AssertionSuccess();
}

// Reads a little-endian unsigned number `bytes` bytes long, starting at offset `at`. It takes the
// highest byte first and shifts each earlier byte in below it, so {0x18, 0x00} at offset 28 gives
// 24. file.at throws if the file is shorter than at + bytes.
std::uint32_t FileWord(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file.at(at + i);
    return value;
}

// A layer of 32-bit pixels given row by row.
Layer* PixelLayer(int width, int height, const std::vector<RGB32>& pixels, int x = 0, int y = 0) {
    // The layer is returned raw. SlideOf hands it to a slide through AppendLayer, and tests that
    // keep a layer themselves wrap it in a unique_ptr.
    auto* layer = new Layer;
    auto* block = static_cast<RGB32*>(AllocPixels(width, height, 32));
    // The pixels are copied contiguously, row after row, so the vector must hold width * height
    // entries.
    std::copy(pixels.begin(), pixels.end(), block);
    layer->TakePixels32(block, width, height, x, y);
    return layer;
}

// A layer of 8-bit indices with a palette.
Layer* IndexedLayer(int width, int height, const std::vector<std::uint8_t>& indices,
                    const std::vector<RGB32>& colours) {
    auto* layer = new Layer;
    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, 8));
    // Each row of width indices goes to the start of its row in the block, and those rows are
    // AlignedRowBytes(width, 8) apart. The indices vector itself has no padding.
    for (int y = 0; y < height; ++y)
        std::copy(indices.begin() + y * width, indices.begin() + (y + 1) * width,
                  block + AlignedRowBytes(width, 8) * y);
    // Entries past the given colours stay zero. More than 256 colours would overrun this array.
    RGB32 palette[256] = {};
    std::copy(colours.begin(), colours.end(), palette);
    layer->TakeImage(block, palette, 8, width, height);
    return layer;
}

// Layers are appended in the order given, so the first one becomes layer 0.
Slide* SlideOf(ColourValue background, std::initializer_list<Layer*> layers) {
    auto* slide = new Slide(background);
    for (Layer* layer : layers) slide->AppendLayer(layer);
    return slide;
}

// Records the progress reports a film makes; answers false to one chosen report.
struct ProgressLog {
    // Every reported current value, in the order the reports came.
    std::vector<int> currents;
    // Record answers false when a report's current equals this value; the default of 0 matters
    // only if a film reports 0.
    int stopAt = 0;
    // Used as the film's progress callback, so userData must point at the ProgressLog passed to
    // SetProgress.
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        return info->current != log->stopAt;
    }
};

TEST(ImagingComposite, BlendsTruncatingTowardZero) {
    struct Case { RGB32 canvas, layer, expected; };
    // RGB32 is stored blue, green, red, alpha. Tracing the first case: blue 255 + (0 - 255) x 128
    // / 255 = 255 - 128 = 127, and red 255 + (200 - 255) x 128 / 255 = 255 - 27 = 228. The result
    // takes the layer's alpha, 128, not a mix of the two alphas.
    const Case cases[] = {
        {{255, 255, 255, 0}, {0, 0, 200, 128}, {127, 127, 228, 128}},
        {{0, 0, 0, 255}, {255, 255, 255, 128}, {128, 128, 128, 128}},
        {{10, 10, 10, 9}, {0, 0, 0, 1}, {10, 10, 10, 1}},  // -10 / 255 is 0, not -1
        {{1, 2, 3, 4}, {9, 8, 7, 255}, {9, 8, 7, 255}},
        {{1, 2, 3, 4}, {9, 8, 7, 0}, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        RGB32 canvas = c.canvas;
        // Blends a single pixel, one wide on both sides, placed at 0, 0.
        BlendLayerOnto(&canvas, 1, &c.layer, 1, 1, 1, 0, 0);
        EXPECT_EQ(canvas, c.expected);
    }
    // LayOverBackground moves each colour toward the background by (255 - alpha) / 255 and keeps
    // the pixel's alpha. Blue becomes 127 + (255 - 127) x 127 / 255 = 127 + 63 = 190, and red
    // becomes 228 + 27 x 127 / 255 = 241. Alpha 0 turns into the background colour, and alpha 255
    // stays as it was.
    RGB32 pixels[] = {{127, 127, 228, 128}, {5, 5, 5, 0}, {5, 5, 5, 255}};
    LayOverBackground(pixels, 3, RGB32{255, 255, 255, 0});
    EXPECT_EQ(pixels[0], (RGB32{190, 190, 241, 128}));
    EXPECT_EQ(pixels[1], (RGB32{255, 255, 255, 0}));
    EXPECT_EQ(pixels[2], (RGB32{5, 5, 5, 255}));
}

TEST(ImagingComposite, WideRowsBlendLikeTheFormula) {
    // 37 pixels: whole groups of four and a tail, every alpha and both directions.
    std::vector<RGB32> canvas, layer;
    // The picture is 37 x 8 = 296 pixels. The byte casts wrap, so i * 11 runs the alpha through
    // many values, and 255 - i and 200 - i wrap once they pass zero.
    for (int i = 0; i < 37 * 8; ++i) {
        canvas.push_back(RGB32{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 31), static_cast<std::uint8_t>(i)});
        layer.push_back(RGB32{static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 3),
                              static_cast<std::uint8_t>(200 - i), static_cast<std::uint8_t>(i * 11)});
    }
    std::vector<RGB32> blended = canvas;
    // Both buffers are passed with 37 pixels per row, and the blend covers 37 x 8 at offset 0, 0.
    BlendLayerOnto(blended.data(), 37, layer.data(), 37, 37, 8, 0, 0);
    // C++ integer division truncates toward zero, so a negative (l - c) * a is rounded the same
    // way the first test pins down.
    auto toward = [](int c, int l, int a) { return static_cast<std::uint8_t>(c + (l - c) * a / 255); };
    for (std::size_t i = 0; i < canvas.size(); ++i) {
        const RGB32 c = canvas[i], l = layer[i];
        // The expected alpha is the layer's alpha, not a mix. ASSERT stops at the first wrong
        // pixel and streams its index.
        ASSERT_EQ(blended[i], (RGB32{toward(c.b, l.b, l.a), toward(c.g, l.g, l.a),
                                     toward(c.r, l.r, l.a), l.a}))
            << i;
    }
}

// The layers are 2 x 1 at 0, 0 and 1 x 2 at 3, 1. Their union spans x 0 to 3 and y 0 to 2, which
// is a 4 x 3 canvas.
TEST(ImagingSlide, MergingAllLayersLeavesOneLayerOfTheExtent) {
    std::unique_ptr<Slide> slide(SlideOf(0x00FFFFFF, {PixelLayer(2, 1, {{1, 1, 1, 255}, {2, 2, 2, 255}}),
                                                      PixelLayer(1, 2, {{3, 3, 3, 255}, {4, 4, 4, 255}}, 3, 1)}));
    // An end of -1 takes every layer from 0 on.
    ASSERT_TRUE(slide->MergeLayers(0, -1));
    ASSERT_EQ(slide->LayerCount(), 1);
    const Layer& merged = *slide->LayerAt(0);
    EXPECT_EQ(merged.image.bits, 32);
    EXPECT_EQ(merged.x, 0);
    EXPECT_EQ(merged.image.width, 4);
    EXPECT_EQ(merged.image.height, 3);
    const auto* pixels = reinterpret_cast<const RGB32*>(merged.image.pixels);
    EXPECT_EQ(pixels[1], (RGB32{2, 2, 2, 255}));
    // Row 1, column 3 is the top pixel of the second layer.
    EXPECT_EQ(pixels[1 * 4 + 3], (RGB32{3, 3, 3, 255}));
    // The background 0x00FFFFFF comes out as white with alpha 0, taken from its top byte.
    EXPECT_EQ(pixels[2 * 4 + 0], (RGB32{255, 255, 255, 0}));  // background where no layer is
    // Only layer 0 remains, so a merge starting at 1 has nothing to work on and returns false.
    EXPECT_FALSE(slide->MergeLayers(1, -1));
}

TEST(ImagingSlide, ClonesCopyTheImageAndKeepExtraDataPerLayer) {
    Slide slide(kDefaultBackground);
    Layer* original = PixelLayer(2, 1, {{1, 2, 3, 255}, {4, 5, 6, 7}}, 3, 4);
    original->name.assign("top");
    original->visible = 0;
    slide.AppendLayer(original);
    // Clone is given the slide and returns a new layer that the caller owns.
    std::unique_ptr<Layer> copy(original->Clone(&slide));
    ASSERT_NE(copy, nullptr);
    // The copy's pixels are a separate block: zeroing the original's first pixel below leaves the
    // copy's first pixel as it was.
    EXPECT_NE(copy->image.pixels, original->image.pixels);
    reinterpret_cast<RGB32*>(original->image.pixels)[0] = RGB32{};
    EXPECT_EQ(reinterpret_cast<const RGB32*>(copy->image.pixels)[0], (RGB32{1, 2, 3, 255}));
    EXPECT_EQ(copy->image.bits, 32);
    EXPECT_STREQ(copy->name.c_str(), "top");
    EXPECT_EQ(copy->x, 3);
    EXPECT_EQ(copy->y, 4);
    EXPECT_EQ(copy->visible, 0);

    Layer drawing;
    // A layer holding only a metafile. Cloning it must copy the metafile as well, and such an
    // image reports 0 bits.
    drawing.image.SetMetafile(new Metafile(MetafileRect{0, 0, 100, 100}), -1, -1, false);
    std::unique_ptr<Layer> drawingCopy(drawing.Clone(&slide));
    ASSERT_NE(drawingCopy->image.metafile, nullptr);
    EXPECT_NE(drawingCopy->image.metafile, drawing.image.metafile);
    EXPECT_EQ(drawingCopy->image.bits, 0);

    const unsigned char bytes[] = {7, 8};
    // Extra data is kept per layer index, and slot 0 gets the two bytes.
    slide.SetLayerData(0, bytes, 2);
    slide.SetLayerData(5, bytes, 2);  // no such layer: ignored
    std::uint32_t length = 0;
    const unsigned char* stored = slide.GetLayerData(0, &length);
    ASSERT_EQ(length, 2u);
    EXPECT_EQ(stored[1], 8);
    // There is no layer 1, because the clone was never appended, so the lookup gives null.
    EXPECT_EQ(slide.GetLayerData(1, &length), nullptr);
}

TEST(ImagingSlide, NegativePositionsAreStoredAsZero) {
    Layer layer;
    layer.SetPosition(-5, 7);
    EXPECT_EQ(layer.x, 0);
    EXPECT_EQ(layer.y, 7);
}

// Each test gets a fresh temporary drive and a film that looks for format libraries next to the
// test program.
class ImagingFilm : public ::testing::Test {
  protected:
    // Writes the reference picture as a PPM, converts it with the given options to a BMP version 3
    // file through ImageMagick's BMP3: prefix, and returns the Windows-style path the film takes.
    // The helpers read and write through the host path of the same name.
    std::string MagickBmp(const std::string& name, std::vector<std::string> options) {
        const std::string reference = drive_.HostPath("reference.ppm");
        EXPECT_TRUE(testing::WritePpm(reference, ReferencePicture()));
        std::vector<std::string> arguments{reference};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back("BMP3:" + drive_.HostPath(name));
        // EXPECT rather than ASSERT, so a failed conversion lets the test go on and fail later at
        // the load.
        EXPECT_TRUE(testing::Convert(arguments));
        return TempDrive::WindowsPath(name);
    }

    // Only the depth is set; every other BMPSave field keeps its default.
    ResultCode SaveAt(const std::string& name, std::uint32_t depth) {
        BMPSave options;
        options.bitsPerPixel = depth;
        return film_.SaveFile(TempDrive::WindowsPath(name).c_str(), &options);
    }

    // Decodes the film's output with ImageMagick, so the check does not rest on the film's own
    // reader.
    RgbPicture Magick(const std::string& name) {
        RgbPicture picture;
        EXPECT_TRUE(testing::DecodeWithMagick(drive_.HostPath(name), picture));
        return picture;
    }

    TempDrive drive_;
    Film film_{nullptr, true};  // finds qbmp.so next to the test program
    // A default BMPSave record also serves as the load options.
    BMPSave loadOptions_;
};

TEST_F(ImagingFilm, LoadsABmpThroughQbmpAndSavesItAtEveryDepth) {
    // TrueColor forces a 24-bit source file.
    const std::string source = MagickBmp("source.bmp", {"-type", "TrueColor"});
    ASSERT_EQ(film_.LoadFile(source.c_str(), &loadOptions_), RCOK);
    ASSERT_EQ(film_.GetSlideCount(), 1);
    // A slide loaded from a file is named after the path exactly as given.
    EXPECT_STREQ(film_.GetSlide(0)->name.c_str(), source.c_str());
    EXPECT_EQ(film_.GetLayerCount(-1), 1);
    EXPECT_STREQ(film_.GetSlide(0)->LayerAt(0)->name.c_str(), "Layer 1");
    EXPECT_EQ(film_.GetLayerBits(-1, 0), 24);

    struct Case { std::uint32_t depth, fileBits; int tolerance; };
    // 16565 is a depth code that must still write a 16-bit file. The tolerance for 16 bits is 7
    // because a 5-bit channel keeps steps of 8, so a byte can be off by up to 7 after the round
    // trip.
    const Case cases[] = {{24, 24, 0}, {32, 32, 0}, {16, 16, 7}, {16565, 16, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string name = "saved" + std::to_string(c.depth) + ".bmp";
        ASSERT_EQ(SaveAt(name, c.depth), RCOK);
        const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath(name));
        // Offset 28 is the bits-per-pixel field of the BMP info header: the 14-byte file header
        // plus 14 bytes into the info header.
        EXPECT_EQ(FileWord(file, 28, 2), c.fileBits);
        EXPECT_TRUE(SamePicture(ReferencePicture(), Magick(name), c.tolerance));
    }
    // The 5-6-5 code keeps the pixels at the end of the file: 37 pixels of 2 bytes
    // padded to 76 bytes a row.
    EXPECT_EQ(testing::ReadBytes(drive_.HostPath("saved16565.bmp")).size(), 66u + 76u * 23u);
    // Colour to a palette goes through the colour reduction, to the 8 colours the
    // record's default quantize value asks for.
    ASSERT_EQ(SaveAt("saved8.bmp", 8), RCOK);
    EXPECT_EQ(FileWord(testing::ReadBytes(drive_.HostPath("saved8.bmp")), 28, 2), 8u);
    const RgbPicture reduced = Magick("saved8.bmp");
    // Each distinct decoded colour is packed as R << 16 | G << 8 | B.
    std::set<std::uint32_t> colours;
    // The condition i + 2 < size keeps every read inside a whole triple.
    for (std::size_t i = 0; i + 2 < reduced.rgb.size(); i += 3)
        colours.insert(static_cast<std::uint32_t>(reduced.rgb[i] << 16 | reduced.rgb[i + 1] << 8 |
                                                  reduced.rgb[i + 2]));
    // There must be at most 8 colours, and more than one, so the reduction did not collapse to a
    // single colour.
    EXPECT_LE(colours.size(), 8u);
    EXPECT_GT(colours.size(), 1u);
}

TEST_F(ImagingFilm, PassesAPaletteLayerUnchanged) {
    // Converting to a 200-colour palette image gives an 8-bit layer on load.
    const std::string source = MagickBmp("palette.bmp", {"-colors", "200", "-type", "Palette"});
    ASSERT_EQ(film_.LoadFile(source.c_str(), &loadOptions_), RCOK);
    EXPECT_EQ(film_.GetLayerBits(-1, 0), 8);
    std::uint8_t* pixels = nullptr;
    // GetSlideImage returns the bit depth and hands out the layer's own pixel pointer, not a copy,
    // as the next check shows. The other outputs may be null.
    EXPECT_EQ(film_.GetSlideImage(-1, &pixels, nullptr, nullptr), 8);
    EXPECT_EQ(pixels, film_.GetSlide(0)->LayerAt(0)->image.pixels);
    const RgbPicture original = Magick("palette.bmp");
    // Saving at the palette depth and at 24 bits must both reproduce the decoded original exactly.
    for (std::uint32_t depth : {8u, 24u}) {
        SCOPED_TRACE(depth);
        ASSERT_EQ(SaveAt("out.bmp", depth), RCOK);
        EXPECT_EQ(FileWord(testing::ReadBytes(drive_.HostPath("out.bmp")), 28, 2), depth);
        EXPECT_TRUE(SamePicture(original, Magick("out.bmp"), 0));
    }
    EXPECT_EQ(film_.GetLayerBits(-1, 0), 8);  // saving changed nothing
}

TEST_F(ImagingFilm, QueriesTheFile) {
    const std::string source = MagickBmp("q.bmp", {"-type", "TrueColor"});
    ImageInfo* info = nullptr;
    // QueryFile fills a freshly allocated ImageInfo that the caller deletes, and it adds no slide.
    ASSERT_EQ(film_.QueryFile(source.c_str(), &info), RCOK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 37u);
    EXPECT_EQ(info->height, 23u);
    EXPECT_EQ(info->bitsPerPixel, 24u);
    delete info;
    EXPECT_EQ(film_.GetSlideCount(), 0);
}

TEST_F(ImagingFilm, FlattensThirtyTwoBitAndLayeredSlidesWhenSaving) {
    // A single 32-bit layer is composited: transparent pixels take the background.
    film_.AppendSlide(SlideOf(0x000000FF, {PixelLayer(2, 1, {{9, 9, 9, 0}, {1, 2, 3, 255}})}));
    // Two layers over white: alpha 0 becomes white, alpha 255 keeps its colour, and a
    // half-transparent red lies between.
    film_.AppendSlide(SlideOf(0x00FFFFFF, {PixelLayer(2, 1, {{255, 0, 0, 0}, {0, 255, 0, 255}}),
                                          PixelLayer(1, 1, {{0, 0, 200, 128}}, 2, 0)}));
    struct Case { int slide; std::vector<std::uint8_t> rgb; };
    // The expected bytes are R, G, B for each pixel. In slide 0 the background 0x000000FF is red,
    // so the alpha-0 pixel becomes 255, 0, 0, and the opaque b1 g2 r3 becomes 3, 2, 1. For the
    // third pixel of slide 1, the half red is first blended onto the transparent white canvas as
    // 127, 127, 228 (b, g, r) with alpha 128. It is then laid over white to 190, 190, 241, which
    // reads as R 241, G 190, B 190.
    const Case cases[] = {{0, {255, 0, 0, 3, 2, 1}}, {1, {255, 255, 255, 0, 255, 0, 241, 190, 190}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slide);
        BMPSave options;
        options.bitsPerPixel = 24;
        // firstSlide chooses the slide, and slideCount 1 saves only that one.
        options.firstSlide = c.slide;
        options.slideCount = 1;
        ASSERT_EQ(film_.SaveFile(TempDrive::WindowsPath("flat.bmp").c_str(), &options), RCOK);
        const RgbPicture theirs = Magick("flat.bmp");
        EXPECT_EQ(theirs.rgb, c.rgb);
    }
    EXPECT_EQ(film_.GetLayerCount(1), 2);  // the slide keeps its layers
}

TEST_F(ImagingFilm, InsertsBySwappingAndRefusesPositionsPastTheEnd) {
    const std::string file = MagickBmp("x.bmp", {"-type", "TrueColor"});
    for (const char* name : {"A", "B", "C"}) {
        // Three one-layer slides named A, B and C, at positions 0 to 2.
        auto* slide = SlideOf(kDefaultBackground, {PixelLayer(1, 1, {{1, 1, 1, 255}})});
        slide->name.assign(name);
        film_.AppendSlide(slide);
    }
    // Position 3 is past the last slide, and the call fails with BADA.
    EXPECT_EQ(film_.InsertFile(TempDrive::WindowsPath("absent.bmp").c_str(), &loadOptions_, 3), BADA);
    // Inserting at 0 puts the new slide there and moves the former slide 0, A, to the end instead
    // of shifting B and C along.
    ASSERT_EQ(film_.InsertFile(file.c_str(), &loadOptions_, 0), RCOK);
    std::vector<std::string> order;
    for (int i = 0; i < film_.GetSlideCount(); ++i) order.push_back(film_.GetSlide(i)->name.c_str());
    EXPECT_EQ(order, (std::vector<std::string>{file, "B", "C", "A"}));
}

TEST_F(ImagingFilm, AFailedLoadLeavesTheSlidesAsTheyWere) {
    const std::string good = MagickBmp("good.bmp", {"-type", "TrueColor"});
    // The good file gives one 37 x 23 slide, which is compared again after the failed appends.
    ASSERT_EQ(film_.LoadFile(good.c_str(), &loadOptions_), RCOK);
    std::vector<std::uint8_t> lying = testing::ReadBytes(drive_.HostPath("good.bmp"));
    // Offset 22 is the low byte of the info header's height field.
    lying[22] = 0xFF;  // a height far beyond the data
    ASSERT_TRUE(testing::WriteBytes(drive_.HostPath("lying.bmp"), lying));
    // A header that promises more rows than the data holds is reported as BADI, and an absent file
    // as NSUP. Neither call adds a slide.
    EXPECT_EQ(film_.AppendFile(TempDrive::WindowsPath("lying.bmp").c_str(), &loadOptions_), BADI);
    EXPECT_EQ(film_.AppendFile(TempDrive::WindowsPath("absent.bmp").c_str(), &loadOptions_), NSUP);
    EXPECT_EQ(film_.GetSlideCount(), 1);
    EXPECT_EQ(film_.GetExtent(0), (Extent{37, 23}));
}

TEST_F(ImagingFilm, LoadsAndSavesMemoryBlocks) {
    MagickBmp("m.bmp", {"-type", "TrueColor"});
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(drive_.HostPath("m.bmp"));
    ASSERT_EQ(film_.LoadMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), -1,
                               &loadOptions_),
              RCOK);
    // A memory load has no path, so its slide gets an empty name.
    EXPECT_STREQ(film_.GetSlide(0)->name.c_str(), "");
    void* block = nullptr;
    std::uint32_t length = 0;
    BMPSave options;
    options.bitsPerPixel = 24;
    // SaveMemory hands back a block and its length, and the test frees the block with std::free.
    ASSERT_EQ(film_.SaveMemory(&block, &length, &options), RCOK);
    ASSERT_NE(block, nullptr);
    const std::vector<std::uint8_t> saved(static_cast<std::uint8_t*>(block),
                                          static_cast<std::uint8_t*>(block) + length);
    std::free(block);
    // The lengths match, and every byte after the 54-byte header (14 + 40) must be identical; the
    // header bytes themselves may differ.
    EXPECT_EQ(saved.size(), bytes.size());
    EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + 54, saved.end()),
              std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()));
}

TEST_F(ImagingFilm, ThumbnailsFallBackToTheFullPictureAndFitTheMaximum) {
    const std::string source = MagickBmp("t.bmp", {"-type", "TrueColor"});
    // qbmp makes no thumbnails: without the fall-back flag there is nothing.
    EXPECT_EQ(film_.LoadThumbnailFile(source.c_str(), false, 10, 10), NSUP);
    // The failed thumbnail load adds no slide.
    EXPECT_EQ(film_.GetSlideCount(), 0);

    // With the fall-back, the full picture is loaded and scaled down into a 32-bit layer. Fitting
    // 37 x 23 into 10 x 10 while keeping the aspect gives width 10 and a height near 23 x 10 / 37
    // = 6.2.
    ASSERT_EQ(film_.LoadThumbnailFile(source.c_str(), true, 10, 10), RCOK);
    ASSERT_EQ(film_.GetSlideCount(), 1);
    const Extent fitted = film_.GetExtent(0);
    EXPECT_EQ(fitted.width, 10);  // 37 x 23 fitted into 10 x 10
    EXPECT_LT(fitted.height, 10);
    EXPECT_EQ(film_.GetLayerBits(0, 0), 32);

    // A picture within the maximum stays as it is.
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(drive_.HostPath("t.bmp"));
    // This load replaces the previous slide, so slide 0 is now the unscaled picture, still at 24
    // bits.
    ASSERT_EQ(film_.LoadThumbnailMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), -1,
                                        true, 100, 100),
              RCOK);
    EXPECT_EQ(film_.GetExtent(0), (Extent{37, 23}));
    EXPECT_EQ(film_.GetLayerBits(0, 0), 24);
}

TEST_F(ImagingFilm, AnEmptyFilmHasNothingToWorkOn) {
    // With no slides, queries on -1 give an empty extent and -1 counts, the operations return
    // false, and saving fails with BADA.
    EXPECT_EQ(film_.GetExtent(-1), (Extent{0, 0}));
    EXPECT_EQ(film_.GetLayerCount(-1), -1);
    EXPECT_EQ(film_.GetSlideImage(-1, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(film_.MergeLayers(-1, 0, -1));
    EXPECT_FALSE(film_.ForEachSlide(0, -1, "crop...", [](Slide&) { return true; }));
    EXPECT_EQ(SaveAt("none.bmp", 24), BADA);

    // Only the default changes, and later loads hand it to their slides.
    film_.SetBackground(0x00123456, 0, -1);
    // On an empty film the background range touches no slide, so only the film default is set and
    // read back.
    EXPECT_EQ(film_.GetBackground(0), 0x00123456u);
    ASSERT_EQ(film_.LoadFile(MagickBmp("b.bmp", {"-type", "TrueColor"}).c_str(), &loadOptions_), RCOK);
    EXPECT_EQ(film_.GetSlide(0)->background, 0x00123456u);

    // A slide without layers gives no page.
    film_.Clear();
    film_.AppendSlide(new Slide(kDefaultBackground));
    // A slide with no layers stays in the film, but saving it fails with IERR.
    EXPECT_EQ(SaveAt("none.bmp", 24), IERR);
}

TEST_F(ImagingFilm, ReportsLoadsAndStopsSlideLoopsOnRequest) {
    ProgressLog log;
    film_.SetProgress(&ProgressLog::Record, &log);
    ASSERT_EQ(film_.LoadFile(MagickBmp("p.bmp", {"-type", "TrueColor"}).c_str(), &loadOptions_), RCOK);
    // A file load reports -3 before and -4 after, and nothing in between.
    EXPECT_EQ(log.currents, (std::vector<int>{-3, -4}));

    log.currents.clear();
    // Stop at the report for the first slide.
    log.stopAt = 1;
    bool touched = false;
    // The report for slide 1 comes before the callback runs, so answering false there means the
    // lambda never runs.
    EXPECT_FALSE(film_.ForEachSlide(0, -1, "crop...", [&](Slide&) { return touched = true; }));
    EXPECT_FALSE(touched);
    // The closing -2 is still reported after a stop, following -1 and 1.
    EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, -2}));
}

TEST_F(ImagingFilm, ConvertsLayersAndTellsGreyLayers) {
    const std::vector<RGB32> grey{{0, 0, 0, 255}, {9, 9, 9, 255}};
    const std::vector<RGB32> colour{{0, 0, 0, 255}, {9, 9, 8, 255}};
    // Layer 0 has a grey palette, layer 1 a palette with one non-grey entry (9, 9, 8), and layer 2
    // one grey 32-bit pixel.
    film_.AppendSlide(SlideOf(kDefaultBackground, {IndexedLayer(2, 1, {0, 1}, grey),
                                                   IndexedLayer(2, 1, {0, 1}, colour),
                                                   PixelLayer(1, 1, {{7, 7, 7, 255}})}));
    EXPECT_TRUE(film_.IsLayerGray(-1, 0, false));
    EXPECT_FALSE(film_.IsLayerGray(-1, 1, false));
    EXPECT_FALSE(film_.IsLayerGray(-1, 2, false));  // true colour only when asked deep
    EXPECT_TRUE(film_.IsLayerGray(-1, 2, true));
    // There is no layer 3.
    EXPECT_FALSE(film_.IsLayerGray(-1, 3, true));

    // Index 1 maps to palette entry 1, so the converted 32-bit pixel is 9, 9, 9, 255.
    ASSERT_TRUE(film_.ConvertLayer(32, -1, 0));
    EXPECT_EQ(film_.GetLayerBits(-1, 0), 32);
    EXPECT_EQ(reinterpret_cast<const RGB32*>(film_.GetSlide(0)->LayerAt(0)->image.pixels)[1],
              (RGB32{9, 9, 9, 255}));
    EXPECT_FALSE(film_.ConvertLayer(32, -1, 5));
    ASSERT_TRUE(film_.ConvertLayer(8, -1, 2));  // true colour through the colour reduction
    EXPECT_EQ(film_.GetLayerBits(-1, 2), 8);
    // The single colour becomes a one-entry palette.
    EXPECT_EQ(film_.GetSlide(0)->LayerAt(2)->image.palette[0], (RGB32{7, 7, 7, 255}));
    EXPECT_EQ(film_.GetSlide(0)->LayerAt(2)->image.colours, 1);
    EXPECT_FALSE(film_.ConvertLayer(24, -1, 1));

    const unsigned char bytes[] = {1, 2, 3};
    // SetExtraData returns the number of bytes stored, and a null block with length 0 clears the
    // data.
    EXPECT_EQ(film_.SetExtraData(bytes, 3), 3u);
    std::uint32_t length = 0;
    ASSERT_NE(film_.GetExtraData(&length), nullptr);
    EXPECT_EQ(length, 3u);
    film_.SetExtraData(nullptr, 0);
    EXPECT_EQ(film_.GetExtraData(&length), nullptr);
}

// The stand-in PNG library: pages of chosen slide groups.
// What the format manager says about a call (here: a BMP library without its exports)
// reaches the film's handler on the calling thread right after the call, before the
// call's closing progress; without a handler it is said on standard error, each time.
TEST(ImagingFilmErrorText, IsHandedOverRightAfterTheCall) {
    TempDrive drive;
    // The file is 64 bytes that start with 'BM', the BMP signature, and are zero after that. The
    // expected message shows the film tried the qbmp library in the faulty folder.
    std::vector<std::uint8_t> head(64, 0);
    head[0] = 'B';
    head[1] = 'M';
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("x.bmp"), head));
    const std::string path = TempDrive::WindowsPath("x.bmp");
    const std::string folder = testing::BuiltFile("formats_faulty");
    // The manager's text, with a backslash between the folder and the library name.
    const std::string message = "Bad format for '" + folder + "\\qbmp'\n";
    Film film(folder.c_str(), true);
    BMPSave options;

    std::vector<std::string> events;
    // Progress values are pushed as strings into the same vector as the error texts, so the vector
    // records the order in which the two arrive.
    film.SetProgress([](ProgressInfo* info) {
        static_cast<std::vector<std::string>*>(info->userData)->push_back(std::to_string(info->current));
        return true;
    }, &events);
    film.SetErrorTextHandler([](const char* text, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(text);
    }, &events);
    EXPECT_EQ(film.LoadFile(path.c_str(), &options), NSUP);
    EXPECT_EQ(film.QueryFile(path.c_str(), nullptr), NSUP);
    // Each call gives -3, then the text, then -4, and QueryFile with a null output reports the
    // same way.
    EXPECT_EQ(events, (std::vector<std::string>{"-3", message, "-4", "-3", message, "-4"}));

    // Without a handler the text goes to standard error once per failed call, so two loads print
    // it twice.
    film.SetErrorTextHandler(nullptr, nullptr);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(film.LoadFile(path.c_str(), &options), NSUP);
    EXPECT_EQ(film.LoadFile(path.c_str(), &options), NSUP);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), message + message);
}

class ImagingFilmPages : public ::testing::Test {
  protected:
    // The file starts with the PNG signature, so the manager hands it to the library in the
    // imaging_paged folder. The text after the signature is the page list that library reads.
    std::string PagesFile(const std::string& lines) {
        const std::string text = std::string("\x89PNG\r\n\x1A\n") + lines;
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        EXPECT_TRUE(testing::WriteBytes(drive_.HostPath("pages.png"), bytes));
        return TempDrive::WindowsPath("pages.png");
    }

    TempDrive drive_;
    Film film_{testing::BuiltFile("imaging_paged").c_str(), true};
    BMPSave options_;
};

TEST_F(ImagingFilmPages, PagesOfGroupMinusOneAreSlidesOfTheirOwn) {
    // Each of the three pages must give its own slide with one layer named Layer 1 at x 0,
    // whatever the page lines hold.
    const std::string path = PagesFile("-1 0 0 1 2 2 1 1 1 255 -\n"
                                       "0 5 5 1 3 3 2 2 2 255 named\n"
                                       "0 0 0 1 4 4 3 3 3 255 -\n");
    ASSERT_EQ(film_.LoadFile(path.c_str(), &options_), RCOK);
    ASSERT_EQ(film_.GetSlideCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Slide& slide = *film_.GetSlide(i);
        ASSERT_EQ(slide.LayerCount(), 1);
        EXPECT_STREQ(slide.LayerAt(0)->name.c_str(), "Layer 1");
        EXPECT_EQ(slide.LayerAt(0)->x, 0);
        EXPECT_STREQ(slide.name.c_str(), path.c_str());
        // Delay and horizontal resolution rise by one per page, so each slide keeps its own page's
        // values.
        EXPECT_EQ(slide.delay, 10 + i);
        EXPECT_EQ(slide.dpiX, 72.0 + i);
        // These slides keep the film's default background.
        EXPECT_EQ(slide.background, kDefaultBackground);
        // Each layer must own its pixels.
        EXPECT_EQ(slide.LayerAt(0)->image.owns, 1);
    }
}

TEST_F(ImagingFilmPages, RunsOfEqualGroupsBecomeLayeredSlides) {
    ASSERT_EQ(film_.LoadFile(PagesFile("0 0 0 1 2 2 1 1 1 255 -\n"
                                       "0 -4 3 0 2 2 2 2 2 255 -\n"
                                       "1 0 0 1 2 2 3 3 3 255 top\n").c_str(),
                             &options_),
              RCOK);
    // The first two pages share slide 0 as its two layers, and the third page starts slide 1.
    ASSERT_EQ(film_.GetSlideCount(), 2);
    const Slide& first = *film_.GetSlide(0);
    ASSERT_EQ(first.LayerCount(), 2);
    EXPECT_STREQ(first.LayerAt(0)->name.c_str(), "Layer 1");
    EXPECT_STREQ(first.LayerAt(1)->name.c_str(), "Layer 2");
    EXPECT_EQ(first.LayerAt(1)->x, 0);  // negative positions are stored as 0
    EXPECT_EQ(first.LayerAt(1)->y, 3);
    // The second page's layer is hidden.
    EXPECT_EQ(first.LayerAt(1)->visible, 0);
    EXPECT_EQ(first.delay, 10);                 // from the run's first page
    EXPECT_EQ(first.background, 0xFF000001u);   // from its last page
    EXPECT_STREQ(film_.GetSlide(1)->LayerAt(0)->name.c_str(), "top");
}

TEST_F(ImagingFilmPages, ThumbnailsComeFromTheLibraryWithLayersMerged) {
    ASSERT_EQ(film_.LoadThumbnailFile(PagesFile("0 0 0 1 2 2 1 1 1 255 -\n"
                                                "0 2 0 1 2 2 2 2 2 255 -\n").c_str(),
                                      false, 100, 100),
              RCOK);
    ASSERT_EQ(film_.GetSlideCount(), 1);
    // Without the fall-back flag the library's own thumbnail is used. Its two layers are merged
    // into one layer of 4 x 2.
    EXPECT_EQ(film_.GetSlide(0)->delay, 99);  // the library's thumbnail, not its picture
    EXPECT_EQ(film_.GetLayerCount(0), 1);
    EXPECT_EQ(film_.GetExtent(0), (Extent{4, 2}));
}

TEST_F(ImagingFilmPages, AFailingLibraryLeavesTheSlidesAlone) {
    ASSERT_EQ(film_.LoadFile(PagesFile("-1 0 0 1 2 2 1 1 1 255 -\n").c_str(), &options_), RCOK);
    // A page list ending in a failing line makes the append fail with BADI, and the one slide
    // already loaded is kept.
    EXPECT_EQ(film_.AppendFile(PagesFile("-1 0 0 1 2 2 1 1 1 255 -\nfail\n").c_str(), &options_),
              BADI);
    EXPECT_EQ(film_.GetSlideCount(), 1);
}

TEST_F(ImagingFilmPages, AFormatKeepingTransparencyGetsTheAlphaOfMergedLayers) {
    // Two layers: the merged page keeps alpha 0 where no layer covers the canvas and is
    // not laid over the background.
    ASSERT_EQ(film_.LoadFile(PagesFile("0 0 0 1 1 1 10 20 30 0 -\n"
                                       "0 1 0 1 1 1 40 50 60 255 -\n"
                                       "1 0 0 1 1 1 70 80 90 128 -\n").c_str(),
                             &options_),
              RCOK);
    // The descriptor's format code is passed as it stands. firstSlide 0 with slideCount -1 asks
    // for every slide.
    BaseFormatDesc png(0x20000010);
    png.firstSlide = 0;
    png.slideCount = -1;
    ASSERT_EQ(film_.SaveFile(TempDrive::WindowsPath("out.png").c_str(), &png), RCOK);
    // SaveFile writes back how many slides it saved.
    EXPECT_EQ(png.slideCount, 2);
    // The library writes the saved pages as text, which is compared whole.
    const std::vector<std::uint8_t> saved = testing::ReadBytes(drive_.HostPath("out.png"));
    // Slide 0: background 0xFF000001 is (R 1, G 0, B 0, A 255); the first pixel's
    // alpha 0 leaves the background colour with alpha 0. Slide 1 has one 32-bit layer:
    // composited over its background (R 2, A 255).
    EXPECT_EQ(std::string(saved.begin(), saved.end()),
              "0 32 2 1 0 0 1 - 0 0 1 0\n"
              "1 32 1 1 0 0 1 - 35 40 46 128\n");
}

}  // namespace
}  // namespace glib
