// The JPEG library through dlopen of the built qjpg.so: the JPEG files ImageMagick writes
// against ImageMagick's own decoding, page depths, resolutions, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;
using plugin_test::LoadCall;
using plugin_test::QueryCall;

constexpr std::int32_t kJpeg = 0x00000004;

class QjpgTest : public plugin_test::LibraryTest {
  protected:
    QjpgTest() : LibraryTest("qjpg") {}

    std::vector<std::uint8_t> Bytes(const std::string& hostPath) {
        return glib::testing::ReadBytes(hostPath);
    }
};

TEST_F(QjpgTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

TEST_F(QjpgTest, DecodesTheVariantsImageMagickWritesAsImageMagickDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int pageBits;
        int tolerance;  // CMYK goes back to RGB by our rule, not ImageMagick's
    };
    const Case cases[] = {
        {"baseline 4:2:0", {"-quality", "85", "-sampling-factor", "2x2"}, 24, 0},
        {"baseline 4:4:4", {"-quality", "95", "-sampling-factor", "1x1"}, 24, 0},
        {"progressive", {"-interlace", "Plane"}, 24, 0},
        {"restart markers", {"-define", "jpeg:restart-interval=1"}, 24, 0},
        {"greyscale", {"-colorspace", "Gray"}, 8, 0},
        {"progressive greyscale", {"-colorspace", "Gray", "-interlace", "Plane"}, 8, 0},
        {"CMYK", {"-colorspace", "CMYK"}, 24, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("variant-") + std::to_string(&c - cases) + ".jpg";
        const std::string host = Magick("jpg:" + file, c.arguments);
        const std::vector<RGB32> theirs = plugin_test::DecodeRgbaWithMagick(host);

        LoadCall load(library_, WindowsPath(file), kJpeg);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        EXPECT_EQ(load.Page().width, 37);
        EXPECT_EQ(load.Page().height, 23);
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), theirs, 37, c.tolerance));
        if (c.pageBits == 8) {
            for (int i = 0; i < 256; ++i) {
                const auto grey = static_cast<std::uint8_t>(i);
                ASSERT_EQ(load.Page().palette[i], (RGB32{grey, grey, grey, 255}));
            }
        }

        QueryCall query(library_, WindowsPath(file), kJpeg);
        ASSERT_EQ(query.result, glib::RCOK);
        EXPECT_EQ(query.info->width, 37u);
        EXPECT_EQ(query.info->height, 23u);
        EXPECT_EQ(query.info->bitsPerPixel, static_cast<std::uint32_t>(c.pageBits));
        EXPECT_EQ(query.info->pageCount, 1u);
        EXPECT_EQ(query.info->fileSize, Bytes(host).size());
        EXPECT_STREQ(query.info->formatName, "JPG - JPEG File Format");
        EXPECT_GT(query.info->fileTime, 0);
    }
}

// The file with its JFIF segment (right after the start marker) replaced by `segment`.
std::vector<std::uint8_t> WithFirstSegmentReplaced(std::vector<std::uint8_t> file,
                                                   const std::vector<std::uint8_t>& segment) {
    EXPECT_EQ(file[3], 0xE0);
    const std::size_t length = file[4] << 8 | file[5];
    file.erase(file.begin() + 2, file.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    return file;
}

TEST_F(QjpgTest, ResolutionComesFromJfifDensityOrExif) {
    struct Case { const char* name; std::vector<std::string> arguments; double dpiX, dpiY; };
    const Case cases[] = {
        {"dots per inch", {"-units", "PixelsPerInch", "-density", "300x150"}, 300.0, 150.0},
        {"dots per centimetre", {"-units", "PixelsPerCentimeter", "-density", "40"}, 101.6, 101.6},
        {"aspect ratio only", {"-units", "Undefined", "-density", "2x1"}, 72.0, 72.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("density-") + std::to_string(&c - cases) + ".jpg";
        Magick(file, c.arguments);
        LoadCall load(library_, WindowsPath(file), kJpeg);
        ASSERT_EQ(load.result, glib::RCOK);
        EXPECT_NEAR(load.Page().dpiX, c.dpiX, 0.01);
        EXPECT_NEAR(load.Page().dpiY, c.dpiY, 0.01);
        QueryCall query(library_, WindowsPath(file), kJpeg);
        EXPECT_NEAR(query.info->dpiX, c.dpiX, 0.01);
        EXPECT_NEAR(query.info->dpiY, c.dpiY, 0.01);
    }

    // A camera file: no JFIF segment, an EXIF one saying 180 by 180 dots per inch.
    const std::vector<std::uint8_t> exif{
        0xFF, 0xE1, 0, 54, 'E', 'x', 'i', 'f', 0, 0,
        'M', 'M', 0, 42, 0, 0, 0, 8,  // big-endian, directory at 8
        0, 2,                          // two entries
        0x01, 0x1A, 0, 5, 0, 0, 0, 1, 0, 0, 0, 38,
        0x01, 0x1B, 0, 5, 0, 0, 0, 1, 0, 0, 0, 38,
        0, 0, 0, 0,                    // no next directory
        0, 0, 0, 180, 0, 0, 0, 1};
    const std::vector<std::uint8_t> camera =
        WithFirstSegmentReplaced(Bytes(Magick("camera-source.jpg", {})), exif);
    LoadCall load(library_, "", kJpeg, &camera);
    ASSERT_EQ(load.result, glib::RCOK);
    EXPECT_DOUBLE_EQ(load.Page().dpiX, 180.0);
    EXPECT_DOUBLE_EQ(load.Page().dpiY, 180.0);
}

TEST_F(QjpgTest, BadFilesGiveBadImageWithoutPageOrConsoleText) {
    const std::vector<std::uint8_t> good = Bytes(Magick("good.jpg", {"-interlace", "Plane"}));
    const std::vector<std::uint8_t> goodBaseline = Bytes(Magick("baseline.jpg", {}));
    auto cut = [](std::vector<std::uint8_t> file, std::size_t keep) {
        file.resize(keep);
        return file;
    };
    auto scrambled = [](std::vector<std::uint8_t> file) {
        for (std::size_t at = file.size() / 2; at < file.size() - 2; at += 7) file[at] ^= 0x5A;
        return file;
    };
    ExpectBadImage(kJpeg, {
        {"progressive cut in half", cut(good, good.size() / 2)},
        {"baseline cut in half", cut(goodBaseline, goodBaseline.size() / 2)},
        {"baseline without its end marker", cut(goodBaseline, goodBaseline.size() - 2)},
        {"only the start marker", {0xFF, 0xD8, 0xFF}},
        {"not JPEG at all", {'G', 'I', 'F', '8', '9', 'a'}},
        {"scrambled entropy data", scrambled(goodBaseline)},
        {"empty", {}},
    });
    ExpectBadHeaderRecord(kJpeg, {0xFF, 0xD8, 0xFF, 0xC0, 0, 4});
}

// The offset of the frame header's height in a file.
std::size_t FrameHeaderSize(const std::vector<std::uint8_t>& file) {
    for (std::size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2)) return at + 5;
    return 0;
}

TEST_F(QjpgTest, ATinyFileDeclaringAHugePictureFailsCleanly) {
    for (const char* interlace : {"None", "Plane"}) {
        SCOPED_TRACE(interlace);
        std::vector<std::uint8_t> file = Bytes(Magick("huge.jpg", {"-interlace", interlace}));
        const std::size_t at = FrameHeaderSize(file);
        ASSERT_NE(at, 0u);
        for (int i = 0; i < 4; ++i) file[at + i] = 0xFF;  // 65535 x 65535
        LoadCall load(library_, "", kJpeg, &file);
        EXPECT_TRUE(load.result == glib::OMEM || load.result == glib::BADI) << std::hex << load.result;
        EXPECT_EQ(load.exchange.pages.size(), 0u);
    }
}

TEST_F(QjpgTest, DamagedFilesGiveACodeAndOnlySuccessGivesAPage) {
    const std::vector<std::uint8_t> original = Bytes(Magick("damaged.jpg", {"-quality", "50"}));
    plugin_test::ExpectDamagedCopiesGiveACode(
        library_, kJpeg, {original}, {.seed = 2024, .copiesOfEach = 300, .maxHits = 4}, true);
}

TEST_F(QjpgTest, AnswersMissingFilesAndForeignFormats) {
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.jpg"), kJpeg).result, glib::MISS);
    const std::string path = WindowsPath("a.jpg");
    Magick("a.jpg", {});
    EXPECT_EQ(LoadCall(library_, path, 0x20000010).result, glib::NSUP);
    QueryCall query(library_, path, 2);
    EXPECT_EQ(query.result, glib::NSUP);
    EXPECT_EQ(query.info, nullptr);
    const std::vector<std::uint8_t> memory = Bytes(HostPath("a.jpg"));
    LoadCall fromMemory(library_, WindowsPath("not-read.jpg"), kJpeg, &memory);
    EXPECT_EQ(fromMemory.result, glib::RCOK);
}

}  // namespace

namespace {

TEST_F(QjpgTest, PicmillWritesGreyJpegsAtEightBitsAndColourAtTwentyFour) {
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    const std::string grey = Magick("grey.jpg", {"-colorspace", "Gray"});
    const std::string colour = Magick("colour.jpg", {});
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\*.jpg", "d=c:\\out"}), 0);
    EXPECT_EQ(plugin_test::BmpBits(HostPath("out/grey.bmp")), 8);
    EXPECT_EQ(plugin_test::BmpBits(HostPath("out/colour.bmp")), 24);
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(HostPath("out/grey.bmp")),
                                        plugin_test::DecodeRgbaWithMagick(grey), 37, 0));
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(HostPath("out/colour.bmp")),
                                        plugin_test::DecodeRgbaWithMagick(colour), 37, 0));
}

}  // namespace
