// Fixed palettes: error diffusion and remapping, palette files of every kind and fault,
// the palette step in both modes with its reserved transparent index, and the
// transparent-colour step; stops at every progress point leave the slide as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "imaging/colour_steps.h"
#include "colour/palette_file.h"
#include "colour/palette_mapping.h"
#include "pixels/metafile.h"
#include "imaging/tests/geometry_pictures.h"
#include "imaging/tests/test_support.h"

namespace glib {
namespace {

using testing::PictureLayer;
using testing::PixelOf;
using testing::PixelValue;
using testing::SlideWith;
using testing::TempDrive;
using testing::Word;

// Builds a RIFF palette file in memory: the "RIFF" tag, four zero size bytes, the "PAL " form, the
// "data" chunk tag, four more zero bytes, the two bytes 0x00 and 0x03, then the entry count low
// byte first. The header is 24 bytes, so 16 colours give 24 + 16 * 4 = 88 bytes.
std::vector<std::uint8_t> RiffPalette(const std::vector<RGB32>& colours) {
    // Bytes 22 and 23 hold the count: 16 colours give 16 then 0. The refusal test sets byte 23 to
    // 1 to claim 16 + 256 entries.
    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'P', 'A', 'L', ' ',
                                    'd', 'a', 't', 'a', 0, 0, 0, 0, 0x00, 0x03,
                                    static_cast<std::uint8_t>(colours.size()),
                                    static_cast<std::uint8_t>(colours.size() >> 8)};
    // Each entry takes four bytes: red, green, blue and a zero byte.
    for (const RGB32& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b, 0});
    return bytes;
}

// Builds an ACT palette: three bytes per colour, zero-padded (or cut) to exactly 768 bytes, so
// unlisted entries read as black.
std::vector<std::uint8_t> ActPalette(const std::vector<RGB32>& colours) {
    std::vector<std::uint8_t> bytes;
    for (const RGB32& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b});
    bytes.resize(768, 0);
    return bytes;
}

// 256 distinct colours, none grey.
std::vector<RGB32> DistinctColours() {
    // Red is i and green is 255 - i, so no two entries share red and a grey entry would need i =
    // 255 - i, which no integer satisfies.
    std::vector<RGB32> colours;
    for (int i = 0; i < 256; ++i)
        colours.push_back(RGB32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                static_cast<std::uint8_t>((i * 7) & 0xFF), 255});
    return colours;
}

TEST(DitherToPalette, AGreyRampOntoBlackAndWhite) {
    // Entry 0 is black and entry 1 white, so each output byte reads directly as "white or not".
    const RGB32 blackWhite[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    // Four pixels of 100 by hand: 0 is nearer black and keeps its error; 1 is black and
    // passes 100 * 7 / 16 = 43; 2 (143) is white and passes -112 * 7 / 16 = -49; the
    // last (51) is black.
    {
        const std::vector<RGB32> row(4, RGB32{100, 100, 100, 255});
        std::uint8_t out[4] = {9, 9, 9, 9};
        // The true asks for rows padded to four bytes; with a width of 4 that adds nothing here.
        // The two nulls leave out the progress reporting.
        ASSERT_TRUE(DitherToPalette(row.data(), 4, 1, blackWhite, 2, out, true, nullptr, nullptr));
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{0, 0, 1, 0}));
    }
    // A ramp of 64 columns over 16 rows: the first and last pixel of every row are the
    // nearer of the two; the others hold as much white as the ramp's brightness.
    const int width = 64, height = 16;
    std::vector<RGB32> ramp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The levels run 0, 4, ..., 252 across the 64 columns.
            const auto level = static_cast<std::uint8_t>(x * 4);
            ramp.push_back(RGB32{level, level, level, 255});
        }
    // Unaligned rows, so the output is exactly width * height bytes.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
    ASSERT_TRUE(DitherToPalette(ramp.data(), width, height, blackWhite, 2, out.data(), false,
                                nullptr, nullptr));
    double brightness = 0;
    int whites = 0;
    for (int y = 0; y < height; ++y) {
        // Column 0 has level 0, which is exact black. Column 63 has level 252, only 3 short of
        // white, and the edge columns pass on no error.
        EXPECT_EQ(out[y * width], 0);
        EXPECT_EQ(out[y * width + width - 1], 1);
        for (int x = 1; x < width - 1; ++x) {
            whites += out[y * width + x];
            // The expected share of white in an inner pixel is its level over 255. The sum covers
            // the 62 inner columns of all 16 rows.
            brightness += x * 4 / 255.0;
        }
    }
    // The tolerance is 0.02 * 64 * 16, about 20 pixels out of 1024.
    EXPECT_NEAR(whites, brightness, 0.02 * width * height);
    // Pixels in the darkest and brightest quarter mostly take the nearer entry.
    EXPECT_LT(std::count(out.begin(), out.begin() + width / 4, 1), 3);
}

TEST(DitherToPalette, OnePixelRowsAndBadCounts) {
    const RGB32 palette[3] = {{0, 0, 0, 255}, {10, 200, 10, 255}, {255, 255, 255, 255}};
    // The first pixel has alpha 0 yet is still expected to take its nearest entry, the green 1.
    // With one column each pixel is both first and last in its row, so no error moves.
    const std::vector<RGB32> column{{20, 190, 0, 0}, {250, 250, 250, 255}, {1, 1, 1, 255}};
    // Three rows with a stride of four bytes, which is why the results sit at 0, 4 and 8.
    std::uint8_t out[12] = {};
    ASSERT_TRUE(DitherToPalette(column.data(), 1, 3, palette, 3, out, true, nullptr, nullptr));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[4], 2);
    EXPECT_EQ(out[8], 0);
    // Palette sizes outside 1 to 256 are refused.
    EXPECT_FALSE(DitherToPalette(column.data(), 1, 3, palette, 0, out, true, nullptr, nullptr));
    EXPECT_FALSE(DitherToPalette(column.data(), 1, 3, palette, 257, out, true, nullptr, nullptr));
}

// Error diffusion one pixel at a time in 64-bit arithmetic, as the model states it.
std::vector<std::uint8_t> DitheredByModel(const std::vector<RGB32>& source, int width, int height,
                                          const RGB32* palette, int count) {
    // Holds the current row's values plus the error received, in blue, green, red order. These
    // values may leave 0..255 and are never clamped. The next row collects error for the row
    // below.
    std::vector<std::uint8_t> out(source.size());
    std::vector<std::array<std::int64_t, 3>> here(width), next(width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGB32& p = source[static_cast<std::size_t>(y) * width + x];
            // The error sent down from the previous row is added, then cleared for reuse.
            here[x] = {next[x][0] + p.b, next[x][1] + p.g, next[x][2] + p.r};
            next[x] = {0, 0, 0};
        }
        for (int x = 0; x < width; ++x) {
            int best = 0;
            std::int64_t bestDistance = INT64_MAX;
            for (int i = 0; i < count; ++i) {
                const std::int64_t db = here[x][0] - palette[i].b, dg = here[x][1] - palette[i].g,
                                   dr = here[x][2] - palette[i].r;
                // A strict less-than keeps the earlier entry when two distances tie.
                if (db * db + dg * dg + dr * dr < bestDistance) {
                    bestDistance = db * db + dg * dg + dr * dr;
                    best = i;
                }
            }
            out[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(best);
            // The first and last columns take their nearest entry but pass on no error.
            if (x == 0 || x == width - 1) continue;
            const std::int64_t entry[3] = {palette[best].b, palette[best].g, palette[best].r};
            for (int k = 0; k < 3; ++k) {
                const std::int64_t error = here[x][k] - entry[k];
                // The shares are 7/16 to the right, 3/16 down-left, 5/16 down and 1/16 down-right.
                // Integer division truncates toward zero, so an error of 15 passes 6, 2, 4 and 0,
                // and 3 is lost.
                here[x + 1][k] += error * 7 / 16;
                next[x - 1][k] += error * 3 / 16;
                next[x][k] += error * 5 / 16;
                next[x + 1][k] += error / 16;
            }
        }
    }
    return out;
}

TEST(DitherToPalette, MatchesThePixelByPixelModel) {
    // Random pictures onto random palettes of every awkward size, among them palettes
    // with repeated entries (ties go to the first) and a palette of one far colour, so
    // that errors grow far beyond a byte.
    std::uint32_t seed = 12345;
    // A linear congruential step; the comma yields the top eight bits of the new seed, 0 to 255.
    auto random = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 24; };
    for (const int count : {1, 2, 3, 5, 16, 255, 256}) {
        SCOPED_TRACE(::testing::Message() << count << " entries");
        RGB32 palette[256] = {};
        for (int i = 0; i < count; ++i)
            palette[i] = RGB32{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() & 0xF0),
                               static_cast<std::uint8_t>(random()), 255};
        // Entry 4 copies entry 2, so any pixel nearest that colour must take index 2 under the
        // first-wins rule.
        if (count >= 5) palette[4] = palette[2];
        // An odd width, with unaligned rows, so the output has exactly width * height bytes.
        const int width = 37, height = 11;
        std::vector<RGB32> source(static_cast<std::size_t>(width) * height);
        for (RGB32& pixel : source)
            pixel = RGB32{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                          static_cast<std::uint8_t>(random()), 255};
        std::vector<std::uint8_t> out(source.size());
        ASSERT_TRUE(DitherToPalette(source.data(), width, height, palette, count, out.data(), false,
                                    nullptr, nullptr));
        EXPECT_EQ(out, DitheredByModel(source, width, height, palette, count));
    }
    // With one black entry the error of a white picture only grows, row after row. Index 0 is
    // still the only valid answer.
    const RGB32 far[1] = {{0, 0, 0, 255}};
    const std::vector<RGB32> white(64 * 64, RGB32{255, 255, 255, 255});
    std::vector<std::uint8_t> out(white.size(), 9);
    ASSERT_TRUE(DitherToPalette(white.data(), 64, 64, far, 1, out.data(), false, nullptr, nullptr));
    EXPECT_EQ(out, std::vector<std::uint8_t>(white.size(), 0));
}

TEST(RemapToPalette, TheSamePaletteKeepsEveryIndexAndAnotherTakesTheNearest) {
    const std::vector<RGB32> colours = DistinctColours();
    std::vector<std::uint8_t> indices(8 * 3);
    // The values i * 11 run up to 253 for 24 pixels, so they spread over the whole palette.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 11);
    const std::vector<std::uint8_t> before = indices;
    // Source and target palettes are the same 256 distinct colours, so each index's exact match is
    // itself.
    RemapToPalette(indices.data(), 8, 3, colours.data(), colours.data(), 256, nullptr, nullptr);
    EXPECT_EQ(indices, before);

    RGB32 grey[256];
    // Grey entry i has level i.
    for (int i = 0; i < 256; ++i) grey[i] = RGB32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 255};
    const RGB32 two[2] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    // Level 127 is nearer black (127 against 128); level 128 is nearer white (127 against 128).
    // That gives the split at 128.
    RemapToPalette(indices.data(), 8, 3, grey, two, 2, nullptr, nullptr);
    for (std::size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(indices[i], before[i] < 128 ? 0 : 1) << "index " << int(before[i]);
}

class PaletteFiles : public ::testing::Test {
protected:
    // Writes the bytes at the drive's host path and returns the Windows-style name that the reader
    // is given.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(drive_.HostPath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return TempDrive::WindowsPath(name);
    }

    TempDrive drive_;
};

TEST_F(PaletteFiles, ActAndRiffPalettesAreRead) {
    const std::vector<RGB32> colours = DistinctColours();
    RGB32 entries[256];
    int count = 0;
    // A 768-byte ACT file yields all 256 entries in file order.
    ASSERT_TRUE(ReadPaletteFile(Write("web.ACT", ActPalette(colours)).c_str(), entries, count));
    EXPECT_EQ(count, 256);
    EXPECT_TRUE(std::equal(colours.begin(), colours.end(), entries));

    const std::vector<RGB32> sixteen(colours.begin() + 100, colours.begin() + 116);
    ASSERT_TRUE(ReadPaletteFile(Write("sixteen.pal", RiffPalette(sixteen)).c_str(), entries, count));
    EXPECT_EQ(count, 16);
    EXPECT_TRUE(std::equal(sixteen.begin(), sixteen.end(), entries));
    // Entries past the file's 16 are filled with opaque black, up to the last one.
    EXPECT_EQ(entries[16], (RGB32{0, 0, 0, 255}));
    EXPECT_EQ(entries[255], (RGB32{0, 0, 0, 255}));
}

TEST_F(PaletteFiles, EveryWrongSizeAndHeaderIsRefusedAndChangesNothing) {
    const std::vector<RGB32> colours = DistinctColours();
    const std::vector<std::uint8_t> riff = RiffPalette(std::vector<RGB32>(colours.begin(), colours.begin() + 16));
    // Returns a copy of the 16-entry RIFF file with one byte replaced.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = riff;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases{
        {"short.ACT", std::vector<std::uint8_t>(700, 1)},
        {"empty.act", {}},
        {"riff-as.act", riff},
        {"tag.pal", changed(0, 'X')},
        {"form.pal", changed(8, 'X')},
        {"chunk.pal", changed(12, 'X')},
        {"version.pal", changed(21, 0x04)},
        {"none.pal", changed(22, 0)},
        {"too-many.pal", changed(23, 1)},  // 16 + 256 entries
        {"header.pal", std::vector<std::uint8_t>(riff.begin(), riff.begin() + 23)},
        {"entries.pal", std::vector<std::uint8_t>(riff.begin(), riff.end() - 1)},
        {"act-bytes.pal", ActPalette(colours)},
    };
    // Truncations at 0, 7, 14 ... 84 bytes of the 88-byte file.
    for (std::size_t bytes = 0; bytes < riff.size(); bytes += 7)
        cases.push_back({"cut.pal", std::vector<std::uint8_t>(riff.begin(), riff.begin() + bytes)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RGB32 entries[256];
        // Sentinel values show that a refused file writes neither the entries nor the count.
        std::fill(std::begin(entries), std::end(entries), RGB32{1, 2, 3, 4});
        int count = -7;
        EXPECT_FALSE(ReadPaletteFile(Write(c.name, c.bytes).c_str(), entries, count));
        EXPECT_EQ(count, -7);
        EXPECT_EQ(entries[0], (RGB32{1, 2, 3, 4}));
    }
    RGB32 entries[256];
    int count = 0;
    EXPECT_FALSE(ReadPaletteFile(TempDrive::WindowsPath("missing.act").c_str(), entries, count));
    // A null path is refused as well.
    EXPECT_FALSE(ReadPaletteFile(nullptr, entries, count));
}

class PaletteStep : public ::testing::Test {
protected:
    // A one-slide film of the layers.
    void Load(std::initializer_list<Layer*> layers) { film_.AppendSlide(SlideWith(layers)); }
    // The image of layer 0 of the slide, read anew on each call so that it reflects the film after
    // a step.
    const ImageBuffer& Image(int slide = 0) { return film_.GetSlide(slide)->LayerAt(0)->image; }

    Film film_{nullptr, true};
};

TEST_F(PaletteStep, ASixteenEntryRiffPaletteReducesAThirtyTwoBitSlideAndTransparentPixelsTake255) {
    const std::vector<RGB32> colours = DistinctColours();
    const std::vector<RGB32> sixteen(colours.begin(), colours.begin() + 16);
    TempDrive drive;
    // Writes the whole 16-entry RIFF file: 24 header bytes plus 16 four-byte entries.
    std::ofstream(drive.HostPath("sixteen.pal"), std::ios::binary)
        .write(reinterpret_cast<const char*>(RiffPalette(sixteen).data()), 24 + 16 * 4);
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        film_.Clear();
        Load({PictureLayer(32, 20, 10, [&](int x, int y) {
            RGB32 pixel = colours[(x * 13 + y * 5) % 256];
            // The ten diagonal pixels are transparent.
            if (x == y) pixel.a = 0;  // transparent, with a colour of its own
            return Word(pixel);
        })});
        ASSERT_TRUE(PaletteFileStep(film_, TempDrive::WindowsPath("sixteen.pal").c_str(), mode, nullptr));
        const ImageBuffer& image = Image();
        ASSERT_EQ(image.bits, 8);
        EXPECT_TRUE(std::equal(sixteen.begin(), sixteen.end(), image.palette));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const std::uint32_t index = PixelValue(image, x, y);
                // Transparent pixels take the reserved index 255. Every other pixel must be one of
                // the file's 16 entries.
                if (x == y)
                    EXPECT_EQ(index, 255u);
                else
                    EXPECT_LT(index, 16u) << x << ", " << y;
            }
        // The step leaves the slide's stale flag at 1.
        EXPECT_EQ(film_.GetSlide(0)->stale, 1);
    }
}

TEST_F(PaletteStep, AFullPaletteGivesTheUnusedIndexEntry255sColour) {
    // Every index but 7 in use, a column of transparent pixels: entry 7 takes entry
    // 255's colour, entry 255 the transparent value; 255 pixels become 7.
    const std::vector<RGB32> colours = DistinctColours();
    Load({PictureLayer(32, 33, 8, [&](int x, int y) {
        if (x == 32) return Word(RGB32{colours[3].b, colours[3].g, colours[3].r, 0});
        // Pixel n of the 32 by 8 block is colour n % 255. The last block pixel, 255, wraps back to
        // colour 0.
        const int index = (y * 32 + x) % 255;
        // Indices from 7 up shift by one, so colour 7 is never used and pixel 254 takes colour
        // 255.
        return Word(colours[index >= 7 ? index + 1 : index]);  // skips 7, reaches 255
    })});
    int transparent = 0;
    // The arguments are the palette, its count, the diffusion flag, and an output that receives
    // the reserved transparent index.
    ASSERT_TRUE(ApplyPalette(film_, colours.data(), 256, true, transparent));
    EXPECT_EQ(transparent, 255);
    const ImageBuffer& image = Image();
    EXPECT_EQ(image.palette[7], colours[255]);
    EXPECT_EQ(image.palette[255], kTransparentEntry);
    EXPECT_EQ(image.palette[6], colours[6]);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(PixelValue(image, 32, y), 255u);
        for (int x = 0; x < 32; ++x) {
            const int index = (y * 32 + x) % 255;
            // Colour 255, met at block pixel 254 (row 7, column 30), is expected at index 7. Every
            // other shifted colour keeps its own index.
            const std::uint32_t expected = index >= 7 ? (index + 1 == 255 ? 7 : index + 1) : index;
            EXPECT_EQ(PixelValue(image, x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(PaletteStep, NearestColourOnAnEightBitSlideOnlyRemaps) {
    // The slide's palette holds the new palette's colours in reverse order: every
    // index becomes 255 - index and no pixel is diffused.
    const std::vector<RGB32> colours = DistinctColours();
    // An 8-bit layer whose pixel values run 0 to 255 over the 16 by 16 grid.
    Layer* layer = PictureLayer(8, 16, 16, [](int x, int y) { return static_cast<std::uint32_t>(y * 16 + x); });
    for (int i = 0; i < 256; ++i) layer->image.palette[i] = colours[255 - i];
    Load({layer});
    int transparent = 0;
    ASSERT_TRUE(ApplyPalette(film_, colours.data(), 256, false, transparent));
    // Without transparent pixels the step reports -1, meaning no index is reserved.
    EXPECT_EQ(transparent, -1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelValue(Image(), x, y), 255u - (y * 16 + x));
    // The slide ends with the new palette in its own order.
    EXPECT_TRUE(std::equal(colours.begin(), colours.end(), Image().palette));
}

TEST_F(PaletteStep, LayersAreMergedAndEveryDepthArrives) {
    // The remaining entries are zero, but only the first two are passed.
    const RGB32 blackWhite[256] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    for (const int bits : {1, 4, 8, 24, 32}) {
        for (const bool diffusion : {false, true}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits" << (diffusion ? ", diffusion" : ""));
            film_.Clear();
            // White is all ones for the true-colour depths, with alpha for 32 bits. It is the
            // highest index for the palette depths: 1, 15 or 255.
            const std::uint32_t white = bits == 24 ? 0xFFFFFF : bits == 32 ? 0xFFFFFFFF : (1u << bits) - 1;
            const std::uint32_t black = bits == 32 ? 0xFF000000 : 0;
            Layer* picture = PictureLayer(bits, 6, 4, [&](int x, int) { return x < 3 ? black : white; });
            // For palette depths that highest index is given a white entry.
            if (bits <= 8) picture->image.palette[white] = RGB32{255, 255, 255, 255};
            // A second, 2 by 2 opaque black layer lies over the picture's dark half.
            Load({picture, PictureLayer(32, 2, 2, [](int, int) { return 0xFF000000u; })});
            int transparent = 0;
            ASSERT_TRUE(ApplyPalette(film_, blackWhite, 2, diffusion, transparent));
            // The step merges both layers into one before reducing.
            EXPECT_EQ(film_.GetSlide(0)->LayerCount(), 1);
            const ImageBuffer& image = Image();
            ASSERT_EQ(image.bits, 8);
            EXPECT_EQ(PixelValue(image, 0, 3), 0u);
            EXPECT_EQ(PixelValue(image, 5, 0), 1u);
            EXPECT_EQ(PixelValue(image, 1, 1), 0u);  // the merged black square
        }
    }
}

TEST_F(PaletteStep, ADrawingIsDrawnAndOnlyDiffusionMarksItsUntouchedPixels) {
    // A metafile of one inch, its left half filled red, drawn at 72 dots per inch.
    const RGB32 palette[256] = {{0, 0, 0, 255}, {0, 0, 255, 255}};
    for (const bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion ? "diffusion" : "nearest colour");
        film_.Clear();
        auto* layer = new Layer;
        // At 2540 units to the inch, as the one-inch picture and its 72-pixel width show, 1270 is
        // half the width.
        auto* drawing = new Metafile(MetafileRect{0, 0, 2540, 2540});
        drawing->AddFill(MetafileRect{0, 0, 1270, 2540}, RGB32{0, 0, 255, 255});
        layer->image.SetMetafile(drawing, -1, -1, false);
        Load({layer});
        int transparent = 0;
        ASSERT_TRUE(ApplyPalette(film_, palette, 2, diffusion, transparent));
        // With diffusion the step reserves index 255; nearest colour reserves none.
        EXPECT_EQ(transparent, diffusion ? 255 : -1);
        const ImageBuffer& image = Image();
        ASSERT_EQ(image.bits, 8);
        EXPECT_EQ(image.width, 72);
        EXPECT_EQ(PixelValue(image, 10, 10), 1u);
        // The right half, where nothing was drawn, becomes transparent (255) only with diffusion.
        // Nearest colour maps it to black (0).
        EXPECT_EQ(PixelValue(image, 60, 10), diffusion ? 255u : 0u);
    }
}

TEST_F(PaletteStep, OnePixelSlidesInBothModes) {
    const RGB32 palette[256] = {{0, 0, 0, 255}, {200, 10, 10, 255}};
    for (const bool diffusion : {false, true}) {
        // An opaque pixel whose colour bytes carry entry 1's 200, 10, 10, and a pixel with alpha
        // 0.
        for (const std::uint32_t pixel : {0xFF0A0AC8u, 0x00123456u}) {
            film_.Clear();
            Load({PictureLayer(32, 1, 1, [&](int, int) { return pixel; })});
            int transparent = 0;
            ASSERT_TRUE(ApplyPalette(film_, palette, 2, diffusion, transparent));
            EXPECT_EQ(PixelValue(Image(), 0, 0), pixel >> 24 == 0 ? 255u : 1u);
        }
    }
}

TEST_F(PaletteStep, AFailingStepLeavesTheFilmAsItWas) {
    Load({PictureLayer(32, 400, 400, [](int x, int y) { return Word(RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255}); })});
    const std::uint8_t* pixels = Image().pixels;
    // An unreadable palette fails the step before the pixel buffer is replaced.
    EXPECT_FALSE(PaletteFileStep(film_, "C:\\no\\such.act", 1, nullptr));
    EXPECT_EQ(Image().pixels, pixels);

    // A stop at any progress report, in either mode.
    struct Calls {
        int count = 0;
        int stopAt = 0;
    };
    const RGB32 palette[256] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 255, 255}};
    for (const bool diffusion : {false, true}) {
        Calls calls;
        // Counts reports and answers stop only at report number stopAt. A stopAt of 0 is never
        // reached, so that run counts every report.
        film_.SetProgress([](ProgressInfo* info) {
            auto& c = *static_cast<Calls*>(info->userData);
            return ++c.count != c.stopAt;
        }, &calls);
        int transparent = 0;
        int reports = 0;
        {
            film_.Clear();
            Load({PictureLayer(32, 400, 400, [](int x, int y) { return Word(RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255}); })});
            ASSERT_TRUE(ApplyPalette(film_, palette, 3, diffusion, transparent));
            // A full run gives the number of reports, which is then tried one by one as the stop
            // point.
            reports = calls.count;
        }
        ASSERT_GT(reports, 2);
        for (int stop = 1; stop <= reports; ++stop) {
            SCOPED_TRACE(::testing::Message() << (diffusion ? "diffusion" : "nearest") << ", stop at " << stop);
            film_.Clear();
            Load({PictureLayer(32, 400, 400, [](int x, int y) { return Word(RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255}); })});
            const std::uint8_t* before = Image().pixels;
            calls = Calls{0, stop};
            // A heeded stop must leave the 32-bit buffer itself in place, not a copy.
            if (!ApplyPalette(film_, palette, 3, diffusion, transparent)) {
                EXPECT_EQ(Image().bits, 32);
                EXPECT_EQ(Image().pixels, before);
            } else {
                EXPECT_EQ(Image().bits, 8);  // a report whose answer is not heeded
            }
        }
        // The callback holds a pointer to calls, which ends with this loop pass, so it is removed
        // first.
        film_.SetProgress(nullptr, nullptr);
    }
}

TEST_F(PaletteStep, ExactlyTheNamedColourBecomesTransparent) {
    // Only the first value is exactly pure red; the next three differ by one in a single channel
    // and the last is blue.
    const std::vector<std::uint32_t> reds{0xFF0000, 0xFE0000, 0xFF0100, 0xFF0001, 0x0000FF};
    Load({PictureLayer(24, 5, 2, [&](int x, int) { return reds[x]; })});
    ASSERT_TRUE(ToTransparentStep(film_, 255, 0, 0));
    const ImageBuffer& image = Image();
    // The 24-bit slide becomes 32 bits so that alpha can be stored.
    ASSERT_EQ(image.bits, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const RGB32 pixel = PixelOf(PixelValue(image, x, y));
            EXPECT_EQ(pixel.a, x == 0 ? 0 : 255) << x;
            // The colour bytes are kept; only alpha changes.
            EXPECT_EQ(Word(pixel) & 0xFFFFFF, reds[x]);
        }
    EXPECT_EQ(film_.GetSlide(0)->stale, 1);

    Film empty{nullptr, true};
    // A film with no slides succeeds and does nothing.
    EXPECT_TRUE(ToTransparentStep(empty, 1, 2, 3));
}

}  // namespace
}  // namespace glib
