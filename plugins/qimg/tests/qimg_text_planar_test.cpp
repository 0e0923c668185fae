// The text readers (XBM, XPM) and the planar readers (GEM IMG, IFF): files written by
// netpbm and ImageMagick compared with their independent decoding, and the edge cases
// of the rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "plugins/qimg/tests/qimg_test_support.h"

namespace glib::qimg_test {
namespace {

using testing::TempDrive;

// Bytes of the string without a terminating zero, for loads from memory.
std::vector<std::uint8_t> Text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Opaque black and white: the colours the XBM and GEM tests expect of set and clear bits.
constexpr RGB32 kBlack{0, 0, 0, 255};
constexpr RGB32 kWhite{255, 255, 255, 255};

TEST(QimgXbm, CharAndShortFormsGiveTheSameRows) {
    // All three describe one picture: bytes of a row in char form, 16-bit values in short form
    // (low byte first, so 0x0201 equals 0x01, 0x02), and upper-case names with CRLF line ends and
    // values split over lines.
    const char* const files[] = {
        "#define img_width 10\n#define img_height 2\nstatic char img_bits[] = { 0x01, 0x02, 0x03, 0x00 };\n",
        "#define img_width 10\n#define img_height 2\nstatic short img_bits[] = { 0x0201, 0x0003 };\n",
        "#define IMG_WIDTH 10\r\n#define IMG_HEIGHT 2\r\nstatic unsigned char IMG_BITS[] = {\r\n0x01,0x02,\r\n0x03,0x00};\r\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Load load(kXbm, Text(file));
        ASSERT_EQ(load.result, RCOK);
        ASSERT_EQ(load.Page().width, 10);
        ASSERT_EQ(load.Page().height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x) {
                // Bits run from the least significant up: row 0 is 0x01 (x 0) then 0x02 (bit 1 of
                // the second byte, x 9); row 1 is 0x03 (x 0 and 1). Each row takes whole bytes, so
                // bits 10 to 15 of each row are dropped.
                const bool black = (y == 0 && (x == 0 || x == 9)) || (y == 1 && x <= 1);
                EXPECT_EQ(load.At(x, y), black ? kBlack : kWhite) << x << "," << y;
            }
    }
}

TEST(QimgXbm, MissingValuesAreWhiteAndBadDeclarationsGiveBadi) {
    // One value for 3 rows of 8: row 0 is all black, and the rows the data never reaches are
    // expected white rather than an error.
    Load shortData(kXbm, Text("#define a_width 8\n#define a_height 3\nstatic char a_bits[] = {\n 0xff"));
    ASSERT_EQ(shortData.result, RCOK);
    EXPECT_EQ(shortData.At(7, 0), kBlack);
    EXPECT_EQ(shortData.At(0, 1), kWhite);
    EXPECT_EQ(shortData.At(7, 2), kWhite);
    // Bad: no height, a zero width, an array not named _bits, and a width define lacking the name_
    // part.
    const char* const bad[] = {
        "#define a_width 8\n",
        "#define a_width 0\n#define a_height 3\nstatic char a_bits[] = {0};\n",
        "#define a_width 8\n#define a_height 3\nstatic char a_pixels[] = {0};\n",
        "#define width 8\n#define a_height 3\nstatic char a_bits[] = {0};\n",
    };
    for (const char* file : bad) {
        SCOPED_TRACE(file);
        Load load(kXbm, Text(file));
        EXPECT_EQ(load.result, BADI);
    }
}

// A one-row XPM: the values line (width, height, colours, characters per pixel), the given colour
// lines, and the pixel row ab.
std::string XpmWithColours(const std::string& colourLines, const std::string& size = "2 1 2 1") {
    return "/* XPM */\nstatic char *x[] = {\n\"" + size + "\",\n" + colourLines + "\"ab\"\n};\n";
}

TEST(QimgXpm, ColourValues) {
    struct Case {
        const char* line;
        RGB32 expected;  // colour of code b, index 1
    };
    // #RRRRGGGGBBBB keeps the high byte of each channel; None under c or s is transparent white;
    // bare Gray or grey is the X11 grey 190 and grayN follows the X11 table; names the reader does
    // not know, and the g key, are expected as 1,1,1; the x key or no key leaves black.
    const Case cases[] = {
        {"\"b c #FF8000\",", Rgb(255, 128, 0)},
        {"\"b c #FFFF80800000\",", Rgb(255, 128, 0)},
        {"\"b c grey50\",", Rgb(127, 127, 127)},
        {"\"b c White\",", Rgb(255, 255, 255)},
        {"\"b c black\",", Rgb(0, 0, 0)},
        {"\"b c None\",", Rgb(255, 255, 255, 0)},
        {"\"b s None\",", Rgb(255, 255, 255, 0)},
        {"\"b c Red\",", Rgb(255, 0, 0)},
        {"\"b c chartreuse\",", Rgb(1, 1, 1)},
        {"\"b c Gray\",", Rgb(190, 190, 190)},
        {"\"b c grey\",", Rgb(190, 190, 190)},
        {"\"b c GREY\",", Rgb(190, 190, 190)},
        {"\"b c greyish\",", Rgb(1, 1, 1)},
        {"\"b c gray0\",", Rgb(0, 0, 0)},
        {"\"b c gray1\",", Rgb(3, 3, 3)},
        {"\"b c Grey49\",", Rgb(125, 125, 125)},
        {"\"b c gray90\",", Rgb(229, 229, 229)},
        {"\"b c grey100\",", Rgb(255, 255, 255)},
        {"\"b c Magenta\",", Rgb(255, 0, 255)},
        {"\"b g #FF0000\",", Rgb(1, 1, 1)},
        {"\"b m white\",", Rgb(255, 255, 255)},
        {"\"b x #FF0000\",", Rgb(0, 0, 0)},
        {"\"b\",", Rgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Load load(kXpm, Text(XpmWithColours("\"a c #102030\",\n" + std::string(c.line) + "\n")));
        ASSERT_EQ(load.result, RCOK);
        // Code a checks that the case's line leaves the colour before it untouched.
        EXPECT_EQ(load.At(0, 0), Rgb(0x10, 0x20, 0x30));
        EXPECT_EQ(load.At(1, 0), c.expected);
    }
}

TEST(QimgXpm, TwoCharacterCodesShortLinesAndMissingRows) {
    const std::string file =
        "/* XPM */\nstatic char *x[] = {\n\"3 3 2 2\",\n\"..\tc #0000FF\",\n\"#a c #00FF00\",\n"
        "\"#a..#a\",\n\"..\"\n};\n";
    // Codes are two characters, a tab may stand between code and key, and the row #a..#a reads
    // green, blue, green.
    Load load(kXpm, Text(file));
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0, 255, 0));
    EXPECT_EQ(load.At(1, 0), Rgb(0, 0, 255));
    EXPECT_EQ(load.At(2, 0), Rgb(0, 255, 0));
    // A short line: the missing codes are code 0, which no line defines (index 0).
    EXPECT_EQ(load.At(0, 1), Rgb(0, 0, 255));
    EXPECT_EQ(load.At(2, 1), Rgb(0, 0, 255));
    // No line for the last row: transparent black.
    EXPECT_EQ(load.At(1, 2), Rgb(0, 0, 0, 0));
}

TEST(QimgXpm, MoreThan256ColoursAndLongerCodes) {
    // 300 colours under two-character codes, one pixel each.
    std::string many = "/* XPM */\n\"300 1 300 2\",\n";
    std::string row = "\"";
    for (int i = 0; i < 300; ++i) {
        // Code and colour both follow i: i 299 gives code Ln and colour #2B0107, so colour numbers
        // past 255 must not wrap into a 256-entry table.
        const std::string code = {static_cast<char>('A' + i / 26), static_cast<char>('a' + i % 26)};
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", i & 0xFF, i >> 8, 7);
        many += "\"" + code + " c #" + colour + "\",\n";
        row += code;
    }
    many += row + "\"\n};\n";
    Load load(kXpm, Text(many));
    ASSERT_EQ(load.result, RCOK);
    // Indices 255 and 256 sit on either side of the byte boundary of the colour number.
    for (int i : {0, 1, 255, 256, 299}) EXPECT_EQ(load.At(i, 0), Rgb(i & 0xFF, i >> 8, 7)) << i;

    // Three-character codes: a later line of a code wins, a code no line gives and the
    // missing codes of a short line take the first colour.
    const std::string longer =
        "/* XPM */\n\"4 2 3 3\",\n\"  . c #0000FF\",\n\"ab  c #00FF00\",\n\"ab  c #FF0000\",\n"
        "\"ab   . zzab \",\n\"ab \"\n};\n";
    Load three(kXpm, Text(longer));
    ASSERT_EQ(three.result, RCOK);
    // Three-character groups of row 0: "ab " red (its later line wins), "  ." blue, " zz" defined
    // by no line so blue, "ab " red; row 1 has one code, so x 1 falls back to blue.
    EXPECT_EQ(three.At(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(three.At(1, 0), Rgb(0, 0, 255));
    EXPECT_EQ(three.At(2, 0), Rgb(0, 0, 255));
    EXPECT_EQ(three.At(3, 0), Rgb(255, 0, 0));
    EXPECT_EQ(three.At(0, 1), Rgb(255, 0, 0));
    EXPECT_EQ(three.At(1, 1), Rgb(0, 0, 255));
}

TEST(QimgXpm, HeaderLiesGiveACode) {
    struct Case {
        std::string file;
        ResultCode expected;
    };
    // Missing marker or quoted line, a zero width or colour count, a values line of two numbers,
    // and colour counts the colour lines fall short of are BADI; nine characters a code is NSUP; a
    // size too large to allocate is OMEM.
    const Case cases[] = {
        {"static char *x[] = {\n\"2 1 2 1\",\n", BADI},
        {"/* XPM */\nno quoted line\n", BADI},
        {"/* XPM */\n\"0 1 2 1\",\n", BADI},
        {"/* XPM */\n\"2 1 0 1\",\n", BADI},
        {"/* XPM */\n\"2 1\",\n", BADI},
        {"/* XPM */\n\"2 1 2 1\",\n\"a c #000000\",\n", BADI},
        {"/* XPM */\n\"2 1 300 2\",\n", BADI},
        {"/* XPM */\n\"2 1 4000000000 2\",\n\"aa c #000000\",\n", BADI},
        {"/* XPM */\n\"2 1 2 9\",\n\"aaaaaaaaa c #000000\",\n\"bbbbbbbbb c #000000\",\n", NSUP},
        {"/* XPM */\n\"4000000000 4000000000 1 1\",\n\"a c #000000\",\n", OMEM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Load load(kXpm, Text(c.file));
        EXPECT_EQ(load.result, c.expected);
    }
}

// A GEM IMG header: planes, pattern length, width and height.
std::vector<std::uint8_t> GemHeader(int planes, int patternLength, int width, int height) {
    // Eight big-endian words: version 1, header length 8 words (16 bytes), planes, pattern length,
    // two fixed words, width and height; width and height keep only their low 16 bits.
    return {0, 1, 0, 8, 0, static_cast<std::uint8_t>(planes), 0, static_cast<std::uint8_t>(patternLength),
            0, 0x55, 0, 0x55, static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
}

// The first vector is taken by value, so the arguments stay unchanged and the result is a new
// vector.
std::vector<std::uint8_t> Join(std::vector<std::uint8_t> bytes, const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

TEST(QimgGem, SolidRunsAndVerticalReplication) {
    // 16 x 4, one plane: a replicated line of 8 black, 8 white, then a pattern line.
    const std::vector<std::uint8_t> gem = Join(GemHeader(1, 1, 16, 4),
                                               {0x00, 0x00, 0xFF, 0x03, 0x81, 0x01, 0x00, 0x02, 0x0F});
    Load load(kGem, gem);
    ASSERT_EQ(load.result, RCOK);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(load.At(0, y), kBlack);
        EXPECT_EQ(load.At(7, y), kBlack);
        EXPECT_EQ(load.At(8, y), kWhite);
        EXPECT_EQ(load.At(15, y), kWhite);
    }
    EXPECT_EQ(load.At(3, 3), kWhite);
    EXPECT_EQ(load.At(4, 3), kBlack);
    EXPECT_EQ(load.At(15, 3), kBlack);
}

TEST(QimgGem, FourAndEightPlaneColours) {
    // 8 x 1, four planes of one byte each, literal: pixel 0 has value 1 + 2 = 3
    // (yellow), pixel 7 value 15 (black), the others 0 (white).
    const std::vector<std::uint8_t> four =
        Join(GemHeader(4, 1, 8, 1), {0x80, 4, 0x81, 0x81, 0x01, 0x01});
    // The literal 80 04 gives one byte to each plane in plane order; bit 7 is pixel 0, and plane 0
    // is the lowest bit of the value, so pixel 0 gets planes 0 and 1.
    Load load(kGem, four);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(255, 255, 0));
    EXPECT_EQ(load.At(1, 0), kWhite);
    EXPECT_EQ(load.At(7, 0), kBlack);
    // Eight planes: value 1 reversed is 128, grey 127; value 0 is 255.
    const std::vector<std::uint8_t> eight =
        Join(GemHeader(8, 1, 8, 1), {0x80, 8, 0x80, 0, 0, 0, 0, 0, 0, 0});
    Load grey(kGem, eight);
    ASSERT_EQ(grey.result, RCOK);
    EXPECT_EQ(grey.At(0, 0), Rgb(127, 127, 127));
    EXPECT_EQ(grey.At(1, 0), Rgb(255, 255, 255));
}

TEST(QimgGem, HeaderLiesGiveACodeOrAPartialPicture) {
    std::vector<std::uint8_t> version2 = GemHeader(1, 1, 8, 1);
    // Byte 1 is the low byte of the version word.
    version2[1] = 2;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ResultCode expected;
    };
    // Data that ends early, or a pattern or literal running past it, still loads; only the header
    // cases give a code.
    const Case cases[] = {
        {"short header", {0, 1, 0, 8, 0, 1}, BADI},
        {"version 2", version2, BADI},
        {"two planes", GemHeader(2, 1, 8, 1), NSUP},
        {"no data", GemHeader(1, 1, 8, 4), RCOK},
        {"pattern past the data", Join(GemHeader(1, 200, 8, 4), {0x00, 0xFF, 1, 2}), RCOK},
        {"long literal", Join(GemHeader(1, 1, 8, 2), {0x80, 0xFF, 0xFF}), RCOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load load(kGem, c.bytes);
        EXPECT_EQ(load.result, c.expected);
        if (c.expected == RCOK) {
            // The last row is never reached, so it keeps the zero of the allocated block.
            EXPECT_EQ(load.At(0, load.Page().height - 1), Rgb(0, 0, 0, 0));
        }
    }
}

TEST(QimgGem, HeaderLongerThanTheFileLeavesTheRowsAsAllocated) {
    // The header claims 400 bytes; the solid runs behind its 16 bytes are no line data.
    std::vector<std::uint8_t> gem = Join(GemHeader(1, 1, 16, 2), {0x82, 0x82, 0x82, 0x82});
    // Byte 3 is the low byte of the header-length word, counted in words.
    gem[3] = 200;
    Load load(kGem, gem);
    ASSERT_EQ(load.result, RCOK);
    for (int y = 0; y < 2; ++y)
        for (int x : {0, 15}) EXPECT_EQ(load.At(x, y), Rgb(0, 0, 0, 0)) << x << "," << y;
}

// An IFF file: the form type, a BMHD and the chunks that follow.
std::vector<std::uint8_t> IffFile(const char* formType, int width, int height, int planes,
                                  int compression, const std::vector<std::uint8_t>& chunks) {
    // The FORM length is left 0, and the loads below still expect success with it.
    std::vector<std::uint8_t> bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    bytes.insert(bytes.end(), formType, formType + 4);
    // A 20-byte BMHD: width, height, a zero origin, planes, no masking, compression, a pad byte,
    // transparent colour 0, aspect 1:1 and a zero page size, all big-endian.
    const std::vector<std::uint8_t> bmhd = {
        'B', 'M', 'H', 'D', 0, 0, 0, 20, static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
        static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height), 0, 0, 0, 0,
        static_cast<std::uint8_t>(planes), 0, static_cast<std::uint8_t>(compression), 0, 0, 0, 1, 1, 0, 0, 0, 0};
    return Join(Join(bytes, bmhd), chunks);
}

TEST(QimgIff, IlbmWithoutCmapUsesTheGreyRamp) {
    // 3 x 1, one plane: bits 1, 0, 1.
    Load load(kIff, IffFile("ILBM", 3, 1, 1, 0, {'B', 'O', 'D', 'Y', 0, 0, 0, 2, 0xA0, 0x00}));
    // The 3-bit row is padded to a 16-bit word, hence the 2-byte BODY; A0 is 1010 0000. Without a
    // CMAP, value 1 is expected as grey 128 and value 0 as black.
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(128, 128, 128));
    EXPECT_EQ(load.At(1, 0), Rgb(0, 0, 0));
}

TEST(QimgIff, ByteRun1NoOpAndOddChunksBeforeTheBody) {
    // PBM 4 x 2 with a 5-byte annotation (and its pad byte), a CMAP of 3 colours (9
    // bytes and a pad byte), and a body of runs with 0x80 between them.
    const std::vector<std::uint8_t> chunks = {
        'A', 'N', 'N', 'O', 0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o', 0,
        'C', 'M', 'A', 'P', 0, 0, 0, 9, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0,
        'B', 'O', 'D', 'Y', 0, 0, 0, 9, 0xFD, 1, 0x80, 0x80, 0x03, 2, 0, 1, 2, 0x80};
    // ByteRun1 trace: FD (-3) repeats 1 four times, so row 0 is green; each 80 is a no-op; 03
    // copies the four bytes 2 0 1 2, giving blue, red, green, blue. PBM form: one byte a pixel,
    // indexing the CMAP red, green, blue.
    Load load(kIff, IffFile("PBM ", 4, 2, 8, 1, chunks));
    ASSERT_EQ(load.result, RCOK);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(load.At(x, 0), Rgb(0, 255, 0)) << x;
    EXPECT_EQ(load.At(0, 1), Rgb(0, 0, 255));
    EXPECT_EQ(load.At(1, 1), Rgb(255, 0, 0));
    EXPECT_EQ(load.At(3, 1), Rgb(0, 0, 255));
}

TEST(QimgIff, TrueColourPlanes) {
    // 1 x 1, 24 planes of 2 bytes each: red 0x81 (planes 0 and 7), blue 0x01 (plane 16).
    std::vector<std::uint8_t> body = {'B', 'O', 'D', 'Y', 0, 0, 0, 48};
    for (int k = 0; k < 24; ++k) {
        // Each plane row is one byte holding the pixel's bit at the top and a pad byte; planes 0
        // to 7 are red, 8 to 15 green, 16 to 23 blue, plane k giving bit k mod 8.
        body.push_back(k == 0 || k == 7 || k == 16 ? 0x80 : 0x00);
        body.push_back(0);
    }
    Load load(kIff, IffFile("ILBM", 1, 1, 24, 0, body));
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(0, 0), Rgb(0x81, 0, 0x01));
}

TEST(QimgIff, HeaderLiesGiveACode) {
    // A BODY of length 0, so these cases exercise the header and the chunk walk.
    const std::vector<std::uint8_t> body = {'B', 'O', 'D', 'Y', 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ResultCode expected;
    };
    // A LIST form, the ACBM form type, a missing BODY, a chunk length past the end and a zero
    // width are BADI; 12 and 32 planes are NSUP; an empty BODY for 200 x 200 still loads.
    const Case cases[] = {
        {"not a FORM", {'L', 'I', 'S', 'T', 0, 0, 0, 4, 'I', 'L', 'B', 'M'}, BADI},
        {"form type ACBM", IffFile("ACBM", 2, 2, 1, 0, body), BADI},
        {"no body", IffFile("ILBM", 2, 2, 1, 0, {}), BADI},
        {"chunk past the end", IffFile("ILBM", 2, 2, 1, 0, {'A', 'N', 'N', 'O', 0x7F, 0, 0, 0, 1}), BADI},
        {"12 planes", IffFile("ILBM", 2, 2, 12, 0, body), NSUP},
        {"32 planes", IffFile("ILBM", 2, 2, 32, 1, body), NSUP},
        {"width 0", IffFile("ILBM", 0, 2, 1, 0, body), BADI},
        {"empty body", IffFile("ILBM", 200, 200, 8, 1, body), RCOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load load(kIff, c.bytes);
        EXPECT_EQ(load.result, c.expected);
    }
}

// A fresh TempDrive for each test; files are written at HostPath and loaded through WindowsPath of
// the same name, as the converter names them.
class QimgTextPlanarFiles : public ::testing::Test {
  protected:
    TempDrive drive;
};

TEST_F(QimgTextPlanarFiles, NetpbmAndImageMagickWritersAgreeWithTheirReaders) {
    // Widths 61, 45 and 33 are not multiples of 8, so rows end in partial bytes and padding.
    const RgbPicture colour = TestPicture(61, 37);
    const RgbPicture mono = MonoPicture(45, 13);
    const RgbPicture few = FewColourPicture(33, 17);
    const RgbPicture grey = GreyPicture(40, 21);
    // More colours than two characters a pixel can tell apart.
    const RgbPicture photo = TestPicture(160, 120);
    struct Case {
        const char* name;
        const RgbPicture& picture;
        std::string writer;
        std::vector<std::string> options;
        std::int32_t id;
        std::string reader;  // netpbm reader, or "magick"
    };
    // -x10 writes the X10 form of 16-bit values, -hexonly keeps ppmtoxpm to hex colours,
    // -nocompress leaves the IFF body unpacked and -24force writes 24 planes.
    const Case cases[] = {
        {"m.xbm", mono, "pbmtoxbm", {}, kXbm, "xbmtopbm"},
        {"m10.xbm", mono, "pbmtoxbm", {"-x10"}, kXbm, "xbmtopbm"},
        {"mm.xbm", mono, "convert", {"xbm:"}, kXbm, "magick"},
        {"f.xpm", few, "ppmtoxpm", {"-hexonly"}, kXpm, "xpmtoppm"},
        {"fm.xpm", few, "convert", {"xpm:"}, kXpm, "magick"},
        {"c.xpm", colour, "ppmtoxpm", {"-hexonly"}, kXpm, "xpmtoppm"},
        {"p.xpm", photo, "ppmtoxpm", {"-hexonly"}, kXpm, "xpmtoppm"},
        {"m.img", mono, "pbmtogem", {}, kGem, "gemtopnm"},
        {"f.iff", few, "ppmtoilbm", {}, kIff, "ilbmtoppm"},
        {"fn.iff", few, "ppmtoilbm", {"-nocompress"}, kIff, "ilbmtoppm"},
        {"g.iff", grey, "ppmtoilbm", {}, kIff, "ilbmtoppm"},
        {"m.iff", mono, "ppmtoilbm", {}, kIff, "ilbmtoppm"},
        {"c.iff", colour, "ppmtoilbm", {"-24force"}, kIff, "ilbmtoppm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = drive.HostPath(c.name);
        // Each file is checked twice: against the independent reader, and against the source
        // picture, which the writer must keep pixel for pixel.
        ASSERT_TRUE(WriteWith(c.writer, c.options, c.picture, path));
        RgbPicture theirs;
        ASSERT_TRUE(c.reader == "magick" ? testing::DecodeWithMagick(path, theirs)
                                         : DecodeWithNetpbm(c.reader, path, theirs));
        // Loaded from the file by its Windows path, unlike the memory loads above.
        Load load(c.id, TempDrive::WindowsPath(c.name));
        ASSERT_EQ(load.result, RCOK);
        EXPECT_TRUE(SamePicture(load, theirs));
        EXPECT_TRUE(SamePicture(load, c.picture));
    }
}

TEST_F(QimgTextPlanarFiles, ColourNamesAgreeWithTheIndependentReaders) {
    // ppmtoxpm names these colours (the greys Gray1 to Gray99); xpmtoppm reads them back.
    const std::uint8_t colours[][3] = {
        {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
        {255, 255, 0},   {0, 255, 255},   {3, 3, 3},       {18, 18, 18},    {26, 26, 26},
        {77, 77, 77},    {125, 125, 125}, {127, 127, 127}, {179, 179, 179}, {229, 229, 229},
        {252, 252, 252},
    };
    // Two rows, each holding the sixteen colours in order, so the width equals the colour count.
    RgbPicture named;
    named.width = 16;
    named.height = 2;
    for (int y = 0; y < named.height; ++y)
        for (const auto& colour : colours) named.rgb.insert(named.rgb.end(), colour, colour + 3);
    ASSERT_TRUE(WriteWith("ppmtoxpm", {}, named, drive.HostPath("n.xpm")));
    const std::vector<std::uint8_t> bytes = testing::ReadBytes(drive.HostPath("n.xpm"));
    const std::string text(bytes.begin(), bytes.end());
    // The quote after Gray1 keeps it from matching inside Gray10 to Gray19.
    for (const char* name : {"Cyan", "Yellow", "Green", "Gray1\"", "Gray49", "Gray90"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    RgbPicture theirs;
    ASSERT_TRUE(DecodeWithNetpbm("xpmtoppm", drive.HostPath("n.xpm"), theirs));
    Load load(kXpm, TempDrive::WindowsPath("n.xpm"));
    ASSERT_EQ(load.result, RCOK);
    EXPECT_TRUE(SamePicture(load, theirs));
    EXPECT_TRUE(SamePicture(load, named));

    // Grey without a number is the X11 grey, as ImageMagick reads it (netpbm's colour
    // list gives it another value).
    const std::string greys =
        "/* XPM */\nstatic char *g[] = {\n\"5 1 5 1\",\n\"a c Gray\",\n\"b c grey\",\n"
        "\"c c gray50\",\n\"d c Magenta\",\n\"e c grey7\",\n\"abcde\"\n};\n";
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("g.xpm"), Text(greys)));
    ASSERT_TRUE(testing::DecodeWithMagick(drive.HostPath("g.xpm"), theirs));
    Load greyLoad(kXpm, TempDrive::WindowsPath("g.xpm"));
    ASSERT_EQ(greyLoad.result, RCOK);
    EXPECT_TRUE(SamePicture(greyLoad, theirs));
    EXPECT_EQ(greyLoad.At(0, 0), Rgb(190, 190, 190));
}

}  // namespace
}  // namespace glib::qimg_test
