// The run-length readers: CUT from bytes, SUN, SGI and Utah RLE files written by
// netpbm and ImageMagick compared with their independent decoding, and the edge
// cases of the coding rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/qimg/tests/qimg_test_support.h"

namespace glib::qimg_test {
namespace {

using testing::TempDrive;

TEST(QimgCut, PacketsGiveRowsOfGreyIndices) {
    // 2 x 2: a run of two 5s, the end of the line with its count, a literal 7, 8.
    const std::vector<std::uint8_t> cut = {2, 0, 2, 0, 0, 0, 3, 0, 0x82, 0x05, 0x00, 4, 0, 0x02, 0x07, 0x08};
    Load load(kCut, cut);
    ASSERT_EQ(load.result, RCOK);
    const ImageDataExchange::Page& page = load.Page();
    EXPECT_EQ(page.bits, 8);
    EXPECT_EQ(page.width, 2);
    EXPECT_EQ(page.height, 2);
    EXPECT_EQ(page.pixels[0], 5);
    EXPECT_EQ(page.pixels[1], 5);
    EXPECT_EQ(page.pixels[4], 7);  // rows are padded to 4 bytes
    EXPECT_EQ(page.pixels[5], 8);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(page.palette[i], Rgb(i, i, i));
}

TEST(QimgCut, RunsAndLiteralsAreCutAtThePictureEnd) {
    // 3 x 1: a run of 100 and nothing after it.
    Load run(kCut, std::vector<std::uint8_t>{3, 0, 1, 0, 0, 0, 0, 0, 0xE4, 9});
    ASSERT_EQ(run.result, RCOK);
    EXPECT_EQ(run.Page().pixels[2], 9);
    EXPECT_EQ(run.Page().pixels[3], 0);
    Load literal(kCut, std::vector<std::uint8_t>{3, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4});
    ASSERT_EQ(literal.result, RCOK);
    EXPECT_EQ(literal.Page().pixels[2], 3);
    EXPECT_EQ(literal.Page().pixels[3], 0);
}

TEST(QimgCut, BadHeadersAndShortDataGiveBadi) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"short header", {2, 0, 2, 0, 0}},
        {"width 0", {0, 0, 2, 0, 0, 0, 0, 0, 0x84, 1}},
        {"height 0", {2, 0, 0, 0, 0, 0, 0, 0, 0x84, 1}},
        {"literal cut short", {2, 0, 2, 0, 0, 0, 0, 0, 4, 1, 2}},
        {"packets end early", {2, 0, 2, 0, 0, 0, 0, 0, 0x82, 1}},
        {"only line ends", {2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Blocks() = BlockCounts{};
        {
            Load load(kCut, c.bytes);
            EXPECT_EQ(load.result, BADI);
            EXPECT_EQ(load.PageCount(), 0);
        }
        EXPECT_EQ(Blocks().allocated, Blocks().released);
    }
}

// Bytes of a SUN header.
std::vector<std::uint8_t> SunHeader(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                    std::uint32_t type, std::uint32_t mapType = 0,
                                    std::uint32_t mapLength = 0) {
    const std::uint32_t words[8] = {0x59A66A95, width, height, depth, 0, type, mapType, mapLength};
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}

TEST(QimgSun, ByteEncodingEscapes) {
    // 6 x 1 at 8 bits, grey ramp: 0x80 0x00 is one 0x80; 0x80 0x03 0x41 is four 0x41.
    std::vector<std::uint8_t> sun = SunHeader(6, 1, 8, 2);
    for (std::uint8_t b : {0x80, 0x00, 0x80, 0x03, 0x41, 0x11}) sun.push_back(b);
    Load load(kSun, sun);
    ASSERT_EQ(load.result, RCOK);
    const std::uint8_t expected[6] = {0x80, 0x41, 0x41, 0x41, 0x41, 0x11};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(load.At(x, 0), Rgb(expected[x], expected[x], expected[x])) << x;
}

TEST(QimgSun, ColourMapPlanesAndLongMaps) {
    // Two entries: red (255, 0, 10) and blue (0, 0, 255); 1000 map bytes only keep 768.
    std::vector<std::uint8_t> sun = SunHeader(2, 1, 8, 1, 1, 6);
    for (std::uint8_t b : {255, 0, 0, 0, 10, 255, 1, 0}) sun.push_back(b);
    Load load(kSun, sun);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0, 0, 255));
    EXPECT_EQ(load.At(1, 0), Rgb(255, 0, 10));

    std::vector<std::uint8_t> longMap = SunHeader(1, 1, 8, 1, 1, 1000);
    std::vector<std::uint8_t> map(1000, 0);
    map[255] = 77;         // red of entry 255
    map[256 + 255] = 78;   // green
    map[512 + 255] = 79;   // blue
    longMap.insert(longMap.end(), map.begin(), map.end());
    longMap.push_back(255);
    longMap.push_back(0);
    Load loaded(kSun, longMap);
    ASSERT_EQ(loaded.result, RCOK);
    EXPECT_EQ(loaded.At(0, 0), Rgb(77, 78, 79));
}

TEST(QimgSun, MonochromeWithoutMapIsBlackOnWhite) {
    std::vector<std::uint8_t> sun = SunHeader(10, 1, 1, 1);
    sun.push_back(0x80);
    sun.push_back(0x40);
    Load load(kSun, sun);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0, 0, 0));
    EXPECT_EQ(load.At(1, 0), Rgb(255, 255, 255));
    EXPECT_EQ(load.At(9, 0), Rgb(0, 0, 0));
}

TEST(QimgSun, RgbTypeStoresRedFirst) {
    // Two pixels a row: 24 bits red, green, blue; 32 bits a pad byte, then red, green,
    // blue. The plain type keeps blue first.
    struct Case {
        std::uint32_t depth;
        std::uint32_t type;
        RGB32 first;
        RGB32 second;
    };
    const Case cases[] = {
        {24, 3, Rgb(0x11, 0x22, 0x33), Rgb(0x44, 0x55, 0x66)},
        {32, 3, Rgb(0x22, 0x33, 0x44), Rgb(0x66, 0x77, 0x88)},
        {24, 1, Rgb(0x33, 0x22, 0x11), Rgb(0x66, 0x55, 0x44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SCOPED_TRACE(c.type);
        std::vector<std::uint8_t> sun = SunHeader(2, 1, c.depth, c.type);
        for (std::uint8_t b = 0x11; b <= 0x88; b += 0x11) sun.push_back(b);
        Load load(kSun, sun);
        ASSERT_EQ(load.result, RCOK);
        EXPECT_EQ(load.At(0, 0), c.first);
        EXPECT_EQ(load.At(1, 0), c.second);
        Query query(kSun, sun);
        ASSERT_EQ(query.result, RCOK);
        EXPECT_EQ(query.info->bitsPerPixel, c.depth);
        EXPECT_EQ(query.info->reserved1, 0);
    }
}

TEST(QimgSun, HeaderLiesGiveACodeOrAPartialPicture) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ResultCode expected;
    };
    std::vector<std::uint8_t> wrongMagic = SunHeader(2, 2, 8, 1);
    wrongMagic[0] = 0x58;
    const Case cases[] = {
        {"short header", std::vector<std::uint8_t>(20, 0), BADI},
        {"wrong magic", wrongMagic, BADI},
        {"type 4", SunHeader(2, 2, 8, 4), BADI},
        {"map past the end", SunHeader(2, 2, 8, 1, 1, 3000), BADI},
        {"skipped map past the end", SunHeader(2, 2, 8, 1, 0, 3000), BADI},
        {"width 0", SunHeader(0, 2, 8, 1), BADI},
        {"huge picture", SunHeader(0xFFFFFFFF, 0xFFFFFFFF, 32, 2), OMEM},
        {"rows beyond the data", SunHeader(64, 64, 24, 1), RCOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Blocks() = BlockCounts{};
        {
            Load load(kSun, c.bytes);
            EXPECT_EQ(load.result, c.expected);
            EXPECT_EQ(load.PageCount(), c.expected == RCOK ? 1 : 0);
            if (c.expected == RCOK) {
                EXPECT_EQ(load.At(0, 0), Rgb(0, 0, 0, 0));
            }
        }
        EXPECT_EQ(Blocks().allocated, Blocks().released);
    }
    // Encoded data that ends early leaves the zeros of the decode buffer.
    Load encoded(kSun, SunHeader(64, 64, 24, 2));
    ASSERT_EQ(encoded.result, RCOK);
    EXPECT_EQ(encoded.At(63, 63), Rgb(0, 0, 0));
}

TEST(QimgSun, EncodedDataThatEndsLeavesTheRowOfZerosInEveryRowAfter) {
    // 3 x 500 at 8 bits (rows of 4 bytes) with two map entries, 0 = (200, 10, 20) and
    // 1 = (0, 0, 255); the data gives five bytes of index 1: row 0 and one pixel more.
    std::vector<std::uint8_t> sun = SunHeader(3, 500, 8, 2, 1, 6);
    for (std::uint8_t b : {200, 0, 10, 0, 20, 255}) sun.push_back(b);
    for (int i = 0; i < 5; ++i) sun.push_back(1);
    Load load(kSun, sun);
    ASSERT_EQ(load.result, RCOK);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(load.At(x, 0), Rgb(0, 0, 255)) << x;
    EXPECT_EQ(load.At(0, 1), Rgb(0, 0, 255));
    EXPECT_EQ(load.At(1, 1), Rgb(200, 10, 20));
    int others = 0;
    for (int y = 2; y < 500; ++y)
        for (int x = 0; x < 3; ++x) others += load.At(x, y) != Rgb(200, 10, 20);
    EXPECT_EQ(others, 0);
}

// An SGI header: storage, bytes per channel and sizes.
std::vector<std::uint8_t> SgiHeader(int storage, int bytesPerChannel, int width, int height, int channels) {
    std::vector<std::uint8_t> bytes(512, 0);
    bytes[0] = 0x01;
    bytes[1] = 0xDA;
    bytes[2] = static_cast<std::uint8_t>(storage);
    bytes[3] = static_cast<std::uint8_t>(bytesPerChannel);
    bytes[6] = static_cast<std::uint8_t>(width >> 8);
    bytes[7] = static_cast<std::uint8_t>(width);
    bytes[8] = static_cast<std::uint8_t>(height >> 8);
    bytes[9] = static_cast<std::uint8_t>(height);
    bytes[10] = static_cast<std::uint8_t>(channels >> 8);
    bytes[11] = static_cast<std::uint8_t>(channels);
    return bytes;
}

TEST(QimgSgi, GreyIsOpaqueAndTheFirstFileRowIsTheBottom) {
    std::vector<std::uint8_t> sgi = SgiHeader(0, 1, 2, 2, 1);
    for (std::uint8_t b : {10, 20, 30, 40}) sgi.push_back(b);
    Load load(kSgi, sgi);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(30, 30, 30));
    EXPECT_EQ(load.At(1, 1), Rgb(20, 20, 20));
}

TEST(QimgSgi, RunLengthRowsWithAlphaAndOutsideOffsets) {
    // 2 x 1, four channels; the alpha row's start lies outside the file.
    std::vector<std::uint8_t> sgi = SgiHeader(1, 1, 2, 1, 4);
    const std::uint32_t dataStart = 512 + 32;
    const std::uint32_t starts[4] = {dataStart, dataStart + 3, dataStart + 5, 0x7FFFFFF0};
    const std::uint32_t lengths[4] = {3, 2, 4, 4};
    for (const std::uint32_t* table : {starts, lengths})
        for (int k = 0; k < 4; ++k)
            for (int shift = 24; shift >= 0; shift -= 8) sgi.push_back(static_cast<std::uint8_t>(table[k] >> shift));
    // red: literal 2 bytes; green: run of 2; blue: literal with too much data.
    for (std::uint8_t b : {0x82, 200, 100, 0x02, 50, 0x83, 1, 2, 3}) sgi.push_back(b);
    Load load(kSgi, sgi);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(200, 50, 1, 0));
    EXPECT_EQ(load.At(1, 0), Rgb(100, 50, 2, 0));
}

TEST(QimgSgi, TwoByteSamplesGiveTheirHighByte) {
    // 2 x 1, three plain channels of 16-bit samples.
    std::vector<std::uint8_t> plain = SgiHeader(0, 2, 2, 1, 3);
    for (std::uint8_t b : {0x12, 0xFF, 0xAB, 0x00, 0x34, 0x80, 0xCD, 0x7F, 0x56, 0x01, 0xEF, 0xFE})
        plain.push_back(b);
    Load load(kSgi, plain);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(load.At(1, 0), Rgb(0xAB, 0xCD, 0xEF));

    // 3 x 1 grey, run-length: a run of two 0x40FF, a literal 0x90AA, the end word.
    std::vector<std::uint8_t> rle = SgiHeader(1, 2, 3, 1, 1);
    for (std::uint8_t b : {0, 0, 2, 8, 0, 0, 0, 10, 0x00, 0x02, 0x40, 0xFF, 0x00, 0x81, 0x90, 0xAA, 0, 0})
        rle.push_back(b);
    Load runs(kSgi, rle);
    ASSERT_EQ(runs.result, RCOK);
    EXPECT_EQ(runs.At(0, 0), Rgb(0x40, 0x40, 0x40));
    EXPECT_EQ(runs.At(1, 0), Rgb(0x40, 0x40, 0x40));
    EXPECT_EQ(runs.At(2, 0), Rgb(0x90, 0x90, 0x90));
}

TEST(QimgSgi, TallNarrowFileIsReadAboutOnce) {
    // 4 x 65535, four plain channels: every output row takes one small row from each of
    // four planes 256 KB apart.
    constexpr int kWidth = 4;
    constexpr int kHeight = 65535;
    std::vector<std::uint8_t> sgi = SgiHeader(0, 1, kWidth, kHeight, 4);
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) sgi.push_back(static_cast<std::uint8_t>(y * 3 + x + c * 50));
    TempDrive drive;
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("tall.sgi"), sgi));
    const std::int64_t before = BytesReadByProcess();
    if (before < 0) GTEST_SKIP() << "the system counts no bytes read";
    Load fromFile(kSgi, TempDrive::WindowsPath("tall.sgi"));
    const std::int64_t bytesRead = BytesReadByProcess() - before;
    ASSERT_EQ(fromFile.result, RCOK);
    EXPECT_LT(bytesRead, 2 * static_cast<std::int64_t>(sgi.size()));
    // File row 0 is the last output row.
    EXPECT_EQ(fromFile.At(1, kHeight - 1), Rgb(1, 51, 101, 151));
    EXPECT_EQ(fromFile.At(3, 0), Rgb((65534 * 3 + 3) & 0xFF, (65534 * 3 + 53) & 0xFF,
                                     (65534 * 3 + 103) & 0xFF, (65534 * 3 + 153) & 0xFF));
    Load fromMemory(kSgi, sgi);
    ASSERT_EQ(fromMemory.result, RCOK);
    EXPECT_EQ(fromFile.Pixels(), fromMemory.Pixels());
}

TEST(QimgSgi, HeaderLiesGiveACode) {
    std::vector<std::uint8_t> shortTables = SgiHeader(1, 1, 100, 100, 3);
    shortTables.resize(600);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ResultCode expected;
    };
    const Case cases[] = {
        {"short header", std::vector<std::uint8_t>(100, 0), BADI},
        {"0 bytes per channel", SgiHeader(0, 0, 4, 4, 3), BADI},
        {"tables past the end", shortTables, BADI},
        {"huge tables", SgiHeader(1, 1, 65535, 65535, 65535), BADI},
        {"plain rows past the end", SgiHeader(0, 2, 300, 300, 4), RCOK},
        {"five channels", SgiHeader(0, 1, 3, 3, 5), RCOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load load(kSgi, c.bytes);
        EXPECT_EQ(load.result, c.expected);
        if (c.expected == RCOK) {
            EXPECT_EQ(load.At(2, 2), Rgb(0, 0, 0, 0));
        }
    }
}

// A Utah RLE header without background and colour maps: flags, channels.
std::vector<std::uint8_t> RleHeader(int width, int height, std::uint8_t flags, std::uint8_t channels,
                                    std::uint8_t maps = 0, std::uint8_t mapLog2 = 0) {
    return {0x52, 0xCC, 0, 0, 0, 0, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8), flags, channels, 8,
            maps, mapLog2};
}

TEST(QimgUtahRle, OpcodesWithoutEndOfImageStillLoad) {
    // 3 x 2, three channels, no background: line 0 (bottom) gets red run, then
    // channel 1 byte data; line 1 is skipped to but never drawn.
    std::vector<std::uint8_t> rle = RleHeader(3, 2, 0x02, 3);
    rle.push_back(0);  // filler
    for (std::uint8_t b : {0x02, 0, 0x06, 2, 90, 0, 0x02, 1, 0x03, 1, 0x05, 1, 7, 8, 0x01, 1})
        rle.push_back(b);
    Load load(kUtahRle, rle);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 1), Rgb(90, 0, 0));
    EXPECT_EQ(load.At(1, 1), Rgb(90, 7, 0));
    EXPECT_EQ(load.At(2, 1), Rgb(90, 8, 0));
    EXPECT_EQ(load.At(0, 0), Rgb(0, 0, 0));
}

TEST(QimgUtahRle, ChannelNumbersAndLongForms) {
    // Channel 255 without the alpha flag is the last colour channel; channel 9 of 3
    // addresses nothing; a long skip moves past the picture.
    std::vector<std::uint8_t> rle = RleHeader(2, 1, 0x02, 3);
    rle.push_back(0);
    for (std::uint8_t b : {0x02, 255, 0x06, 1, 66, 0, 0x02, 9, 0x06, 1, 55, 0, 0x41, 0, 5, 0,
                           0x02, 0, 0x06, 1, 44, 0, 0x07, 0})
        rle.push_back(b);
    Load load(kUtahRle, rle);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0, 0, 66));
    EXPECT_EQ(load.At(1, 0), Rgb(0, 0, 66));
}

TEST(QimgUtahRle, ColourMapsBackgroundAndAlpha) {
    // One channel through three maps of 2 entries, alpha flag, clear to background 1.
    std::vector<std::uint8_t> rle = RleHeader(2, 1, 0x05, 1, 3, 1);
    rle.push_back(1);  // background of the one channel
    for (std::uint8_t high : {10, 20, 30, 40, 50, 60}) {
        rle.push_back(0);
        rle.push_back(high);
    }
    for (std::uint8_t b : {0x02, 255, 0x05, 0, 128, 0, 0x07, 0}) rle.push_back(b);
    Load load(kUtahRle, rle);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(20, 40, 60, 128));
    EXPECT_EQ(load.At(1, 0), Rgb(20, 40, 60, 0));
}

TEST(QimgUtahRle, LongColourMapsKeepTheirFirst256Entries) {
    // One channel, three maps of 512 entries: entry i of map m has high byte i + m (mod
    // 256), entries from 256 on have 0xEE; pixel value 255 looks up entry 255.
    std::vector<std::uint8_t> rle = RleHeader(1, 1, 0x02, 1, 3, 9);
    rle.push_back(0);
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 512; ++i) {
            rle.push_back(0);
            rle.push_back(i < 256 ? static_cast<std::uint8_t>(i + m) : 0xEE);
        }
    for (std::uint8_t b : {0x06, 0, 255, 0, 0x07, 0}) rle.push_back(b);
    Load load(kUtahRle, rle);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(255, 0, 1));
}

std::vector<std::uint8_t> WithFiller(std::vector<std::uint8_t> bytes) {
    bytes.push_back(0);
    return bytes;
}

TEST(QimgUtahRle, HeaderLiesGiveACode) {
    std::vector<std::uint8_t> wrongMagic = RleHeader(2, 2, 0x02, 3);
    wrongMagic[1] = 0xCD;
    std::vector<std::uint8_t> badBits = RleHeader(2, 2, 0x02, 3);
    badBits[12] = 16;
    const std::vector<std::uint8_t> hugeMap = [] {
        std::vector<std::uint8_t> bytes = RleHeader(2, 2, 0x02, 3, 3, 200);
        bytes.resize(bytes.size() + 64, 0);
        return bytes;
    }();
    // 65535 x 65535 at three channels: the data of runs 2 MB could give.
    std::vector<std::uint8_t> filledHugeBlock = RleHeader(65535, 65535, 0x02, 3);
    filledHugeBlock.resize(filledHugeBlock.size() + 2'000'000, 0);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ResultCode expected;
    };
    const Case cases[] = {
        {"short header", {0x52, 0xCC, 0, 0}, BADI},
        {"wrong magic", wrongMagic, BADI},
        {"no channels", RleHeader(2, 2, 0x02, 0), BADI},
        {"two channels", RleHeader(2, 2, 0x02, 2), BADI},
        {"16 bits", badBits, BADI},
        {"height 0", RleHeader(2, 0, 0x02, 3), BADI},
        {"map length 2^200", hugeMap, BADI},
        {"maps past the end", RleHeader(2, 2, 0x02, 3, 3, 8), BADI},
        {"comment past the end", {0x52, 0xCC, 0, 0, 0, 0, 2, 0, 2, 0, 0x0A, 3, 8, 0, 0, 0, 0xFF, 0x7F}, BADI},
        // A work block no few bytes can fill is a damaged header; one its data could
        // fill is beyond the page limit.
        {"huge work block", WithFiller(RleHeader(65535, 65535, 0x06, 255)), BADI},
        {"huge work block its data could fill", filledHugeBlock, OMEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load load(kUtahRle, c.bytes);
        EXPECT_EQ(load.result, c.expected);
    }
}

// Files of the independent writers, compared with the independent readers.
class QimgRunLengthFiles : public ::testing::Test {
  protected:
    TempDrive drive;
};

TEST_F(QimgRunLengthFiles, NetpbmAndImageMagickWritersAgreeWithTheirReaders) {
    const RgbPicture colour = TestPicture(61, 37);
    const RgbPicture grey = GreyPicture(40, 21);
    // pnmtorast drops the last byte of a 1-bit row whose width is no multiple of 8.
    const RgbPicture mono = MonoPicture(48, 13);
    const RgbPicture few = FewColourPicture(33, 17);
    struct Case {
        const char* name;
        const RgbPicture& picture;
        std::string writer;
        std::vector<std::string> options;
        std::int32_t id;
        std::string reader;  // netpbm reader, or "magick"
    };
    const Case cases[] = {
        {"c.ras", colour, "pnmtorast", {}, kSun, "rasttopnm"},
        {"cs.ras", colour, "pnmtorast", {"-standard"}, kSun, "rasttopnm"},
        {"g.ras", grey, "pnmtorast", {}, kSun, "rasttopnm"},
        {"f.ras", few, "pnmtorast", {"-standard"}, kSun, "rasttopnm"},
        {"m.ras", mono, "pnmtorast", {}, kSun, "rasttopnm"},
        {"c.sgi", colour, "pnmtosgi", {}, kSgi, "sgitopnm"},
        {"cv.sgi", colour, "pnmtosgi", {"-verbatim"}, kSgi, "sgitopnm"},
        {"g.sgi", grey, "pnmtosgi", {}, kSgi, "sgitopnm"},
        {"c.rle", colour, "pnmtorle", {}, kUtahRle, "rletopnm"},
        {"g.rle", grey, "pnmtorle", {}, kUtahRle, "rletopnm"},
        {"cm.sgi", colour, "convert", {"sgi:"}, kSgi, "magick"},
        {"cm.ras", colour, "convert", {"ras:"}, kSun, "rasttopnm"},
        {"c16.sgi", colour, "convert", {"sgi:", "-depth", "16"}, kSgi, "sgitopnm"},
        {"g16.sgi", grey, "convert", {"sgi:", "-depth", "16"}, kSgi, "sgitopnm"},
        {"cma.ras", colour, "convert", {"ras:", "-alpha", "set"}, kSun, "rasttopnm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = drive.HostPath(c.name);
        ASSERT_TRUE(WriteWith(c.writer, c.options, c.picture, path));
        RgbPicture theirs;
        ASSERT_TRUE(c.reader == "magick" ? testing::DecodeWithMagick(path, theirs)
                                         : DecodeWithNetpbm(c.reader, path, theirs));
        Load load(c.id, TempDrive::WindowsPath(c.name));
        ASSERT_EQ(load.result, RCOK);
        EXPECT_TRUE(SamePicture(load, theirs));
        EXPECT_TRUE(SamePicture(load, c.picture));
    }
}

TEST_F(QimgRunLengthFiles, SixteenBitRunLengthRowsOfPnmtosgi) {
    // pnmtosgi writes two bytes a sample for a picture of more than 255 levels.
    const RgbPicture colour = TestPicture(45, 29);
    ASSERT_TRUE(testing::WritePpm(drive.HostPath("c.ppm"), colour));
    ASSERT_TRUE(testing::Convert({drive.HostPath("c.ppm"), "-depth", "16", drive.HostPath("c16.ppm")}));
    ASSERT_TRUE(RunToFile("pnmtosgi", {"-rle", drive.HostPath("c16.ppm")}, drive.HostPath("c16r.sgi")));
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(drive.HostPath("c16r.sgi"));
    ASSERT_GT(bytes.size(), 4u);
    ASSERT_EQ(bytes[2], 1);  // run-length
    ASSERT_EQ(bytes[3], 2);  // two bytes a sample
    RgbPicture theirs;
    ASSERT_TRUE(DecodeWithNetpbm("sgitopnm", drive.HostPath("c16r.sgi"), theirs));
    Load load(kSgi, TempDrive::WindowsPath("c16r.sgi"));
    ASSERT_EQ(load.result, RCOK);
    EXPECT_TRUE(SamePicture(load, theirs));
    EXPECT_TRUE(SamePicture(load, colour));
}

}  // namespace
}  // namespace glib::qimg_test
