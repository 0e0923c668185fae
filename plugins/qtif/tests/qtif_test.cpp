// The TIFF library through dlopen of the built qtif.so: the compressions, photometrics
// and layouts ImageMagick writes against its own decoding, floating-point samples
// recoded by tiffcp and written by libtiff, multi-page files, page depths, resolution
// and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <tiffio.h>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

// The format id every load and query below passes; AnswersMissingFilesAndForeignFormats passes
// another id to get NSUP.
constexpr std::int32_t kTiff = 0x3000000E;

class QtifTest : public plugin_test::LibraryTest {
  protected:
    QtifTest() : LibraryTest("qtif") {}

    // Three pages of different sizes and kinds: colour, grey, and colour with alpha.
    std::string ThreePages() {
        // The first page uses ImageMagick's default picture, which the expectations below take as
        // 37x23 colour; the true argument gives the third page alpha.
        Magick("page1.png", {});
        Magick("page2.png", {"-resize", "20x30!", "-colorspace", "Gray"});
        Magick("page3.png", {"-resize", "50x10!"}, true);
        // ImageMagick joins the three PNGs into one LZW TIFF, page by page in the order given.
        EXPECT_TRUE(glib::testing::Convert({HostPath("page1.png"), HostPath("page2.png"),
                                            HostPath("page3.png"), "-compress", "LZW",
                                            HostPath("three.tif")}));
        return HostPath("three.tif");
    }
};

// Colour multiplied by alpha, the form in which two decoders of transparent pixels agree.
std::vector<RGB32> Premultiplied(std::vector<RGB32> pixels) {
    // Integer division truncates: r 200 under alpha 128 becomes 100.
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

// Each case has ImageMagick write a 37x23 TIFF, then compares this library's page with
// ImageMagick's own decoding within the case's tolerance, which is 3 for JPEG.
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
        // Named by the case's index, so each case writes its own file.
        const std::string file = std::string("kind-") + std::to_string(&c - cases) + ".tif";
        const std::string host = Magick("tiff:" + file, c.arguments, c.withAlpha);
        std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(host);

        LoadCall load(library_, WindowsPath(file), kTiff);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        std::vector<RGB32> ours = plugin_test::PagePixels(load.Page());
        // The comma operator premultiplies both sides, so transparent pixels compare on what
        // shows.
        if (c.withAlpha) ours = Premultiplied(ours), theirs = Premultiplied(theirs);
        EXPECT_TRUE(plugin_test::SamePixels(ours, theirs, 37, c.tolerance, c.withAlpha));

        // The query must report the same size and depth as the load without decoding.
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
    // Page 1 is 37x23 colour at 24 bits, page 2 is 20x30 grey at 8 bits, and page 3 is 50x10 with
    // alpha at 32 bits.
    const Expected expected[] = {{37, 23, 24}, {20, 30, 8}, {50, 10, 32}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        EXPECT_EQ(load.Page(i).width, expected[i].width);
        EXPECT_EQ(load.Page(i).height, expected[i].height);
        EXPECT_EQ(load.Page(i).bits, expected[i].bits);
        // Every page is expected to report slideGroup -1.
        EXPECT_EQ(load.Page(i).slideGroup, -1);
        const std::vector<RGB32> theirs =
            plugin_test::DecodeRgbaWithMagick(HostPath("page" + std::to_string(i + 1) + ".png"));
        EXPECT_TRUE(plugin_test::SamePixels(Premultiplied(plugin_test::PagePixels(load.Page(i))),
                                            Premultiplied(theirs), expected[i].width, 1));
    }
    QueryCall query(library_, WindowsPath("three.tif"), kTiff);
    ASSERT_EQ(query.result, glib::RCOK);
    EXPECT_EQ(query.info->pageCount, 3u);
    // With several pages, the query's width is the first page's.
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
    // Bytes 4 to 7 of a TIFF header hold the first directory's offset; filling three of them with
    // 0xFF makes it far larger than the file.
    directoryPastEnd[4] = directoryPastEnd[5] = directoryPastEnd[6] = 0xFF;
    ExpectBadImage(kTiff, {
        {"only the header", cut(good, 8)},
        {"directory past the end", directoryPastEnd},
        {"not TIFF", {'I', 'I', 43, 0, 8, 0, 0, 0}},
        {"empty", {}},
        {"compressed strip cut short", cut(lzw, lzw.size() / 3)},
    });
    // The header alone must also be refused when only the facts are asked for.
    ExpectBadHeaderRecord(kTiff, cut(good, 8));
}

TEST_F(QtifTest, DamagedFilesGiveACode) {
    const std::vector<std::uint8_t> original = glib::testing::ReadBytes(ThreePages());
    // 300 damaged copies from seed 5, one in four cut short; each must give some result code.
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kTiff, {original},
                                              {.seed = 5, .copiesOfEach = 300, .cutOneIn = 4}, false);
}

TEST_F(QtifTest, AnswersMissingFilesAndForeignFormats) {
    // A file that does not exist gives MISS.
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.tif"), kTiff).result, glib::MISS);
    Magick("a.tif", {});
    // Another format id gives NSUP, even for a good TIFF.
    EXPECT_EQ(LoadCall(library_, WindowsPath("a.tif"), 0x0E).result, glib::NSUP);
}

}  // namespace

namespace {

TEST_F(QtifTest, PicmillWritesEveryPageOfATiffApart) {
    ThreePages();
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    // With -sep, picmill writes each page as its own BMP, named three_p1.bmp to three_p3.bmp.
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\three.tif", "d=c:\\out", "-sep"}), 0);
    const char* pages[] = {"page1.png", "page2.png", "page3.png"};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const std::string bmp = HostPath("out/three_p" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(std::filesystem::exists(bmp));
        // The third page's alpha is laid over the white background on the way to BMP.
        if (i < 3) {
            const std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(HostPath(pages[i - 1]));
            // Compared at widths 37 and 20, the widths of pages 1 and 2.
            EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(bmp), theirs,
                                                i == 1 ? 37 : 20, 1));
        }
    }
    // Only three pages exist, so no fourth file may be written.
    EXPECT_FALSE(std::filesystem::exists(HostPath("out/three_p4.bmp")));
}

// Floating-point samples as ImageMagick writes them (16, 32 and 64 bits; grey, colour,
// colour and alpha; in one plane and a plane a sample), recoded by tiffcp with each
// predictor (1 none, 2 horizontal differencing, 3 floating point), in tiles and
// big-endian, against ImageMagick's decoding. Both map [0, 1] onto 0..255; ImageMagick
// may end one lower.
TEST_F(QtifTest, FloatSamplesOfEverySizeAndPredictorAsImageMagickReadsThem) {
    struct Kind {
        const char* name;
        std::vector<std::string> arguments;
        bool withAlpha;
        int pageBits;
    };
    const Kind kinds[] = {
        {"colour", {}, false, 24},
        {"grey", {"-colorspace", "Gray"}, false, 8},
        {"colour and alpha", {}, true, 32},
    };
    struct Recoding {
        std::vector<std::string> arguments;  // tiffcp's
        bool planes;                         // of the source with a plane a sample
    };
    const Recoding recodings[] = {
        {{"-c", "none"}, false},
        {{"-c", "lzw:2"}, false},
        {{"-c", "lzw:3"}, false},
        {{"-c", "zip:3"}, false},
        {{"-c", "zip:2", "-t", "-w", "16", "-l", "16"}, false},
        {{"-B", "-c", "lzw:2"}, false},
        {{"-c", "lzw:3"}, true},
        {{"-B", "-c", "zip:2"}, true},
    };
    // 3 sizes x 3 kinds x 2 plane layouts; each source is recoded by every recoding whose planes
    // flag matches, six for one plane and two for planes apart.
    for (const char* bits : {"16", "32", "64"}) {
        for (const Kind& kind : kinds) {
            for (const bool planes : {false, true}) {
                // ImageMagick writes floating-point samples with a predictor, so compressed.
                std::vector<std::string> arguments{"-depth", bits, "-define", "quantum:format=floating-point",
                                                   "-compress", "Zip"};
                if (planes) arguments.insert(arguments.end(), {"-interlace", "Plane"});
                arguments.insert(arguments.end(), kind.arguments.begin(), kind.arguments.end());
                const std::string source = Magick("tiff:float.tif", arguments, kind.withAlpha);
                for (const Recoding& recoding : recodings) {
                    if (recoding.planes != planes) continue;
                    std::string name = std::string(bits) + " bits, " + kind.name + (planes ? ", planes:" : ":");
                    for (const std::string& argument : recoding.arguments) name += " " + argument;
                    SCOPED_TRACE(name);
                    std::vector<std::string> tiffcp = recoding.arguments;
                    tiffcp.insert(tiffcp.end(), {source, HostPath("recoded.tif")});
                    // Removing the old output keeps a failed tiffcp from leaving a stale file to
                    // be decoded.
                    std::filesystem::remove(HostPath("recoded.tif"));
                    ASSERT_TRUE(plugin_test::Run("tiffcp", tiffcp));
                    std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(HostPath("recoded.tif"));

                    LoadCall load(library_, WindowsPath("recoded.tif"), kTiff);
                    ASSERT_EQ(load.result, glib::RCOK);
                    ASSERT_EQ(load.exchange.pages.size(), 1u);
                    EXPECT_EQ(load.Page().bits, kind.pageBits);
                    std::vector<RGB32> ours = plugin_test::PagePixels(load.Page());
                    if (kind.withAlpha) ours = Premultiplied(ours), theirs = Premultiplied(theirs);
                    // Width 37 and tolerance 1, with alpha compared only when the kind has it.
                    EXPECT_TRUE(plugin_test::SamePixels(ours, theirs, 37, 1, kind.withAlpha));
                }
            }
        }
    }
}

// One row of floating-point samples written by libtiff.
struct FloatRow {
    int bits;                       // 16, 32 or 64 (others are written as given)
    int samplesPerPixel = 1;
    int photometric = PHOTOMETRIC_MINISBLACK;
    int predictor = PREDICTOR_NONE;  // with LZW when not none
    std::vector<std::uint8_t> samples;

    // Writes a one-row, one-strip file of the given samples; no compression is set when the
    // predictor is none.
    bool Write(const std::string& hostPath) const {
        TIFF* tiff = TIFFOpen(hostPath.c_str(), "w");
        if (tiff == nullptr) return false;
        // The width is derived from the byte count: 12 floats give 48 x 8 / 32 / 1 = 12 pixels.
        const int width = static_cast<int>(samples.size() * 8 / bits / samplesPerPixel);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
        // A predictor is set only with LZW.
        if (predictor != PREDICTOR_NONE) {
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(tiff, TIFFTAG_PREDICTOR, predictor);
        }
        std::vector<std::uint8_t> row = samples;  // libtiff may change the row it writes
        const bool written = TIFFWriteScanline(tiff, row.data(), 0, 0) == 1;
        TIFFClose(tiff);
        return written;
    }
};

// The numbers' bytes in host order, ready for a sample row.
template <typename Number>
std::vector<std::uint8_t> BytesOf(const std::vector<Number>& numbers) {
    std::vector<std::uint8_t> bytes(numbers.size() * sizeof(Number));
    std::memcpy(bytes.data(), numbers.data(), bytes.size());
    return bytes;
}

// Values outside [0, 1] are held to its ends, NaN gives 0; inside, value * 255 rounded.
// Half-precision numbers are given by their bits.
TEST_F(QtifTest, FloatValuesOutsideTheRangeAndNonNumbers) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Each value is given once as a double (narrowed to float for 32 bits) and once as
    // half-precision bits, with the byte it must give.
    const struct {
        double value;
        std::uint16_t half;
        std::uint8_t byte;
    } values[] = {
        {kNaN, 0x7E00, 0},       {kInfinity, 0x7C00, 255}, {-kInfinity, 0xFC00, 0}, {2.0, 0x4000, 255},
        {-0.5, 0xB800, 0},       {-0.0, 0x8000, 0},        {0.5, 0x3800, 128},      // 127.5
        {0.25, 0x3400, 64},      // 63.75
        {0.75, 0x3A00, 191},     // 191.25
        {1.0, 0x3C00, 255},      {1e-300, 0x0001, 0},      // the smallest half: 2^-24
        {0.0039138793945, 0x1C02, 1},                      // 0.998 of a step
    };
    std::vector<double> doubles;
    std::vector<float> floats;
    std::vector<std::uint16_t> halves;
    for (const auto& v : values) {
        doubles.push_back(v.value);
        floats.push_back(static_cast<float>(v.value));
        halves.push_back(v.half);
    }
    // 3 predictors x 3 sizes: nine one-row files, each of 12 grey pixels.
    for (const int predictor : {PREDICTOR_NONE, PREDICTOR_HORIZONTAL, PREDICTOR_FLOATINGPOINT}) {
        for (const int bits : {16, 32, 64}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, predictor " + std::to_string(predictor));
            const FloatRow row{bits, 1, PHOTOMETRIC_MINISBLACK, predictor,
                               bits == 16 ? BytesOf(halves) : bits == 32 ? BytesOf(floats) : BytesOf(doubles)};
            ASSERT_TRUE(row.Write(HostPath("values.tif")));
            LoadCall load(library_, WindowsPath("values.tif"), kTiff);
            ASSERT_EQ(load.result, glib::RCOK);
            ASSERT_EQ(load.Page().bits, 8);
            const auto* bytes = static_cast<const std::uint8_t*>(load.Page().pixels);
            // On an 8-bit page, byte i is pixel i.
            for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(bytes[i], values[i].byte) << i;
            // ImageMagick maps them alike, at most one lower.
            EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                                plugin_test::DecodeRgbaWithMagick(HostPath("values.tif")),
                                                static_cast<int>(std::size(values)), 1));
        }
    }
    // White is 0 in a MINISWHITE picture.
    const FloatRow inverted{32, 1, PHOTOMETRIC_MINISWHITE, PREDICTOR_NONE, BytesOf(std::vector<float>{0.0f, 0.25f, 1.0f})};
    ASSERT_TRUE(inverted.Write(HostPath("inverted.tif")));
    LoadCall load(library_, WindowsPath("inverted.tif"), kTiff);
    ASSERT_EQ(load.result, glib::RCOK);
    const auto* bytes = static_cast<const std::uint8_t*>(load.Page().pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 3), (std::vector<std::uint8_t>{255, 191, 0}));
}

// Layouts of floating-point samples it does not read give BADI.
TEST_F(QtifTest, FloatLayoutsItDoesNotReadGiveBadImage) {
    // Six bytes give two 24-bit samples or six 8-bit ones, so each file still holds whole pixels.
    const std::vector<std::uint8_t> sixBytes(6, 0x3F);
    const struct {
        const char* name;
        FloatRow row;
    } cases[] = {
        {"24-bit samples", {24, 1, PHOTOMETRIC_MINISBLACK, PREDICTOR_NONE, sixBytes}},
        {"8-bit samples", {8, 1, PHOTOMETRIC_MINISBLACK, PREDICTOR_NONE, sixBytes}},
        {"colour of one sample", {32, 1, PHOTOMETRIC_RGB, PREDICTOR_NONE, BytesOf(std::vector<float>{0.5f, 0.5f})}},
        {"CMYK", {32, 4, PHOTOMETRIC_SEPARATED, PREDICTOR_NONE, BytesOf(std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f})}},
    };
    std::vector<BadFile> files;
    for (const auto& c : cases) {
        const std::string name = std::string("layout-") + std::to_string(&c - cases) + ".tif";
        ASSERT_TRUE(c.row.Write(HostPath(name))) << c.name;
        files.push_back({c.name, glib::testing::ReadBytes(HostPath(name))});
    }
    ExpectBadImage(kTiff, files);
    // Every file in the regression directory must also give some result code.
    plugin_test::ExpectEveryInputGivesACode(library_, kTiff, QTIF_REGRESSIONS);
}

// A row of float samples larger than a page's buffer (5000 pixels of 65535 samples of
// 64 bits, in a file of 160 bytes) is refused before anything is allocated.
TEST_F(QtifTest, FloatRowBeyondAPageGivesOutOfMemory) {
    // The regression file is copied into the test folder and loaded from there; the result must be
    // OMEM.
    const std::string path = Write("wide.tif", glib::testing::ReadBytes(QTIF_REGRESSIONS "/float64-row-beyond-a-page.tif"));
    LoadCall load(library_, path, kTiff);
    EXPECT_EQ(load.result, glib::OMEM) << "code " << load.result;
}

}  // namespace
