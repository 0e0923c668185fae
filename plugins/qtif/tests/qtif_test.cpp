// The TIFF library through dlopen of the built qtif.so: the compressions, photometrics
// and layouts ImageMagick writes against its own decoding, multi-page files, page
// depths, resolution and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

constexpr std::int32_t kTiff = 0x3000000E;

class QtifTest : public plugin_test::LibraryTest {
  protected:
    QtifTest() : LibraryTest("qtif") {}

    // Three pages of different sizes and kinds: colour, grey, and colour with alpha.
    std::string ThreePages() {
        Magick("page1.png", {});
        Magick("page2.png", {"-resize", "20x30!", "-colorspace", "Gray"});
        Magick("page3.png", {"-resize", "50x10!"}, true);
        EXPECT_TRUE(glib::testing::Convert({HostPath("page1.png"), HostPath("page2.png"),
                                            HostPath("page3.png"), "-compress", "LZW",
                                            HostPath("three.tif")}));
        return HostPath("three.tif");
    }
};

// Colour multiplied by alpha, the form in which two decoders of transparent pixels agree.
std::vector<RGB32> Premultiplied(std::vector<RGB32> pixels) {
    for (RGB32& p : pixels) {
        p.r = static_cast<std::uint8_t>(p.r * p.a / 255);
        p.g = static_cast<std::uint8_t>(p.g * p.a / 255);
        p.b = static_cast<std::uint8_t>(p.b * p.a / 255);
    }
    return pixels;
}

TEST_F(QtifTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

TEST_F(QtifTest, DecodesTheKindsImageMagickWritesAsImageMagickDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool withAlpha;
        int pageBits;
        int tolerance;
    };
    const Case cases[] = {
        {"uncompressed", {"-compress", "None"}, false, 24, 0},
        {"LZW", {"-compress", "LZW"}, false, 24, 0},
        {"deflate", {"-compress", "Zip"}, false, 24, 0},
        {"PackBits", {"-compress", "RLE"}, false, 24, 0},
        {"JPEG inside", {"-compress", "JPEG"}, false, 24, 3},
        {"big-endian", {"-endian", "MSB", "-compress", "LZW"}, false, 24, 0},
        {"planes apart", {"-interlace", "Plane"}, false, 24, 0},
        {"tiles", {"-define", "tiff:tile-geometry=16x16"}, false, 24, 0},
        {"16 bits", {"-depth", "16"}, false, 24, 1},
        {"palette", {"-type", "Palette", "-colors", "50"}, false, 24, 1},  // 16-bit colour map
        {"grey", {"-colorspace", "Gray"}, false, 8, 0},
        {"bilevel fax", {"-monochrome", "-compress", "Group4"}, false, 8, 0},
        {"CMYK", {"-colorspace", "CMYK"}, false, 24, 2},
        {"colour and alpha", {"-compress", "LZW"}, true, 32, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("kind-") + std::to_string(&c - cases) + ".tif";
        const std::string host = Magick("tiff:" + file, c.arguments, c.withAlpha);
        std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(host);

        LoadCall load(library_, WindowsPath(file), kTiff);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        std::vector<RGB32> ours = plugin_test::PagePixels(load.Page());
        if (c.withAlpha) ours = Premultiplied(ours), theirs = Premultiplied(theirs);
        EXPECT_TRUE(plugin_test::SamePixels(ours, theirs, 37, c.tolerance, c.withAlpha));

        QueryCall query(library_, WindowsPath(file), kTiff);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_EQ(query.info->pageCount, 1u);
        EXPECT_STREQ(query.info->formatName, "TIF - Tagged Image File Format");
    }
}

TEST_F(QtifTest, EveryPageIsASlide) {
    const std::string host = ThreePages();
    LoadCall load(library_, WindowsPath("three.tif"), kTiff);
    ASSERT_EQ(load.result, glib::RCOK);
    ASSERT_EQ(load.exchange.pages.size(), 3u);
    struct Expected { int width, height, bits; };
    const Expected expected[] = {{37, 23, 24}, {20, 30, 8}, {50, 10, 32}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(load.Page(i).width, expected[i].width);
        EXPECT_EQ(load.Page(i).height, expected[i].height);
        EXPECT_EQ(load.Page(i).bits, expected[i].bits);
        EXPECT_EQ(load.Page(i).slideGroup, -1);
        const std::vector<RGB32> theirs =
            plugin_test::DecodeRgbaWithMagick(HostPath("page" + std::to_string(i + 1) + ".png"));
        EXPECT_TRUE(plugin_test::SamePixels(Premultiplied(plugin_test::PagePixels(load.Page(i))),
                                            Premultiplied(theirs), expected[i].width, 1));
    }
    QueryCall query(library_, WindowsPath("three.tif"), kTiff);
    ASSERT_EQ(query.result, glib::RCOK);
    EXPECT_EQ(query.info->pageCount, 3u);
    EXPECT_EQ(query.info->width, 37u);
}

TEST_F(QtifTest, ResolutionComesFromTheTags) {
    struct Case { const char* units; const char* density; double dpiX, dpiY; };
    const Case cases[] = {
        {"PixelsPerInch", "300x150", 300.0, 150.0},
        {"PixelsPerCentimeter", "40", 101.6, 101.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        Magick("dense.tif", {"-units", c.units, "-density", c.density});
        LoadCall load(library_, WindowsPath("dense.tif"), kTiff);
        ASSERT_EQ(load.result, glib::RCOK);
        EXPECT_NEAR(load.Page().dpiX, c.dpiX, 0.01);
        EXPECT_NEAR(load.Page().dpiY, c.dpiY, 0.01);
        QueryCall query(library_, WindowsPath("dense.tif"), kTiff);
        EXPECT_NEAR(query.info->dpiX, c.dpiX, 0.01);
    }
}

TEST_F(QtifTest, BadFilesGiveBadImageWithoutConsoleText) {
    const std::vector<std::uint8_t> good = glib::testing::ReadBytes(Magick("good.tif", {"-compress", "None"}));
    const std::vector<std::uint8_t> lzw = glib::testing::ReadBytes(Magick("lzw.tif", {"-compress", "LZW"}));
    auto cut = [](const std::vector<std::uint8_t>& file, std::size_t keep) {
        return std::vector<std::uint8_t>(file.begin(), file.begin() + keep);
    };
    std::vector<std::uint8_t> directoryPastEnd = good;
    directoryPastEnd[4] = directoryPastEnd[5] = directoryPastEnd[6] = 0xFF;
    ExpectBadImage(kTiff, {
        {"only the header", cut(good, 8)},
        {"directory past the end", directoryPastEnd},
        {"not TIFF", {'I', 'I', 43, 0, 8, 0, 0, 0}},
        {"empty", {}},
        {"compressed strip cut short", cut(lzw, lzw.size() / 3)},
    });
    ExpectBadHeaderRecord(kTiff, cut(good, 8));
}

TEST_F(QtifTest, DamagedFilesGiveACode) {
    const std::vector<std::uint8_t> original = glib::testing::ReadBytes(ThreePages());
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kTiff, {original},
                                              {.seed = 5, .copiesOfEach = 300, .cutOneIn = 4}, false);
}

TEST_F(QtifTest, AnswersMissingFilesAndForeignFormats) {
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.tif"), kTiff).result, glib::MISS);
    Magick("a.tif", {});
    EXPECT_EQ(LoadCall(library_, WindowsPath("a.tif"), 0x0E).result, glib::NSUP);
}

}  // namespace

namespace {

TEST_F(QtifTest, PicmillWritesEveryPageOfATiffApart) {
    ThreePages();
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\three.tif", "d=c:\\out", "-sep"}), 0);
    const char* pages[] = {"page1.png", "page2.png", "page3.png"};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::string bmp = HostPath("out/three_p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(std::filesystem::exists(bmp));
        // The third page's alpha is laid over the white background on the way to BMP.
        if (i < 3) {
            const std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(HostPath(pages[i - 1]));
            EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(bmp), theirs,
                                                i == 1 ? 37 : 20, 1));
        }
    }
    EXPECT_FALSE(std::filesystem::exists(HostPath("out/three_p4.bmp")));
}

}  // namespace
