// The portable-map library through dlopen of the built qppm.so: plain and raw bitmaps,
// greymaps and pixmaps written by ImageMagick and netpbm against ImageMagick's decoding,
// hand-made files with comments and unusual maximums, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

constexpr std::int32_t kPbm = 0x0A, kPgm = 0x0B, kPpm = 0x0C, kRaw = 0x20000023;

class QppmTest : public plugin_test::LibraryTest {
  protected:
    QppmTest() : LibraryTest("qppm") {}

    std::string WriteText(const std::string& name, const std::string& text) {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

TEST_F(QppmTest, RegistersItsFormatsAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

TEST_F(QppmTest, ReadsThePlainAndRawMapsImageMagickAndNetpbmWrite) {
    Magick("source.ppm", {});
    const std::string source = HostPath("source.ppm");
    struct Case {
        const char* name;
        const char* file;
        std::string program;                  // "convert" or a netpbm tool
        std::vector<std::string> arguments;   // the netpbm tools write to standard output
        std::int32_t formatId;
        int pageBits;
    };
    const Case cases[] = {
        {"raw pixmap", "raw.ppm", "convert", {source, "ppm:"}, kPpm, 24},
        {"plain pixmap", "plain.ppm", "convert", {source, "-compress", "none", "ppm:"}, kPpm, 24},
        {"raw greymap", "raw.pgm", "convert", {source, "-colorspace", "Gray", "pgm:"}, kPgm, 8},
        {"plain greymap", "plain.pgm", "convert", {source, "-colorspace", "Gray", "-compress", "none", "pgm:"}, kPgm, 8},
        {"raw bitmap", "raw.pbm", "convert", {source, "-monochrome", "pbm:"}, kPbm, 1},
        {"plain bitmap", "plain.pbm", "convert", {source, "-monochrome", "-compress", "none", "pbm:"}, kPbm, 1},
        {"sixteen-bit pixmap", "deep.ppm", "convert", {source, "-depth", "16", "ppm:"}, kPpm, 24},
        {"netpbm maximum 1000", "thousand.ppm", "pamdepth", {"1000", source}, kPpm, 24},
        {"netpbm maximum 7", "seven.ppm", "pamdepth", {"7", source}, kPpm, 24},
        {"netpbm plain", "netpbm-plain.ppm", "pnmtoplainpnm", {source}, kPpm, 24},
        {"netpbm greymap", "netpbm.pgm", "ppmtopgm", {source}, kPgm, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = HostPath(c.file);
        ASSERT_TRUE(plugin_test::WriteWith(c.program, c.arguments, host));
        LoadCall load(library_, WindowsPath(c.file), c.formatId);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        // Samples of other maximums are scaled with rounding; ImageMagick may end one lower.
        const int tolerance = c.program == "pamdepth" ? 1 : 0;
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                            plugin_test::DecodeRgbaWithMagick(host), 37, tolerance));
        QueryCall query(library_, WindowsPath(c.file), c.formatId);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
    }
}

TEST_F(QppmTest, CommentsMayStandBetweenEveryHeaderField) {
    const std::string path = WriteText("comments.pgm",
                                       "P2\n# made by hand\n3# width\n 2 #height\n#maximum next\n4\n"
                                       "0 1 2\n# a comment among the samples\n3 4 4\n");
    LoadCall load(library_, path, kPgm);
    ASSERT_EQ(load.result, glib::RCOK);
    const std::vector<RGB32> pixels = plugin_test::PagePixels(load.Page());
    const std::uint8_t expected[] = {0, 64, 128, 191, 255, 255};  // scaled from 0..4, rounded
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i].r, expected[i]) << i;

    LoadCall bits(library_, WriteText("tight.pbm", "P1 5 1 01101"), kPbm);
    ASSERT_EQ(bits.result, glib::RCOK);
    const std::vector<RGB32> bitPixels = plugin_test::PagePixels(bits.Page());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitPixels[i].r, "01101"[i] == '1' ? 0 : 255) << i;
}

TEST_F(QppmTest, BadFilesGiveBadImage) {
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"raw samples cut short", std::string("P6 2 2 255\n") + std::string(11, 'x')},
        {"plain samples cut short", "P3 2 1 255\n1 2 3 4 5"},
        {"sample above the maximum", "P2 2 1 10\n5 11\n"},
        {"no maximum", "P5 2 2\n"},
        {"maximum of zero", "P5 1 1 0\n\x00"},
        {"maximum above 65535", "P5 1 1 65536\n\x00\x00"},
        {"zero width", "P5 0 1 255\n"},
        {"width beyond any int", "P5 99999999999 1 255\n\x00"},
        {"a letter among plain samples", "P2 2 1 255\n1 x\n"},
        {"a huge picture in a tiny file", "P6 60000 60000 255\n\x01\x02\x03"},
        {"no space after the header", "P5 1 1 255"},
        {"unknown magic", "P7 1 1 255\n\x00"},
        {"empty", ""},
    };
    std::vector<BadFile> files;
    for (const Case& c : cases) files.push_back({c.name, {c.text.begin(), c.text.end()}});
    ExpectBadImage(kPpm, files);
    const std::string header = "P6 x";
    ExpectBadHeaderRecord(kPpm, {header.begin(), header.end()});
}

TEST_F(QppmTest, DamagedFilesGiveACode) {
    std::vector<std::vector<std::uint8_t>> originals;
    for (const char* coder : {"ppm", "pgm", "pbm"})
        for (const bool plain : {false, true}) {
            const std::string file = std::string("damaged-") + (plain ? "plain." : "raw.") + coder;
            std::vector<std::string> arguments{"-resize", "9x5!"};
            if (plain) arguments.insert(arguments.end(), {"-compress", "none"});
            originals.push_back(glib::testing::ReadBytes(Magick(std::string(coder) + ":" + file, arguments)));
        }
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kPpm, originals,
                                              {.seed = 31, .copiesOfEach = 150}, true);
}

TEST_F(QppmTest, TheRawFormatIsNotServed) {
    const std::string path = WriteText("a.raw", "P5 1 1 255\n\x01");
    EXPECT_EQ(LoadCall(library_, path, kRaw).result, glib::NSUP);
    QueryCall query(library_, path, kRaw);
    EXPECT_EQ(query.result, glib::NSUP);
    EXPECT_EQ(query.info, nullptr);
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.ppm"), kPpm).result, glib::MISS);
}

}  // namespace
