// The PNG library through dlopen of the built qpng.so: every colour type and bit depth
// ImageMagick writes, against ImageMagick's own decoding, page depths, resolution, files
// that end early and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

constexpr std::int32_t kPng = 0x20000010;

class QpngTest : public plugin_test::LibraryTest {
  protected:
    // Every test loads the library named "qpng" through the fixture.
    QpngTest() : LibraryTest("qpng") {}

    // A photograph of 210 x 138 (ImageMagick's rose) written as `target` ("png24:a.png")
    // with the arguments.
    std::string Photo(const std::string& target, const std::vector<std::string>& arguments) {
        // The exclamation mark forces exactly 210 x 138 pixels, whatever the rose's own
        // proportions.
        std::vector<std::string> all{"rose:", "-resize", "210x138!"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // Splits the target at its colon and keeps the coder with its colon. With no colon, npos +
        // 1 wraps to 0, the prefix is empty and the whole target is the path.
        const std::size_t colon = target.find(':');
        all.push_back(target.substr(0, colon + 1) + HostPath(target.substr(colon + 1)));
        EXPECT_TRUE(glib::testing::Convert(all));
        // Returns the host path of the written file, which the tests then read or load.
        return HostPath(target.substr(colon + 1));
    }
};

TEST_F(QpngTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

// The defines that make ImageMagick write a colour type and bit depth.
std::vector<std::string> Kind(int colourType, int bitDepth, std::vector<std::string> more = {}) {
    // Each value is given to ImageMagick as its own -define argument; the extra arguments are
    // appended after them.
    std::vector<std::string> arguments{"-define", "png:color-type=" + std::to_string(colourType),
                                       "-define", "png:bit-depth=" + std::to_string(bitDepth)};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST_F(QpngTest, DecodesEveryColourTypeAndDepthAsImageMagickDoes) {
    struct Case {
        const char* name;
        const char* coder;  // png8 picks the smallest palette depth itself
        std::vector<std::string> arguments;
        bool withAlpha;     // the source picture has varying alpha
        int pageBits;
    };
    const std::vector<std::string> grey{"-colorspace", "Gray"};
    const Case cases[] = {
        {"grey 1 bit", "png", Kind(0, 1, {"-colorspace", "Gray", "-depth", "1"}), false, 8},
        {"grey 2 bits", "png", Kind(0, 2, {"-colorspace", "Gray", "-depth", "2"}), false, 8},
        {"grey 4 bits", "png", Kind(0, 4, {"-colorspace", "Gray", "-depth", "4"}), false, 8},
        {"grey 8 bits", "png", Kind(0, 8, grey), false, 8},
        {"grey 16 bits", "png", Kind(0, 16, {"-colorspace", "Gray", "-depth", "16"}), false, 8},
        {"grey and alpha 8 bits", "png", Kind(4, 8, grey), true, 32},
        {"grey and alpha 16 bits", "png", Kind(4, 16, {"-colorspace", "Gray", "-depth", "16"}), true, 32},
        {"colour 8 bits", "png", Kind(2, 8), false, 24},
        {"colour 16 bits", "png", Kind(2, 16, {"-depth", "16"}), false, 24},
        {"colour and alpha 8 bits", "png", Kind(6, 8), true, 32},
        {"colour and alpha 16 bits", "png", Kind(6, 16, {"-depth", "16"}), true, 32},
        {"palette 1 bit", "png8", {"-colors", "2"}, false, 8},
        {"palette 2 bits", "png8", {"-colors", "4"}, false, 8},
        {"palette 4 bits", "png8", {"-colors", "16"}, false, 8},
        {"palette 8 bits", "png8", {"-colors", "200"}, false, 8},
        {"palette with transparency", "png8", {"-colors", "64"}, true, 32},
        {"interlaced colour", "png", Kind(2, 8, {"-interlace", "PNG"}), false, 24},
        {"interlaced palette", "png8", {"-colors", "16", "-interlace", "PNG"}, false, 8},
        {"interlaced colour and alpha", "png", Kind(6, 16, {"-depth", "16", "-interlace", "PNG"}), true, 32},
    };
    // Each case writes its own file, loads it with the library and compares the page with
    // ImageMagick's decoding of the same file. It then checks that the header query reports the
    // same size and depth.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array, from the pointer difference, names its file, for example
        // kind-0.png.
        const std::string file = std::string("kind-") + std::to_string(&c - cases) + ".png";
        const std::string host = Magick(std::string(c.coder) + ":" + file, c.arguments, c.withAlpha);
        const std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(host);

        LoadCall load(library_, WindowsPath(file), kPng);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        // Every picture Magick writes for these cases is expected to be 37 x 23.
        EXPECT_EQ(load.Page().width, 37);
        EXPECT_EQ(load.Page().height, 23);
        // 16-bit samples are reduced by rounding; ImageMagick's grey path may end one lower.
        const bool sixteenBits = std::string(c.name).find("16") != std::string::npos;
        // The last argument is true only for 32-bit pages, the ones that carry alpha.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), theirs, 37,
                                            sixteenBits ? 1 : 0, c.pageBits == 32));

        QueryCall query(library_, WindowsPath(file), kPng);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_STREQ(query.info->formatName, "PNG - Portable Network Graphic");
    }
}

TEST_F(QpngTest, ResolutionComesFromPhysInMetres) {
    Magick("dense.png", {"-units", "PixelsPerInch", "-density", "300x150"});
    LoadCall load(library_, WindowsPath("dense.png"), kPng);
    ASSERT_EQ(load.result, glib::RCOK);
    EXPECT_NEAR(load.Page().dpiX, 300.0, 0.01);
    // pHYs holds whole dots per metre: 150 / 0.0254 is 5905.5, stored as 5906, and 5906 × 0.0254
    // is 150.01. That is why this tolerance is 0.02, while 300 dpi comes back as 299.9994.
    EXPECT_NEAR(load.Page().dpiY, 150.0, 0.02);  // 5906 dots per metre
    QueryCall query(library_, WindowsPath("dense.png"), kPng);
    EXPECT_NEAR(query.info->dpiX, 300.0, 0.01);

    // A file without pHYs must give the page the default of 72 dpi.
    Magick("plain.png", {"-define", "png:exclude-chunk=pHYs"});
    LoadCall plain(library_, WindowsPath("plain.png"), kPng);
    ASSERT_EQ(plain.result, glib::RCOK);
    EXPECT_EQ(plain.Page().dpiX, 72.0);
}

TEST_F(QpngTest, BadFilesGiveBadImageWithoutPageOrConsoleText) {
    const std::vector<std::uint8_t> good = glib::testing::ReadBytes(Magick("good.png", Kind(2, 8)));
    auto cut = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    // Searches from just past the 8-byte signature for the chunk type "IDAT" and returns the
    // offset of its first data byte. It returns 0 if the type is not found.
    const std::size_t pixelData = [&] {
        for (std::size_t at = 8; at + 8 < good.size(); ++at)
            if (std::string(good.begin() + at, good.begin() + at + 4) == "IDAT") return at + 4;
        return std::size_t{0};
    }();
    ASSERT_NE(pixelData, 0u);
    auto flipped = [&](std::size_t at) {
        std::vector<std::uint8_t> file = good;
        // XOR with 0x40 flips one bit, so the chunk's checksum no longer matches its content.
        file[at] ^= 0x40;
        return file;
    };
    // cut(pixelData - 4) ends the file just before the "IDAT" type bytes. flipped(20) changes a
    // height byte inside the header chunk.
    ExpectBadImage(kPng, {
        {"only the signature", cut(8)},
        {"cut inside the header chunk", cut(20)},
        {"cut before the image data", cut(pixelData - 4)},
        {"header chunk with a wrong checksum", flipped(20)},
        {"pixel data with a wrong checksum", flipped(pixelData + 10)},
        {"empty", {}},
    });
    // Twelve bytes are the signature plus the length field of the header chunk.
    ExpectBadHeaderRecord(kPng, cut(12));
}

TEST_F(QpngTest, FilesThatEndEarlyGiveTheRowsThatArrived) {
    // The -fx expression sets alpha from 0.2 at the left edge up to nearly 1 at the right. At x =
    // 105 of 210 it is 0.6, so every row has varying alpha and none is fully transparent.
    const std::vector<std::string> alphaRamp{"-alpha", "set", "-channel", "A", "-fx", "0.2+0.8*i/w", "+channel"};
    struct Case {
        const char* name;
        std::string source;
        double keep;        // share of the file kept
        int pageBits;
        int leastRows;      // rows that must have arrived
        int tolerance = 0;  // 16-bit samples are reduced by rounding, ImageMagick's may be one lower
    };
    const Case cases[] = {
        {"colour cut in half", Photo("png24:colour.png", {}), 0.5, 24, 50},
        {"colour cut to a fifth", Photo("png24:fifth.png", {}), 0.2, 24, 15},
        {"colour and alpha cut in half", Photo("png32:alpha.png", alphaRamp), 0.5, 32, 50},
        {"palette cut in half", Photo("png8:palette.png", {"-colors", "16"}), 0.5, 8, 50},
        {"grey 16 bits cut in half", Photo("png:grey.png", Kind(0, 16, {"-colorspace", "Gray", "-depth", "16"})), 0.5, 8, 50, 1},
        {"colour without its end chunk", Photo("png24:whole.png", {}), 1.0, 24, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = glib::testing::ReadBytes(c.source);
        // A share below 1 keeps that fraction of the bytes. Otherwise the last 12 bytes are
        // dropped: the end chunk, which is a 4-byte length, a 4-byte type and a 4-byte CRC with no
        // data.
        file.resize(c.keep < 1.0 ? static_cast<std::size_t>(file.size() * c.keep) : file.size() - 12);
        const std::vector<RGB32> whole = plugin_test::DecodeRgbaWithMagick(c.source);
        ASSERT_EQ(whole.size(), 210u * 138u);

        std::vector<RGB32> ours;
        RGB32 missing{};
        const std::string printed = plugin_test::StandardErrorDuring([&] {
            LoadCall load(library_, Write("cut.png", file), kPng);
            ASSERT_EQ(load.result, glib::RCOK);
            ASSERT_EQ(load.exchange.pages.size(), 1u);
            EXPECT_EQ(load.Page().bits, c.pageBits);
            ours = plugin_test::PagePixels(load.Page());
            // A row that did not arrive stays as allocated: zero, palette index 0.
            missing = c.pageBits == 8 ? load.Page().palette[0] : RGB32{0, 0, 0, std::uint8_t(c.pageBits == 32 ? 0 : 255)};
        });
        // A file that ends early must still load. It prints exactly this one line to standard
        // error.
        EXPECT_EQ(printed, "qpng: the data ends early, what is missing stays empty\n");
        ASSERT_EQ(ours.size(), whole.size());
        // Rows as in the whole file, then rows that did not arrive.
        auto row = [](const std::vector<RGB32>& pixels, int y) {
            // Slices row y out of a 210-pixel-wide picture.
            return std::vector<RGB32>(pixels.begin() + y * 210, pixels.begin() + (y + 1) * 210);
        };
        int arrived = 0;
        // Counts the leading rows that match the whole file's decoding. Every row after that count
        // must be the empty value, so an arrived row may not be partly filled.
        while (arrived < 138 && plugin_test::SamePixels(row(ours, arrived), row(whole, arrived), 210, c.tolerance, true))
            ++arrived;
        EXPECT_GE(arrived, c.leastRows);
        for (int y = arrived; y < 138; ++y)
            ASSERT_EQ(row(ours, y), std::vector<RGB32>(210, missing)) << "row " << y;
    }

    // Interlaced: the passes that arrived are in place, the pixels of later ones empty.
    const std::string interlaced = Photo("png24:interlaced.png", {"-interlace", "PNG"});
    std::vector<std::uint8_t> file = glib::testing::ReadBytes(interlaced);
    file.resize(file.size() / 2);
    const std::vector<RGB32> whole = plugin_test::DecodeRgbaWithMagick(interlaced);
    LoadCall load(library_, Write("interlaced-cut.png", file), kPng);
    ASSERT_EQ(load.result, glib::RCOK);
    const std::vector<RGB32> ours = plugin_test::PagePixels(load.Page());
    ASSERT_EQ(ours.size(), whole.size());
    int empty = 0;
    for (int y = 0; y < 138; ++y)
        for (int x = 0; x < 210; ++x) {
            const RGB32 pixel = ours[static_cast<std::size_t>(y) * 210 + x];
            const RGB32 wanted = whole[static_cast<std::size_t>(y) * 210 + x];
            // These are the pixels of the first pass of the seven interlace passes. Half the file
            // must hold that pass, so its pixels are always compared with the whole decoding.
            const bool firstPass = x % 8 == 0 && y % 8 == 0;
            // Opaque black is the empty 24-bit value. Any other pixel, and any first-pass pixel,
            // must equal ImageMagick's.
            if (pixel == RGB32{0, 0, 0, 255} && !firstPass) {
                ++empty;
            } else {
                ASSERT_EQ(pixel, wanted) << x << ", " << y;
            }
        }
    // At least some later-pass pixels must be missing, so the cut really fell inside the passes.
    EXPECT_GT(empty, 0);
}

// The chunk checksum (CRC-32 of type and data) of the header chunk, written behind it.
void FixHeaderChecksum(std::vector<std::uint8_t>& file) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // The CRC runs over bytes 12 to 28: the 4-byte type "IHDR" and its 13 data bytes, which follow
    // the 8-byte signature and the 4-byte length.
    for (std::size_t at = 12; at < 12 + 4 + 13; ++at) {
        crc ^= file[at];
        // One bit-wise step of the reflected CRC-32. The mask is all ones when the low bit is set
        // and zero otherwise.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    // Stores the CRC most significant byte first in bytes 29 to 32, right after the header data.
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

TEST_F(QpngTest, ATinyFileDeclaringAHugePictureFailsCleanly) {
    // The width and height fields are bytes 16 to 23, big-endian, inside the header chunk's data.
    std::vector<std::uint8_t> file = glib::testing::ReadBytes(Magick("huge.png", Kind(2, 8)));
    file[16] = 0, file[17] = 1, file[18] = 0x86, file[19] = 0xA0;  // width 100000
    file[20] = 0, file[21] = 1, file[22] = 0x86, file[23] = 0xA0;  // height 100000
    // Without a new checksum the edited header would be refused as damaged instead of as too
    // large.
    FixHeaderChecksum(file);
    // Here the call receives the bytes directly, with an empty path.
    QueryCall query(library_, "", kPng, &file);
    ASSERT_EQ(query.result, glib::RCOK);  // the header itself is sound
    EXPECT_EQ(query.info->width, 100000u);
    LoadCall load(library_, "", kPng, &file);
    // Decoding must refuse to allocate 100000 × 100000 pixels, return OMEM and leave no page.
    EXPECT_EQ(load.result, glib::OMEM);
    EXPECT_EQ(load.exchange.pages.size(), 0u);
}

TEST_F(QpngTest, DamagedFilesGiveACodeAndOnlySuccessGivesAPage) {
    const std::vector<std::uint8_t> original =
        glib::testing::ReadBytes(Magick("png8:damaged.png", {"-colors", "16", "-interlace", "PNG"}));
    plugin_test::ExpectDamagedCopiesGiveACode(
        library_, kPng, {original}, {.seed = 77, .copiesOfEach = 300, .undamagedEvery = 10}, true);
}

TEST_F(QpngTest, AnswersMissingFilesAndForeignFormats) {
    // A missing file gives MISS, not a decoding error.
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.png"), kPng).result, glib::MISS);
    Magick("a.png", {});
    // An identifier this library does not serve gives NSUP, even for a valid PNG file.
    EXPECT_EQ(LoadCall(library_, WindowsPath("a.png"), 4).result, glib::NSUP);
    QueryCall query(library_, WindowsPath("a.png"), 0x10);  // the identifier without its bits
    EXPECT_EQ(query.result, glib::NSUP);
    EXPECT_EQ(query.info, nullptr);
}

}  // namespace

namespace {

// Inputs kept from fuzzing: a text chunk claiming almost 2 GB once made libpng allocate
// that much before finding the file short.
TEST_F(QpngTest, InputsKeptFromFuzzingGiveACode) {
    // Each input must give a result code, not a crash or a runaway allocation.
    plugin_test::ExpectEveryInputGivesACode(library_, kPng, QPNG_REGRESSIONS);
}

}  // namespace
