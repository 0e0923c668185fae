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

const plugin_test::BoundLibrary& Qpcx() {
    static const plugin_test::BoundLibrary library("qpcx");
    return library;
}

class QpcxTest : public plugin_test::LibraryTest {
  protected:
    QpcxTest() : LibraryTest(Qpcx()) {}
};

TEST_F(QpcxTest, RegistersItsFormatsAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(Qpcx(), "qpcx");
}

// netpbm reads a monochrome picture's colours from the header as we do; ImageMagick reads
// set bits as black whatever the header says.
TEST_F(QpcxTest, ReadsThePlaneLayoutsImageMagickAndNetpbmWrite) {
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
        const std::string file = "layout-" + std::to_string(&c - cases) + ".pcx";
        const std::string host = HostPath(file);
        if (c.program == "convert") {
            std::vector<std::string> arguments = c.arguments;
            arguments.back() += host;
            ASSERT_TRUE(glib::testing::Convert(arguments));
        } else {
            ASSERT_TRUE(plugin_test::RunToFile(c.program, c.arguments, host));
        }
        LoadCall load(Qpcx(), WindowsPath(file), kPcx);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), plugin_test::DecodeWithNetpbm("pcxtoppm", host), 37, 0));
        QueryCall query(Qpcx(), WindowsPath(file), kPcx);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_STREQ(query.info->formatName, "PCX - ZSoft Paintbrush");
    }
}

TEST_F(QpcxTest, EveryPictureOfADcxFileIsAPage) {
    Magick("one.png", {});
    Magick("two.png", {"-resize", "20x30!", "-colors", "100", "-type", "Palette"});
    Magick("three.png", {"-resize", "11x7!", "-colors", "12", "-colorspace", "Gray"});
    ASSERT_TRUE(glib::testing::Convert({HostPath("one.png"), HostPath("two.png"), HostPath("three.png"),
                                        "dcx:" + HostPath("pages.dcx")}));
    LoadCall load(Qpcx(), WindowsPath("pages.dcx"), kDcx);
    ASSERT_EQ(load.result, glib::RCOK);
    ASSERT_EQ(load.exchange.pages.size(), 3u);
    const char* names[] = {"one.png", "two.png", "three.png"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page(i)),
                                            plugin_test::DecodeRgbaWithMagick(HostPath(names[i])),
                                            load.Page(i).width, 0));
    }
    EXPECT_EQ(load.Page(1).width, 20);
    EXPECT_EQ(load.Page(2).height, 7);
    QueryCall query(Qpcx(), WindowsPath("pages.dcx"), kDcx);
    ASSERT_EQ(query.result, glib::RCOK);
    EXPECT_EQ(query.info->pageCount, 3u);
    EXPECT_EQ(query.info->width, 37u);
}

TEST_F(QpcxTest, ResolutionComesFromTheHeader) {
    Magick("dense.pcx", {"-units", "PixelsPerInch", "-density", "300x150"});
    LoadCall load(Qpcx(), WindowsPath("dense.pcx"), kPcx);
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
    auto cut = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    std::vector<std::uint8_t> huge = good;
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;  // 65535 x 65535 in a small file
    huge[66] = huge[67] = 0xFF;
    std::vector<std::uint8_t> dcxPastEnd{0xB1, 0x68, 0xDE, 0x3A, 0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0};
    struct Case { const char* name; std::vector<std::uint8_t> file; std::int32_t formatId; };
    const Case cases[] = {
        {"runs cut short", cut(good.size() / 2), kPcx},
        {"header cut short", cut(100), kPcx},
        {"not PCX", patched(0, 0x0B), kPcx},
        {"unknown encoding", patched(2, 7), kPcx},
        {"unknown plane layout", patched(65, 2), kPcx},
        {"lines shorter than the width", patched(66, 1), kPcx},
        {"right edge before the left", patched(4, 0xFF), kPcx},
        {"a huge picture in a small file", huge, kPcx},
        {"page offset past the end", dcxPastEnd, kDcx},
        {"no pages", {0xB1, 0x68, 0xDE, 0x3A, 0, 0, 0, 0}, kDcx},
        {"empty", {}, kPcx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(Qpcx(), Write("bad.pcx", c.file), c.formatId);
        EXPECT_EQ(load.result, glib::BADI);
        EXPECT_EQ(load.exchange.pages.size(), 0u);
    }
    QueryCall query(Qpcx(), Write("bad-header.pcx", cut(60)), kPcx);
    EXPECT_EQ(query.result, glib::BADI);
    ASSERT_NE(query.info, nullptr);
    EXPECT_EQ(query.info->width, 0u);
}

TEST_F(QpcxTest, DamagedFilesGiveACode) {
    std::vector<std::vector<std::uint8_t>> originals;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-resize", "9x5!"}, {"-resize", "9x5!", "-colors", "20", "-type", "Palette"},
          {"-resize", "9x5!", "-monochrome"}})
        originals.push_back(glib::testing::ReadBytes(Magick("damaged.pcx", arguments)));
    std::uint32_t random = 8;
    auto next = [&random] { return random = random * 1103515245u + 12345u; };
    int loaded = 0, refused = 0;
    for (const auto& original : originals)
        for (int i = 0; i < 200; ++i) {
            std::vector<std::uint8_t> file = original;
            for (int hits = 1 + next() % 3; hits > 0; --hits)
                file[next() % file.size()] = static_cast<std::uint8_t>(next() >> 16);
            if (next() % 3 == 0) file.resize(1 + next() % file.size());
            LoadCall load(Qpcx(), "", kPcx, &file);
            ASSERT_TRUE(load.result == glib::RCOK || load.result == glib::BADI || load.result == glib::OMEM)
                << std::hex << load.result;
            ASSERT_EQ(load.exchange.pages.size(), load.result == glib::RCOK ? 1u : 0u);
            (load.result == glib::RCOK ? loaded : refused) += 1;
        }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
