// The portable-map library through dlopen of the built qppm.so: plain and raw bitmaps,
// greymaps and pixmaps written by ImageMagick and netpbm against ImageMagick's decoding,
// PAM files of every tuple type written by netpbm against netpbm's own reading,
// hand-made files with comments and unusual maximums, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

// Format ids handed to LoadCall and QueryCall. kRaw is the raw pixel format, which the library
// registers without a reader.
constexpr std::int32_t kPbm = 0x0A, kPgm = 0x0B, kPpm = 0x0C, kRaw = 0x20000023;

// Fixture bound to the qppm library by name. WriteText returns the path that Write gives back,
// which LoadCall takes as it stands.
class QppmTest : public plugin_test::LibraryTest {
  protected:
    QppmTest() : LibraryTest("qppm") {}

    // The text is copied byte for byte into the file, so escaped bytes such as "\x01" reach the
    // reader unchanged.
    std::string WriteText(const std::string& name, const std::string& text) {
        return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
};

// The library's registered entries must match the built-in table for name_, including the raw
// format that has no reader.
TEST_F(QppmTest, RegistersItsFormatsAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

// Every case writes the same 37 x 23 source with a different tool. Each file is then loaded and
// queried under the format id of its kind, and page depth, pixels and size are checked.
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
        // WriteWith runs the program and stores its output at host. A tool that fails stops this
        // case before any load.
        ASSERT_TRUE(plugin_test::WriteWith(c.program, c.arguments, host));
        // The library is given the Windows form of the path, while the tools and ImageMagick work
        // on the host form of the same file.
        LoadCall load(library_, WindowsPath(c.file), c.formatId);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        // The sixteen-bit and pamdepth files still give 24 bits, because their samples are scaled
        // to 255 rather than kept at their own maximum.
        EXPECT_EQ(load.Page().bits, c.pageBits);
        // Samples of other maximums are scaled with rounding; ImageMagick may end one lower.
        const int tolerance = c.program == "pamdepth" ? 1 : 0;
        // 37 is the width of a row. The page is compared with ImageMagick's decoding of the very
        // file the library read.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                            plugin_test::DecodeRgbaWithMagick(host), 37, tolerance));
        // The query reports size and depth, which must agree with what the load produced for the
        // same file.
        QueryCall query(library_, WindowsPath(c.file), c.formatId);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
    }
}

// Comments run from '#' to the end of the line. They may touch a number, as in "3# width", and may
// also stand among the plain samples.
TEST_F(QppmTest, CommentsMayStandBetweenEveryHeaderField) {
    const std::string path = WriteText("comments.pgm",
                                       "P2\n# made by hand\n3# width\n 2 #height\n#maximum next\n4\n"
                                       "0 1 2\n# a comment among the samples\n3 4 4\n");
    LoadCall load(library_, path, kPgm);
    ASSERT_EQ(load.result, glib::RCOK);
    const std::vector<RGB32> pixels = plugin_test::PagePixels(load.Page());
    const std::uint8_t expected[] = {0, 64, 128, 191, 255, 255};  // scaled from 0..4, rounded
    // Rounding traced: 1 * 255 / 4 = 63.75 gives 64, 3 * 255 / 4 = 191.25 gives 191, and 4 gives
    // 255.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pixels[i].r, expected[i]) << i;

    // The samples of a plain bitmap need no separators, so "01101" is five pixels. The header
    // fields are separated by single spaces.
    LoadCall bits(library_, WriteText("tight.pbm", "P1 5 1 01101"), kPbm);
    ASSERT_EQ(bits.result, glib::RCOK);
    const std::vector<RGB32> bitPixels = plugin_test::PagePixels(bits.Page());
    // In PBM, 1 is black, so each '1' must come out as red 0 and each '0' as 255.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bitPixels[i].r, "01101"[i] == '1' ? 0 : 255) << i;
}

TEST_F(QppmTest, BadFilesGiveBadImage) {
    struct Case { const char* name; std::string text; };
    // Worked sizes: a raw 2 x 2 pixmap needs 12 bytes and gets 11. A 60000 x 60000 pixmap would
    // need 10,800,000,000 bytes against the 3 present. A P7 file needs keyword lines, so a header
    // of bare numbers fails.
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
        {"P7 with a header of numbers", "P7 1 1 255\n\x00"},
        {"empty", ""},
    };
    std::vector<BadFile> files;
    for (const Case& c : cases) files.push_back({c.name, {c.text.begin(), c.text.end()}});
    // All texts go through kPpm, whose entry reads a file by its own magic number. That is why
    // bitmaps and greymaps appear here too.
    ExpectBadImage(kPpm, files);
    // Here the width field holds a letter, which is checked on the header-record path.
    const std::string header = "P6 x";
    ExpectBadHeaderRecord(kPpm, {header.begin(), header.end()});
}

// Six originals are made: each of the three coders, raw and plain, at 9 x 5. Each gives 150
// damaged copies from seed 31, and every copy must answer with some result code.
TEST_F(QppmTest, DamagedFilesGiveACode) {
    std::vector<std::vector<std::uint8_t>> originals;
    for (const char* coder : {"ppm", "pgm", "pbm"})
        for (const bool plain : {false, true}) {
            // The name is, for example, "damaged-raw.ppm". Magick takes "coder:file" and returns
            // the host path that ReadBytes reads.
            const std::string file = std::string("damaged-") + (plain ? "plain." : "raw.") + coder;
            // In ImageMagick geometry, "!" forces exactly 9 x 5 regardless of aspect ratio.
            std::vector<std::string> arguments{"-resize", "9x5!"};
            if (plain) arguments.insert(arguments.end(), {"-compress", "none"});
            originals.push_back(glib::testing::ReadBytes(Magick(std::string(coder) + ":" + file, arguments)));
        }
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kPpm, originals,
                                              {.seed = 31, .copiesOfEach = 150}, true);
}

// The raw format gives NSUP for both load and query, and the query leaves no info. A missing file
// under a served format gives MISS instead.
TEST_F(QppmTest, TheRawFormatIsNotServed) {
    const std::string path = WriteText("a.raw", "P5 1 1 255\n\x01");
    EXPECT_EQ(LoadCall(library_, path, kRaw).result, glib::NSUP);
    QueryCall query(library_, path, kRaw);
    EXPECT_EQ(query.result, glib::NSUP);
    EXPECT_EQ(query.info, nullptr);
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.ppm"), kPpm).result, glib::MISS);
}

// netpbm's own reading of a PAM file: its colours through pamtopnm and, when it has
// alpha, the alpha plane (sample `alphaPlane`) taken out by pamchannel.
std::vector<RGB32> ReadPamWithNetpbm(const std::string& hostPath, int alphaPlane) {
    // pamtopnm yields the colours. A negative alphaPlane means the file has no alpha, so the
    // colours are returned alone.
    std::vector<RGB32> pixels = plugin_test::DecodeWithNetpbm("pamtopnm", hostPath);
    if (alphaPlane < 0) return pixels;
    const std::string alpha = hostPath + ".alpha.pam";
    // pamchannel copies the one plane as a GRAYSCALE image into a side file. Any failure returns
    // an empty vector, which the caller's size assertion catches.
    if (!plugin_test::RunToFile("pamchannel", {"-infile=" + hostPath, "-tupletype=GRAYSCALE",
                                               std::to_string(alphaPlane)}, alpha))
        return {};
    const std::vector<RGB32> alphaPixels = plugin_test::DecodeWithNetpbm("pamtopnm", alpha);
    if (alphaPixels.size() != pixels.size()) return {};
    // Alpha is taken from the red sample, since a grey pixel decoded by pamtopnm has equal red,
    // green and blue.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i].a = alphaPixels[i].r;
    return pixels;
}

// pamtopam reads its picture from standard input only: a shell hands it the file.
bool WriteWithPamtopam(const std::string& source, const std::string& hostPath) {
    // The source arrives as $1, because the second "sh" fills $0. exec replaces the shell, so the
    // exit status is pamtopam's.
    return plugin_test::RunToFile("sh", {"-c", "exec pamtopam < \"$1\"", "sh", source}, hostPath);
}

// Every PAM file is loaded under kPpm, since the pixmap entry takes "P7" files. The result is
// compared with netpbm's own reading of that file.
TEST_F(QppmTest, ReadsPamFilesOfEveryTupleTypeAsNetpbmDoes) {
    const std::string rgb = Magick("ppm:rgb.ppm", {});
    const std::string grey = Magick("pgm:grey.pgm", {"-colorspace", "Gray"});
    const std::string bits = Magick("pbm:bits.pbm", {"-monochrome"});
    const std::string alpha = Magick("pgm:alpha.pgm", {"-alpha", "extract"}, true);
    // The alpha is thresholded to a bitmap so that it can be stacked with bits.pbm as
    // BLACKANDWHITE_ALPHA.
    const std::string alphaBits = Magick("pbm:alpha-bits.pbm", {"-alpha", "extract", "-threshold", "50%"}, true);
    const std::string png = Magick("png:alpha.png", {}, true);
    struct Case {
        const char* name;
        const char* file;
        std::string program;
        std::vector<std::string> arguments;
        int pageBits;
        int alphaPlane;  // -1: none
        int tolerance;   // other maximums than 1 and 255 are rounded by both sides
    };
    // alphaPlane is 1 for the two-plane alpha types and 3 for RGB_ALPHA. The last three cases read
    // rgb-alpha.pam, grey.pam and rgb.pam, which earlier cases write, so the order of this list
    // matters.
    const Case cases[] = {
        {"BLACKANDWHITE", "bits.pam", "pamtopam", {bits}, 1, -1, 0},
        {"GRAYSCALE", "grey.pam", "pamtopam", {grey}, 8, -1, 0},
        {"RGB", "rgb.pam", "pamtopam", {rgb}, 24, -1, 0},
        {"GRAYSCALE by pamchannel", "grey-channel.pam", "pamchannel",
         {"-infile=" + grey, "-tupletype=GRAYSCALE", "0"}, 8, -1, 0},
        {"BLACKANDWHITE_ALPHA", "bits-alpha.pam", "pamstack",
         {"-tupletype=BLACKANDWHITE_ALPHA", bits, alphaBits}, 32, 1, 0},
        {"GRAYSCALE_ALPHA", "grey-alpha.pam", "pamstack", {"-tupletype=GRAYSCALE_ALPHA", grey, alpha}, 32, 1, 0},
        {"RGB_ALPHA", "rgb-alpha.pam", "pamstack", {"-tupletype=RGB_ALPHA", rgb, alpha}, 32, 3, 0},
        {"RGB_ALPHA from PNG", "png.pam", "pngtopam", {"-alphapam", png}, 32, 3, 0},
        {"RGB_ALPHA of 16 bits", "rgb-alpha-16.pam", "pamdepth", {"65535", HostPath("rgb-alpha.pam")}, 32, 3, 1},
        {"GRAYSCALE of maximum 1000", "grey-1000.pam", "pamdepth", {"1000", HostPath("grey.pam")}, 8, -1, 1},
        {"RGB of maximum 7", "rgb-7.pam", "pamdepth", {"7", HostPath("rgb.pam")}, 24, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = HostPath(c.file);
        // pamtopam reads only standard input, so it goes through the shell wrapper with its single
        // argument as the source.
        ASSERT_TRUE(c.program == "pamtopam" ? WriteWithPamtopam(c.arguments[0], host)
                                            : plugin_test::WriteWith(c.program, c.arguments, host));
        LoadCall load(library_, WindowsPath(c.file), kPpm);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        const std::vector<RGB32> theirs = ReadPamWithNetpbm(host, c.alphaPlane);
        ASSERT_EQ(theirs.size(), 37u * 23u);
        // The final argument asks for alpha to be compared only when the case has an alpha plane.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), theirs, 37, c.tolerance,
                                            c.alphaPlane >= 0));
        QueryCall query(library_, WindowsPath(c.file), kPpm);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
    }
}

// Bytes worked out by hand: samples scale as sample * 255 / maximum, rounded; a PAM
// bitmap's 1 is white; without a tuple type the depth names it.
TEST_F(QppmTest, PamHeadersWithCommentsBlankLinesAndNoTupleType) {
    // The headers mix leading spaces, blank lines, a comment and a CRLF line end. All of them must
    // still parse.
    struct Case {
        const char* name;
        std::string text;
        int pageBits;
        std::vector<RGB32> pixels;
    };
    // Traced: maximum 3 maps grey 2 to 2 * 255 / 3 = 170 and alpha 1 to 85. Maximum 1000 maps 500
    // to 127.5, which rounds to 128, and 100 to 25.5, which rounds to 26. Samples above 255 take
    // two bytes, high byte first. Depth 4 reads as RGB_ALPHA and depth 1 as an 8-bit greymap.
    const Case cases[] = {
        {"grey and alpha, maximum 3",
         std::string("P7\n# made by hand\n  WIDTH 2\n\nHEIGHT 1\r\nDEPTH 2\nMAXVAL 3\nTUPLTYPE GRAYSCALE_ALPHA\n"
                     "ENDHDR\n") + std::string("\x00\x03\x02\x01", 4),
         32, {{0, 0, 0, 255}, {170, 170, 170, 85}}},
        {"black and white",
         std::string("P7\nWIDTH 3\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n") +
             std::string("\x00\x01\x00", 3),
         1, {{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"depth 4 without tuple type, two-byte samples",
         std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 1000\nENDHDR\n") +
             std::string("\x03\xE8\x01\xF4\x00\x00\x00\x64", 8),  // 1000, 500, 0, 100
         32, {{0, 128, 255, 26}}},                                    // B, G, R, A
        {"depth 1 without tuple type", std::string("P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\n\x10\xF0"),
         8, {{0x10, 0x10, 0x10, 255}, {0xF0, 0xF0, 0xF0, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(library_, WriteText("hand.pam", c.text), kPpm);
        ASSERT_EQ(load.result, glib::RCOK);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        const std::vector<RGB32> pixels = plugin_test::PagePixels(load.Page());
        ASSERT_EQ(pixels.size(), c.pixels.size());
        // Each channel is compared separately, so a failure names the channel and the pixel index.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_EQ(pixels[i].b, c.pixels[i].b) << i;
            EXPECT_EQ(pixels[i].g, c.pixels[i].g) << i;
            EXPECT_EQ(pixels[i].r, c.pixels[i].r) << i;
            EXPECT_EQ(pixels[i].a, c.pixels[i].a) << i;
        }
    }
}

// The damaged PAM files kept in the fuzz corpus, each named for its fault: missing,
// repeated and contradictory fields, unknown keywords and tuple types, values out of
// range, samples cut short or above the maximum.
TEST_F(QppmTest, BadPamFilesGiveBadImage) {
    std::vector<std::string> names;
    // QPPM_REGRESSIONS is the corpus directory. Only files named "bad-pam-…" are expected to fail
    // as bad images.
    for (const auto& entry : std::filesystem::directory_iterator(QPPM_REGRESSIONS)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("bad-pam-")) names.push_back(name);
    }
    // directory_iterator gives no set order, so sorting keeps the order of reports the same from
    // run to run.
    std::sort(names.begin(), names.end());
    // Requiring at least 30 files stops an empty or wrongly placed directory from passing
    // silently.
    ASSERT_GE(names.size(), 30u);
    std::vector<BadFile> files;
    for (const std::string& name : names)
        files.push_back({name.c_str(), glib::testing::ReadBytes(std::string(QPPM_REGRESSIONS) + "/" + name)});
    ExpectBadImage(kPpm, files);
    // The header-record check uses the file that lacks a width.
    ExpectBadHeaderRecord(kPpm, glib::testing::ReadBytes(std::string(QPPM_REGRESSIONS) + "/bad-pam-no-width.pam"));
    // Every file in the directory, not only the bad-pam ones, must give some result code.
    plugin_test::ExpectEveryInputGivesACode(library_, kPpm, QPPM_REGRESSIONS);
}

// Two 9 x 5 PAM originals, one without alpha and one with RGB_ALPHA, give 150 damaged copies each
// from seed 33.
TEST_F(QppmTest, DamagedPamFilesGiveACode) {
    const std::string rgb = Magick("ppm:small.ppm", {"-resize", "9x5!"});
    const std::string alpha = Magick("pgm:small-alpha.pgm", {"-resize", "9x5!", "-alpha", "extract"}, true);
    const std::string plain = HostPath("small.pam"), withAlpha = HostPath("small-alpha.pam");
    ASSERT_TRUE(WriteWithPamtopam(rgb, plain));
    ASSERT_TRUE(plugin_test::WriteWith("pamstack", {"-tupletype=RGB_ALPHA", rgb, alpha}, withAlpha));
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kPpm,
                                              {glib::testing::ReadBytes(plain), glib::testing::ReadBytes(withAlpha)},
                                              {.seed = 33, .copiesOfEach = 150}, true);
}

}  // namespace
