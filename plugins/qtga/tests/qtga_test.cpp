// The Targa library through dlopen of the built qtga.so: the kinds ImageMagick and
// netpbm write against ImageMagick's decoding, hand-made files for 15/16 bits and every
// origin, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

// Format id for the Targa load and query calls.
constexpr std::int32_t kTga = 0x2000000D;

class QtgaTest : public plugin_test::LibraryTest {
  protected:
    QtgaTest() : LibraryTest("qtga") {}
};

// A Targa file without identification text or colour map.
std::vector<std::uint8_t> HandMadeTga(int imageType, int width, int height, int bits, int descriptor,
                                      const std::vector<std::uint8_t>& data) {
    // The header is 18 zero bytes, so there is no identification text or colour map. Width and
    // height are little-endian 16-bit fields at 12 and 14, and only their low bytes are set, so
    // sizes above 255 do not fit.
    std::vector<std::uint8_t> file(18 + data.size(), 0);
    file[2] = static_cast<std::uint8_t>(imageType);
    file[12] = static_cast<std::uint8_t>(width);
    file[14] = static_cast<std::uint8_t>(height);
    file[16] = static_cast<std::uint8_t>(bits);
    file[17] = static_cast<std::uint8_t>(descriptor);
    std::copy(data.begin(), data.end(), file.begin() + 18);
    return file;
}

TEST_F(QtgaTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

// Compared with netpbm's reading: ImageMagick writes the top row first while the header
// says the picture starts at the bottom, and reads its files back the same way.
TEST_F(QtgaTest, ReadsTheKindsImageMagickAndNetpbmWrite) {
    // Three sources are written: the reference, a 100-colour version for the colour-map cases, and
    // a grey version.
    Magick("reference.ppm", {});
    Magick("colours.ppm", {"-colors", "100"});
    Magick("grey.pgm", {"-colorspace", "Gray"});
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;  // ImageMagick's end with the output coder
        bool withAlpha;
        int pageBits;
    };
    const Case cases[] = {
        {"24 bits", "convert", {HostPath("reference.ppm"), "-compress", "None", "tga:"}, false, 24},
        {"24 bits run-length", "convert", {HostPath("reference.ppm"), "-compress", "RLE", "tga:"}, false, 24},
        {"32 bits with alpha", "convert", {HostPath("alpha.pam"), "tga:"}, true, 32},
        {"32 bits run-length", "convert", {HostPath("alpha.pam"), "-compress", "RLE", "tga:"}, true, 32},
        {"colour map", "convert", {HostPath("colours.ppm"), "-type", "Palette", "tga:"}, false, 8},
        {"colour map run-length", "convert", {HostPath("colours.ppm"), "-type", "Palette", "-compress", "RLE", "tga:"}, false, 8},
        {"grey", "convert", {HostPath("grey.pgm"), "-compress", "None", "tga:"}, false, 8},
        {"netpbm colour map of 16-bit entries", "pamtotga", {"-cmap16", HostPath("colours.ppm")}, false, 8},
        {"netpbm grey run-length", "pamtotga", {"-mono", HostPath("grey.pgm")}, false, 8},
        {"netpbm 24 bits plain", "pamtotga", {"-rgb", "-norle", HostPath("reference.ppm")}, false, 24},
    };
    // alpha.pam is a 37 x 23 reference with alpha. It must exist before the loop, because the two
    // 32-bit cases convert it.
    ASSERT_TRUE(plugin_test::WritePam(HostPath("alpha.pam"), 37, 23, plugin_test::ReferencePixels(37, 23, true)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files are named by case index, so the first case writes "kind-0.tga".
        const std::string file = "kind-" + std::to_string(&c - cases) + ".tga";
        const std::string host = HostPath(file);
        ASSERT_TRUE(plugin_test::WriteWith(c.program, c.arguments, host));
        LoadCall load(library_, WindowsPath(file), kTga);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        // 16-bit map entries: netpbm widens 5 bits by scaling, we by repeating the top bits.
        const int tolerance = c.program == "pamtotga" && c.arguments[0] == "-cmap16" ? 4 : 0;
        // Alpha is passed to tgatoppm and compared only for the cases written from alpha.pam.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                            plugin_test::DecodeWithNetpbm("tgatoppm", host, c.withAlpha), 37,
                                            tolerance, c.withAlpha));
        QueryCall query(library_, WindowsPath(file), kTga);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_STREQ(query.info->formatName, "TGA - Truevision Targa");
    }
}

// Descriptor bit 0x20 puts the first stored row at the top, and bit 0x10 puts the first stored
// pixel on the right. Each pixel's three bytes are equal, so red alone identifies it.
TEST_F(QtgaTest, PlacesRowsAndColumnsByTheOrigin) {
    // 2 x 2 at 24 bits; stored pixels 1, 2 (first stored row) and 3, 4.
    const std::vector<std::uint8_t> stored{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    struct Case { const char* name; int descriptor; std::uint8_t topRowFirst[4]; };
    const Case cases[] = {
        {"bottom left", 0x00, {3, 4, 1, 2}},
        {"bottom right", 0x10, {4, 3, 2, 1}},
        {"top left", 0x20, {1, 2, 3, 4}},
        {"top right", 0x30, {2, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(library_, Write("origin.tga", HandMadeTga(2, 2, 2, 24, c.descriptor, stored)), kTga);
        ASSERT_EQ(load.result, glib::RCOK);
        const std::vector<RGB32> pixels = plugin_test::PagePixels(load.Page());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pixels[i].r, c.topRowFirst[i]) << i;
    }
}

// Each 5-bit channel is widened by repeating its top bits. 31 becomes 255, and 0x4210 has every
// channel at 16 (10000b), which becomes 10000100b = 132. The output page is 24 bits whether the
// file is 15 or 16 bits.
TEST_F(QtgaTest, WidensFiveBitChannelsAndRunsAcrossRows) {
    // 0x7C00 red, 0x03E0 green, 0x001F blue, 0x4210 a middle grey; top-left origin.
    const std::vector<std::uint8_t> plain{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42};
    // A run of three reds crossing into the second row, then a literal blue.
    const std::vector<std::uint8_t> runs{0x82, 0x00, 0x7C, 0x00, 0x1F, 0x00};
    struct Case { const char* name; int imageType; int bits; std::vector<std::uint8_t> data; std::vector<RGB32> expected; };
    const Case cases[] = {
        {"15 bits", 2, 15, plain, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {132, 132, 132, 255}}},
        {"16 bits", 2, 16, plain, {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {132, 132, 132, 255}}},
        {"16 bits run-length", 10, 16, runs, {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(library_, Write("five.tga", HandMadeTga(c.imageType, 2, 2, c.bits, 0x20, c.data)), kTga);
        ASSERT_EQ(load.result, glib::RCOK);
        EXPECT_EQ(load.Page().bits, 24);
        EXPECT_EQ(plugin_test::PagePixels(load.Page()), c.expected);
    }
}

TEST_F(QtgaTest, BadFilesGiveBadImage) {
    const std::vector<std::uint8_t> good = glib::testing::ReadBytes(Magick("tga:good.tga", {"-compress", "RLE"}));
    // cut keeps the first keep bytes of the good run-length file. patched changes one byte of a
    // copy.
    auto cut = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    auto patched = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> file = good;
        file[at] = value;
        return file;
    };
    std::vector<std::uint8_t> huge = good;
    // Setting bytes 12 to 15 to 0xFF makes width and height 65535 each, against a file of a few
    // hundred bytes.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    // "Plain pixels cut short" needs 2 * 2 * 3 = 12 bytes and gets 9. The literal header declares
    // a 256-entry map of 24-bit entries, which is 768 bytes, with nothing after the 18 header
    // bytes. Type 1 with colour-map type 0 has no map at all.
    ExpectBadImage(kTga, {
        {"packets cut short", cut(good.size() / 2)},
        {"header cut short", cut(10)},
        {"unknown image type", patched(2, 4)},
        {"no picture", patched(2, 0)},
        {"unknown depth", patched(16, 12)},
        {"zero width", HandMadeTga(2, 0, 1, 24, 0, {1, 2, 3})},
        {"plain pixels cut short", HandMadeTga(2, 2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"colour map beyond the file", {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0}},
        {"colour-mapped without a map", HandMadeTga(1, 1, 1, 8, 0, {0})},
        {"a huge picture in a small file", huge},
        {"empty", {}},
    });
    // A header cut to 10 bytes is used for the header-record check.
    ExpectBadHeaderRecord(kTga, cut(10));
}

TEST_F(QtgaTest, DamagedFilesGiveACode) {
    std::vector<std::vector<std::uint8_t>> originals;
    // There are three 9 x 5 originals: run-length truecolour, plain truecolour and a 20-colour
    // run-length palette. Each is read before the next overwrites damaged.tga, and each gives 200
    // damaged copies from seed 4.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-resize", "9x5!", "-compress", "RLE"}, {"-resize", "9x5!"},
          {"-resize", "9x5!", "-colors", "20", "-type", "Palette", "-compress", "RLE"}})
        originals.push_back(glib::testing::ReadBytes(Magick("tga:damaged.tga", arguments)));
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kTga, originals,
                                              {.seed = 4, .copiesOfEach = 200}, true);
}

}  // namespace
