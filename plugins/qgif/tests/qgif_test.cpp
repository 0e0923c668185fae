// The GIF library through dlopen of the built qgif.so: single pictures and animations
// ImageMagick writes, each frame against ImageMagick's composed frames, page depths,
// delays, transparency and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

// The format id that every load and query names; the foreign-format test passes 3 instead and
// expects NSUP.
constexpr std::int32_t kGif = 0x30000003;

class QgifTest : public plugin_test::LibraryTest {
  protected:
    // Each test runs against the library opened under the name "qgif".
    QgifTest() : LibraryTest("qgif") {}

    // An animation of five frames on a 37 x 23 screen: the reference picture, then
    // small frames at offsets disposed of in every way, one with transparent pixels.
    std::string Animation(const std::vector<std::string>& extra = {}) {
        // The reference picture is reduced to 64 colours and becomes the animation's first frame,
        // shown for 20 hundredths of a second.
        Magick("first.gif", {"-colors", "64"});
        std::vector<std::string> arguments{
            "-delay", "20", "-dispose", "None", HostPath("first.gif"),
            "-delay", "35", "-dispose", "Background", "-page", "+5+4", "-size", "10x8", "xc:red",
            "-dispose", "Previous", "-page", "+20+10", "-size", "12x6", "xc:blue",
            "-dispose", "None", "-page", "+2+2", "(", "-size", "6x6", "xc:none", "-fill", "yellow",
            "-draw", "rectangle 0,0 2,2", ")",
            "-dispose", "None", "-page", "+30+18", "-size", "9x9", "xc:lime"};
        // Extra options such as -interlace GIF go just before the output path, so they apply to
        // the whole written file.
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back(HostPath("animation.gif"));
        // A failed conversion is recorded, but the path is still returned, so later checks on the
        // file fail instead of the test stopping here.
        EXPECT_TRUE(glib::testing::Convert(arguments));
        return HostPath("animation.gif");
    }
};

// ImageMagick keeps the colour of transparent pixels; a page shows them as 0, 0, 0, 0.
std::vector<RGB32> TransparentAsZero(std::vector<RGB32> pixels) {
    for (RGB32& p : pixels)
        if (p.a == 0) p = RGB32{0, 0, 0, 0};
    return pixels;
}

TEST_F(QgifTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

// Each case is one frame that fills the screen and has no transparent colour, so both the facts
// and the load report 8 bits per pixel.
TEST_F(QgifTest, ASinglePaletteFrameIsAnEightBitPage) {
    struct Case { const char* name; std::string target; std::vector<std::string> arguments; };
    const Case cases[] = {
        {"GIF89a", "gif:single.gif", {"-colors", "200"}},
        {"GIF87a", "gif87:old.gif", {"-colors", "16"}},
        {"interlaced", "gif:interlaced.gif", {"-colors", "100", "-interlace", "GIF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string host = Magick(c.target, c.arguments);
        // Drops ImageMagick's format prefix, so "gif87:old.gif" is looked up as "old.gif".
        const std::string name = c.target.substr(c.target.find(':') + 1);
        LoadCall load(library_, WindowsPath(name), kGif);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, 8);
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                            plugin_test::DecodeRgbaWithMagick(host), 37, 0));
        QueryCall query(library_, WindowsPath(name), kGif);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, 8u);
        EXPECT_EQ(query.info->pageCount, 1u);
        EXPECT_STREQ(query.info->formatName, "GIF - Compuserve GIF");
    }
}

TEST_F(QgifTest, TransparentColourBecomesAlpha) {
    const std::string host = Magick("gif:clear.gif", {"-colors", "32"}, true);
    LoadCall load(library_, WindowsPath("clear.gif"), kGif);
    ASSERT_EQ(load.result, glib::RCOK);
    ASSERT_EQ(load.exchange.pages.size(), 1u);
    // One frame with a transparent colour still gives 32 bits, because alpha 0 cannot be held in
    // an 8-bit page.
    EXPECT_EQ(load.Page().bits, 32);
    const std::vector<RGB32> theirs = TransparentAsZero(plugin_test::DecodeRgbaWithMagick(host));
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), theirs, 37, 0, true));
    EXPECT_EQ(plugin_test::PagePixels(load.Page())[0].a, 0);  // alpha 0 at the left edge
    QueryCall query(library_, WindowsPath("clear.gif"), kGif);
    EXPECT_EQ(query.info->bitsPerPixel, 32u);
}

TEST_F(QgifTest, EveryFrameOfAnAnimationIsAPageAsAViewerShowsIt) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const std::string host =
            Animation(interlaced ? std::vector<std::string>{"-interlace", "GIF"} : std::vector<std::string>{});
        // With true, ImageMagick returns all composed frames one after another, each of
        // framePixels values; the size check below relies on this order.
        const std::vector<RGB32> theirs = TransparentAsZero(plugin_test::DecodeRgbaWithMagick(host, true));
        LoadCall load(library_, WindowsPath("animation.gif"), kGif);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 5u);
        const std::size_t framePixels = 37 * 23;
        ASSERT_EQ(theirs.size(), framePixels * 5);
        // A -delay stays in force for the frames after it, so the one 35 covers frames two to
        // five.
        const std::uint32_t delays[] = {20, 35, 35, 35, 35};
        for (std::uint32_t i = 0; i < 5; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            const auto& page = load.Page(i);
            EXPECT_EQ(page.bits, 32);
            EXPECT_EQ(page.width, 37);
            EXPECT_EQ(page.height, 23);
            EXPECT_EQ(page.delay, delays[i]);
            EXPECT_EQ(page.slideGroup, -1);
            const std::vector<RGB32> frame(theirs.begin() + framePixels * i,
                                           theirs.begin() + framePixels * (i + 1));
            EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(page), frame, 37, 0, true));
        }
        QueryCall query(library_, WindowsPath("animation.gif"), kGif);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->pageCount, 5u);
        // Five frames give 32 bits even though the first frame fills the screen.
        EXPECT_EQ(query.info->bitsPerPixel, 32u);
    }
}

TEST_F(QgifTest, BadFilesGiveBadImageWithoutConsoleText) {
    const std::vector<std::uint8_t> good = glib::testing::ReadBytes(Animation());
    auto cut = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    // The cuts end the data at different records: inside a frame's codes, just before the trailer
    // byte, or after the 13 bytes of signature and screen descriptor with no record at all.
    ExpectBadImage(kGif, {
        {"cut in the first frame", cut(good.size() / 3)},
        {"cut in the last frame", cut(good.size() - 10)},
        {"without the trailer", cut(good.size() - 1)},
        {"only the header", cut(13)},
        {"not GIF", {'G', 'I', 'F', '7', '7', 'a', 0, 0, 0, 0, 0, 0, 0}},
        {"empty", {}},
    });
    ExpectBadHeaderRecord(kGif, cut(20));
}

TEST_F(QgifTest, AHugeScreenOfSmallFramesFailsCleanly) {
    std::vector<std::uint8_t> file = glib::testing::ReadBytes(Animation());
    // Bytes 6 to 9 hold the screen's width and height, low byte first; the load is refused before
    // any page is made.
    file[6] = file[7] = file[8] = file[9] = 0xFF;  // a 65535 x 65535 screen
    LoadCall load(library_, "", kGif, &file);
    EXPECT_EQ(load.result, glib::OMEM);
    EXPECT_EQ(load.exchange.pages.size(), 0u);
    // 12288 x 12288 is 150,994,944 pixels, and five frames make 754,974,720, which the
    // frames-times-screen limit refuses as OMEM.
    file[6] = 0x00, file[7] = 0x30, file[8] = 0x00, file[9] = 0x30;  // 12288 x 12288, five frames
    EXPECT_EQ(LoadCall(library_, "", kGif, &file).result, glib::OMEM);
}

// A 548-byte file of one 24 x 8 frame on a 4193 x 14616 screen once made a page of 245 MB.
TEST_F(QgifTest, AFewBytesOnAHugeScreenGiveBadImage) {
    // 4193 x 14616 is 61,284,888 pixels, 245,139,552 bytes at 32 bits. It passes the size limit,
    // but 548 bytes at most 4096 pixels each back only 2,244,608 pixels, so the load gives BADI.
    const std::vector<std::uint8_t> file =
        glib::testing::ReadBytes(QGIF_REGRESSIONS "/oom-huge-screen-one-small-frame.gif");
    LoadCall load(library_, "", kGif, &file);
    EXPECT_EQ(load.result, glib::BADI);
    EXPECT_EQ(load.exchange.pages.size(), 0u);
    // Every file kept in the regressions folder must end with a result code.
    plugin_test::ExpectEveryInputGivesACode(library_, kGif, QGIF_REGRESSIONS);
}

TEST_F(QgifTest, DamagedFilesGiveACode) {
    const std::vector<std::uint8_t> original = glib::testing::ReadBytes(Animation());
    // The fixed seed makes the 300 damaged copies the same on every run.
    plugin_test::ExpectDamagedCopiesGiveACode(library_, kGif, {original},
                                              {.seed = 99, .copiesOfEach = 300}, false);
}

TEST_F(QgifTest, AnswersMissingFilesAndForeignFormats) {
    // A path with no file behind it gives MISS, not BADI.
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.gif"), kGif).result, glib::MISS);
    Magick("a.gif", {});
    EXPECT_EQ(LoadCall(library_, WindowsPath("a.gif"), 3).result, glib::NSUP);  // no property bits
}

}  // namespace

namespace {

TEST_F(QgifTest, PicmillWritesAPaletteGifAtEightBitsAndEveryFrameApartWithAlpha) {
    // The call fails if the folder is already there, so every file checked below comes from this
    // run.
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    const std::string single = Magick("gif:single.gif", {"-colors", "200"});
    // The single frame is an 8-bit page, so the BMP written from it is 8-bit too.
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\single.gif", "d=c:\\out"}), 0);
    EXPECT_EQ(plugin_test::BmpBits(HostPath("out/single.bmp")), 8);
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(HostPath("out/single.bmp")),
                                        plugin_test::DecodeRgbaWithMagick(single), 37, 0));

    // Composed frames carry alpha and are written with it.
    Animation();
    // With -sep each page is written as its own file, named with _p and a number from 1.
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\animation.gif", "d=c:\\out", "-sep"}), 0);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(plugin_test::BmpBits(HostPath("out/animation_p" + std::to_string(i) + ".bmp")), 32) << i;
    // A sixth file would mean a page beyond the five frames.
    EXPECT_FALSE(std::filesystem::exists(HostPath("out/animation_p6.bmp")));
}

}  // namespace
