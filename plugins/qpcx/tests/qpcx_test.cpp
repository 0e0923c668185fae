// The PCX library through dlopen of the built qpcx.so: the plane layouts ImageMagick and
// netpbm write against ImageMagick's decoding, DCX pages, resolution, damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

constexpr std::int32_t kPcx = 0x08, kDcx = 0x10000009;

class QpcxTest : public plugin_test::LibraryTest {
  protected:
    QpcxTest() : LibraryTest("qpcx") {}
};

// Compares the registered entries with the library's built-in table.
TEST_F(QpcxTest, RegistersItsFormatsAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

// netpbm reads a monochrome picture's colours from the header as we do; ImageMagick reads
// set bits as black whatever the header says.
TEST_F(QpcxTest, ReadsThePlaneLayoutsImageMagickAndNetpbmWrite) {
    // 16, 4, 2 and 200 colours lead ppmtopcx to the layouts the cases name: four 1-bit planes or
    // one packed 4-bit plane, one 2-bit plane, 1 bit, and 8 bits.
    Magick("colours16.ppm", {"-colors", "16"});
    Magick("colours4.ppm", {"-colors", "4"});
    Magick("colours2.ppm", {"-colors", "2"});
    Magick("colours200.ppm", {"-colors", "200"});
    struct Case {
        const char* name;
        std::string program;                 // "convert" or ppmtopcx
        std::vector<std::string> arguments;  // ImageMagick's end with the output coder
        int pageBits;
    };
    const std::string truecolour = HostPath("colours16.ppm");
    Magick("reference.ppm", {});
    const std::string reference = HostPath("reference.ppm");
    const Case cases[] = {
        {"three planes of 8 bits", "convert", {reference, "pcx:"}, 24},
        {"8 bits and the palette behind", "convert", {reference, "-colors", "200", "-type", "Palette", "pcx:"}, 8},
        {"netpbm four planes of 1 bit", "ppmtopcx", {HostPath("colours16.ppm")}, 4},
        {"netpbm one plane of 4 bits", "ppmtopcx", {"-packed", HostPath("colours16.ppm")}, 4},
        {"netpbm one plane of 2 bits", "ppmtopcx", {"-packed", HostPath("colours4.ppm")}, 4},
        {"netpbm two colours", "ppmtopcx", {HostPath("colours2.ppm")}, 1},
        {"netpbm 8 bits", "ppmtopcx", {"-8bit", HostPath("colours200.ppm")}, 8},
        {"netpbm 24 bits", "ppmtopcx", {"-24bit", truecolour}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named by its index: layout-0.pcx, layout-1.pcx and so on.
        const std::string file = "layout-" + std::to_string(&c - cases) + ".pcx";
        const std::string host = HostPath(file);
        ASSERT_TRUE(plugin_test::WriteWith(c.program, c.arguments, host));
        LoadCall load(library_, WindowsPath(file), kPcx);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        // pcxtoppm is the reference because, like this reader, it takes monochrome colours from
        // the header.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), plugin_test::DecodeWithNetpbm("pcxtoppm", host), 37, 0));
        QueryCall query(library_, WindowsPath(file), kPcx);
        ASSERT_EQ(query.result, glib::RCOK);
        // Pictures that Magick makes without resizing are 37 × 23, which is also why the DCX first
        // page is 37 wide.
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_STREQ(query.info->formatName, "PCX - ZSoft Paintbrush");
    }
}

// Three pages that differ in size, colour count and colour space, so each page range must be cut
// correctly.
TEST_F(QpcxTest, EveryPictureOfADcxFileIsAPage) {
    Magick("one.png", {});
    Magick("two.png", {"-resize", "20x30!", "-colors", "100", "-type", "Palette"});
    Magick("three.png", {"-resize", "11x7!", "-colors", "12", "-colorspace", "Gray"});
    ASSERT_TRUE(glib::testing::Convert({HostPath("one.png"), HostPath("two.png"), HostPath("three.png"),
                                        "dcx:" + HostPath("pages.dcx")}));
    LoadCall load(library_, WindowsPath("pages.dcx"), kDcx);
    ASSERT_EQ(load.result, glib::RCOK);
    ASSERT_EQ(load.exchange.pages.size(), 3u);
    const char* names[] = {"one.png", "two.png", "three.png"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // Each page is compared with ImageMagick's decoding of the picture it was made from.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page(i)),
                                            plugin_test::DecodeRgbaWithMagick(HostPath(names[i])),
                                            load.Page(i).width, 0));
    }
    EXPECT_EQ(load.Page(1).width, 20);
    EXPECT_EQ(load.Page(2).height, 7);
    QueryCall query(library_, WindowsPath("pages.dcx"), kDcx);
    ASSERT_EQ(query.result, glib::RCOK);
    // The width is the first page's; the page count comes from the table.
    EXPECT_EQ(query.info->pageCount, 3u);
    EXPECT_EQ(query.info->width, 37u);
}

TEST_F(QpcxTest, ResolutionComesFromTheHeader) {
    // The density should reach header bytes 12–15 as 300 and 150.
    Magick("dense.pcx", {"-units", "PixelsPerInch", "-density", "300x150"});
    LoadCall load(library_, WindowsPath("dense.pcx"), kPcx);
    ASSERT_EQ(load.result, glib::RCOK);
    EXPECT_EQ(load.Page().dpiX, 300.0);
    EXPECT_EQ(load.Page().dpiY, 150.0);
}

TEST_F(QpcxTest, BadFilesGiveBadImage) {
    const std::vector<std::uint8_t> good = glib::testing::ReadBytes(Magick("good.pcx", {}));
    auto patched = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> file = good;
        file[at] = value;
        return file;
    };
    // Keeps only the first keep bytes of the good file.
    auto cut = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    std::vector<std::uint8_t> huge = good;
    // Sets the right and bottom edges to 65535.
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // 65535 x 65535 in a small file
    // bytesPerLine 65535 gets past the line-width test, so the data-size test in DecodePicture is
    // the one that has to refuse the picture.
    huge[66] = huge[67] = 0xFF;
    // The magic, then a first offset of 65536, past the end of this 12-byte file.
    std::vector<std::uint8_t> dcxPastEnd{0xB1, 0x68, 0xDE, 0x3A, 0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0};
    ExpectBadImage(kPcx, {
        {"runs cut short", cut(good.size() / 2)},
        {"header cut short", cut(100)},
        {"not PCX", patched(0, 0x0B)},
        {"unknown encoding", patched(2, 7)},
        {"unknown plane layout", patched(65, 2)},
        {"lines shorter than the width", patched(66, 1)},
        {"right edge before the left", patched(4, 0xFF)},
        {"a huge picture in a small file", huge},
        {"empty", {}},
    });
    ExpectBadImage(kDcx, {
        {"page offset past the end", dcxPastEnd},
        {"no pages", {0xB1, 0x68, 0xDE, 0x3A, 0, 0, 0, 0}},
    });
    // 60 bytes is less than the 128-byte header.
    ExpectBadHeaderRecord(kPcx, cut(60));
}

TEST_F(QpcxTest, DamagedFilesGiveACode) {
    std::vector<std::vector<std::uint8_t>> originals;
    // A colour picture, a 20-colour palette picture and a monochrome picture, so damaged copies go
    // through several decoding paths.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-resize", "9x5!"}, {"-resize", "9x5!", "-colors", "20", "-type", "Palette"},
          {"-resize", "9x5!", "-monochrome"}})
        originals.push_back(glib::testing::ReadBytes(Magick("damaged.pcx", arguments)));
    // 200 damaged copies of each original, from seed 8; every one must return a result code.
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kPcx, originals,
                                              {.seed = 8, .copiesOfEach = 200}, true);
}

}  // namespace
