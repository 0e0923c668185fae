// The JPEG library through dlopen of the built qjpg.so: the JPEG files ImageMagick writes
// against ImageMagick's own decoding, page depths, resolutions, EXIF orientations, files
// that end early, and damaged files.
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

// The format id that load and query calls pass for JPEG; the last test uses two other ids to check
// that they are refused.
constexpr std::int32_t kJpeg = 0x00000004;

class QjpgTest : public plugin_test::LibraryTest {
  protected:
    QjpgTest() : LibraryTest("qjpg") {}

    std::vector<std::uint8_t> Bytes(const std::string& hostPath) {
        return glib::testing::ReadBytes(hostPath);
    }

    // A photograph of 210 x 138 (ImageMagick's rose) written with the arguments.
    std::string Photo(const std::string& name, const std::vector<std::string>& arguments) {
        // The "!" makes ImageMagick resize the built-in rose to exactly 210 x 138, ignoring its
        // aspect ratio.
        std::vector<std::string> all{"rose:", "-resize", "210x138!"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // The "jpg:" prefix picks the JPEG writer whatever the file name says.
        all.push_back("jpg:" + HostPath(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // yields a string; the path comes back even when the conversion failed.
        EXPECT_TRUE(glib::testing::Convert(all));
        return HostPath(name);
    }
};

// ImageMagick's decoding of a file turned upright by its orientation tag, as 32-bit pixels,
// and the width it has then.
std::vector<RGB32> UprightWithMagick(const std::string& hostPath, int& width) {
    // One ImageMagick run writes both the width after -auto-orient, through the %w format into an
    // info: file, and the raw 8-bit RGBA pixels.
    const std::string raw = hostPath + ".upright.rgba";
    const std::string size = hostPath + ".upright.txt";
    std::vector<RGB32> pixels;
    if (!glib::testing::Convert({"-quiet", hostPath, "-auto-orient", "-format", "%w", "-write", "info:" + size,
                                 "-depth", "8", "rgba:" + raw}))
        return pixels;
    const std::vector<std::uint8_t> text = glib::testing::ReadBytes(size);
    width = std::stoi(std::string(text.begin(), text.end()));
    const std::vector<std::uint8_t> bytes = glib::testing::ReadBytes(raw);
    // The raw bytes come as red, green, blue, alpha and are handed to RGB32 as bytes 2, 1, 0, 3; a
    // partial last pixel is dropped.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back(RGB32{bytes[i + 2], bytes[i + 1], bytes[i], bytes[i + 3]});
    return pixels;
}

TEST_F(QjpgTest, RegistersItsFormatAsTheTableLists) {
    plugin_test::ExpectEntriesAsBuiltInTable(library_, name_);
}

TEST_F(QjpgTest, DecodesTheVariantsImageMagickWritesAsImageMagickDoes) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int pageBits;
        // CMYK is allowed a difference of 2 because CmykRowToBgr rounds c·k/255 in its own way.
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
        // The case's index, taken by pointer difference, gives each case a file of its own.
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
        // An 8-bit page must carry the identity grey palette, entry i being (i, i, i) with alpha
        // 255.
        if (c.pageBits == 8) {
            for (int i = 0; i < 256; ++i) {
                const auto grey = static_cast<std::uint8_t>(i);
                ASSERT_EQ(load.Page().palette[i], (RGB32{grey, grey, grey, 255}));
            }
        }

        // The query reads only the headers, yet must agree with the load on size and depth, and
        // also report the file's size on the host, the format name and a positive file time.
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
    // The first segment behind the start marker (bytes 0 and 1) must be APP0.
    EXPECT_EQ(file[3], 0xE0);
    // The big-endian length counts itself but not the marker, so the segment spans 2 + length
    // bytes from index 2; for a length of 16 bytes 2 to 19 are erased.
    const std::size_t length = file[4] << 8 | file[5];
    file.erase(file.begin() + 2, file.begin() + 4 + static_cast<std::ptrdiff_t>(length));
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    return file;
}

TEST_F(QjpgTest, ResolutionComesFromJfifDensityOrExif) {
    struct Case { const char* name; std::vector<std::string> arguments; double dpiX, dpiY; };
    // 40 per centimetre is 40 × 2.54 = 101.6 dpi; with an undefined unit the density is only an
    // aspect ratio, which ReadResolution skips, so the default of 72 is expected.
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
    // Both tags in the segment above point to offset 38 (8 + 2 + 2 × 12 + 4), so the one rational
    // 180/1 serves both; its length field, 54, counts every byte after the marker.
    const std::vector<std::uint8_t> camera =
        WithFirstSegmentReplaced(Bytes(Magick("camera-source.jpg", {})), exif);
    // An empty path and a pointer to the bytes make the load read from memory.
    LoadCall load(library_, "", kJpeg, &camera);
    ASSERT_EQ(load.result, glib::RCOK);
    EXPECT_DOUBLE_EQ(load.Page().dpiX, 180.0);
    EXPECT_DOUBLE_EQ(load.Page().dpiY, 180.0);
}

// An APP1 segment of a camera: big-endian EXIF whose first directory gives the orientation
// and a resolution of 300 by 150 dots per inch.
std::vector<std::uint8_t> ExifSegment(int orientation) {
    // The length bytes at 2 and 3 stay zero until the segment is complete.
    std::vector<std::uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0,
                                      'M', 'M', 0, 42, 0, 0, 0, 8, 0, 3};  // directory at 8, 3 entries
    auto u16 = [&](unsigned v) {
        segment.push_back(static_cast<std::uint8_t>(v >> 8));
        segment.push_back(static_cast<std::uint8_t>(v));
    };
    auto u32 = [&](unsigned v) { u16(v >> 16), u16(v & 0xFFFF); };
    // Orientation is a SHORT held in the entry's value field; values outside 1 to 8 are written as
    // given.
    u16(0x0112), u16(3), u32(1), u16(static_cast<unsigned>(orientation)), u16(0);
    // The rationals start at 8 + 2 + 3 × 12 + 4 = 50, and the second one 8 bytes later at 58.
    u16(0x011A), u16(5), u32(1), u32(50);
    u16(0x011B), u16(5), u32(1), u32(58);
    u32(0);                        // no next directory
    u32(300), u32(1), u32(150), u32(1);
    // The length excludes the two marker bytes, as JPEG segment lengths do.
    segment[2] = static_cast<std::uint8_t>((segment.size() - 2) >> 8);
    segment[3] = static_cast<std::uint8_t>(segment.size() - 2);
    return segment;
}

// The file with `segment` right behind its start marker, as cameras write it: in place
// of the JFIF segment when there is one.
std::vector<std::uint8_t> WithCameraSegment(std::vector<std::uint8_t> file,
                                            const std::vector<std::uint8_t>& segment) {
    // A file that starts with APP0 has it replaced; any other file gets the segment inserted right
    // after the start marker at index 2.
    if (file[3] == 0xE0) return WithFirstSegmentReplaced(std::move(file), segment);
    file.insert(file.begin() + 2, segment.begin(), segment.end());
    return file;
}

TEST_F(QjpgTest, TurnsPicturesUprightByTheirExifOrientation) {
    struct Kind { const char* name; std::vector<std::string> arguments; int pageBits; int tolerance; };
    const Kind kinds[] = {
        {"colour", {"-quality", "95", "-sampling-factor", "2x2"}, 24, 0},
        {"greyscale", {"-colorspace", "Gray"}, 8, 0},
        {"progressive", {"-interlace", "Plane"}, 24, 0},
        {"CMYK", {"-colorspace", "CMYK"}, 24, 2},
    };
    for (const Kind& kind : kinds) {
        const std::string source = Magick("jpg:upright-" + std::to_string(&kind - kinds) + ".jpg", kind.arguments);
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(kind.name) + ", orientation " + std::to_string(orientation));
            // Kind index and orientation together name the file, so each of the 32 combinations is
            // written apart.
            const std::string name = "turned-" + std::to_string(&kind - kinds) + std::to_string(orientation) + ".jpg";
            Write(name, WithCameraSegment(Bytes(source), ExifSegment(orientation)));
            int width = 0;
            const std::vector<RGB32> theirs = UprightWithMagick(HostPath(name), width);
            // Orientations 5 to 8 turn the picture a quarter, so the upright page is 23 wide and
            // 37 high.
            const bool swapped = orientation >= 5;
            ASSERT_EQ(width, swapped ? 23 : 37);

            LoadCall load(library_, WindowsPath(name), kJpeg);
            ASSERT_EQ(load.result, glib::RCOK);
            EXPECT_EQ(load.Page().bits, kind.pageBits);
            EXPECT_EQ(load.Page().width, width);
            EXPECT_EQ(load.Page().height, swapped ? 37 : 23);
            EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()), theirs, width, kind.tolerance));
            // Resolution goes with the sides.
            EXPECT_DOUBLE_EQ(load.Page().dpiX, swapped ? 150.0 : 300.0);
            EXPECT_DOUBLE_EQ(load.Page().dpiY, swapped ? 300.0 : 150.0);

            QueryCall query(library_, WindowsPath(name), kJpeg);
            ASSERT_EQ(query.result, glib::RCOK);
            EXPECT_EQ(query.info->width, static_cast<std::uint32_t>(width));
            EXPECT_EQ(query.info->height, swapped ? 37u : 23u);
            EXPECT_DOUBLE_EQ(query.info->dpiX, swapped ? 150.0 : 300.0);
        }
    }
    // An orientation out of range, or a segment that is not EXIF, leaves the rows as stored.
    const std::vector<std::uint8_t> stored = Bytes(Magick("stored.jpg", {}));
    std::vector<std::uint8_t> notExif = ExifSegment(6);
    // Byte 4 is the "E" of "Exif", just behind the marker and length.
    notExif[4] = 'X';
    // Orientations 0 and 9 are out of range and the third segment is not EXIF; all three must
    // decode exactly as the file without a segment.
    for (const auto& segment : {ExifSegment(0), ExifSegment(9), notExif}) {
        const std::vector<std::uint8_t> file = WithCameraSegment(stored, segment);
        LoadCall load(library_, "", kJpeg, &file);
        ASSERT_EQ(load.result, glib::RCOK);
        EXPECT_EQ(load.Page().width, 37);
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::PagePixels(load.Page()),
                                            plugin_test::DecodeRgbaWithMagick(HostPath("stored.jpg")), 37, 0));
    }
}

TEST_F(QjpgTest, BadFilesGiveBadImageWithoutPageOrConsoleText) {
    const std::vector<std::uint8_t> goodBaseline = Bytes(Magick("baseline.jpg", {}));
    auto cut = [](std::vector<std::uint8_t> file, std::size_t keep) {
        file.resize(keep);
        return file;
    };
    auto scrambled = [](std::vector<std::uint8_t> file) {
        // Every seventh byte from the middle on is flipped, stopping short of the last two bytes
        // so the end marker survives; damaged entropy data fails while the data has not yet run
        // out.
        for (std::size_t at = file.size() / 2; at < file.size() - 2; at += 7) file[at] ^= 0x5A;
        return file;
    };
    // The start of scan: the headers end 12 bytes behind it for three components.
    const std::size_t scanStart = [&] {
        for (std::size_t at = 2; at + 1 < goodBaseline.size(); ++at)
            if (goodBaseline[at] == 0xFF && goodBaseline[at + 1] == 0xDA) return at;
        return std::size_t{0};
    }();
    ASSERT_NE(scanStart, 0u);
    ExpectBadImage(kJpeg, {
        {"cut inside the headers", cut(goodBaseline, scanStart / 2)},
        {"cut inside the scan header", cut(goodBaseline, scanStart + 6)},
        {"only the start marker", {0xFF, 0xD8, 0xFF}},
        {"not JPEG at all", {'G', 'I', 'F', '8', '9', 'a'}},
        {"scrambled entropy data", scrambled(goodBaseline)},
        {"empty", {}},
    });
    // A start marker followed by a frame header whose length field says 4 and nothing after it.
    ExpectBadHeaderRecord(kJpeg, {0xFF, 0xD8, 0xFF, 0xC0, 0, 4});
}

// The offset of the frame header's height in a file.
std::size_t FrameHeaderSize(const std::vector<std::uint8_t>& file) {
    // The index five bytes past a baseline or progressive frame marker: past the marker, the
    // two-byte length and the one-byte precision, where the 16-bit height and then the width
    // begin.
    for (std::size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && (file[at + 1] == 0xC0 || file[at + 1] == 0xC2)) return at + 5;
    return 0;
}

TEST_F(QjpgTest, FilesThatEndEarlyGiveTheRowsThatArrivedAndTheRestGrey) {
    const std::string baseline = Photo("baseline.jpg", {"-quality", "90"});
    const std::string progressive = Photo("progressive.jpg", {"-interlace", "Plane"});
    const std::string restarts = Photo("restarts.jpg", {"-define", "jpeg:restart-interval=2"});
    const std::string grey = Photo("grey.jpg", {"-colorspace", "Gray"});
    struct Case {
        const char* name;
        std::string source;
        double keep;                // share of the file kept
        // Orientation 6 is the only one used here; 0 leaves the file as written.
        int orientation;            // of an EXIF segment put in first; 0: none
        // Progressive files keep none whole because their first scans cover the picture coarsely.
        int wholeRows;              // at least these top rows as in the whole file
        bool greyEnd;               // the last stored row is grey
    };
    const Case cases[] = {
        {"baseline cut in half", baseline, 0.5, 0, 40, true},
        {"baseline cut to a fifth", baseline, 0.2, 0, 8, true},
        {"restart markers cut in half", restarts, 0.5, 0, 40, true},
        {"greyscale cut in half", grey, 0.5, 0, 40, true},
        // The first scans cover the whole picture coarsely.
        {"progressive cut in half", progressive, 0.5, 0, 0, false},
        {"baseline cut in half, turned right", baseline, 0.5, 6, 0, true},
        {"baseline without its end marker", baseline, 1.0, 0, 138, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = Bytes(c.source);
        if (c.orientation != 0) file = WithCameraSegment(file, ExifSegment(c.orientation));
        // A share below 1 keeps that fraction of the bytes; a share of 1 drops only the last two
        // bytes, the end marker.
        file.resize(c.keep < 1.0 ? static_cast<std::size_t>(file.size() * c.keep) : file.size() - 2);
        const std::string name = "cut-" + std::to_string(&c - cases) + ".jpg";
        Write(name, file);
        int width = 0;
        const std::vector<RGB32> theirs = UprightWithMagick(HostPath(name), width);
        const std::vector<RGB32> whole = plugin_test::DecodeRgbaWithMagick(c.source);

        std::vector<RGB32> ours;
        // Standard error is captured while the load runs; an ASSERT inside the lambda only leaves
        // the lambda.
        const std::string printed = plugin_test::StandardErrorDuring([&] {
            LoadCall load(library_, WindowsPath(name), kJpeg);
            ASSERT_EQ(load.result, glib::RCOK);
            ASSERT_EQ(load.exchange.pages.size(), 1u);
            EXPECT_EQ(load.Page().width, width);
            ours = plugin_test::PagePixels(load.Page());
        });
        // The same line is expected in every case, even where all the rows arrived and only the
        // end marker is missing.
        EXPECT_EQ(printed, "qjpg: the data ends early, what is missing stays grey\n");
        EXPECT_TRUE(plugin_test::SamePixels(ours, theirs, width, 0));
        // The size is 210 × 138 whether or not the picture is turned.
        ASSERT_EQ(ours.size(), 210u * 138u);
        // The rows that arrived are those of the whole file; the last stored row is grey
        // unless the data reached it.
        for (int y = 0; y < c.wholeRows; ++y)
            ASSERT_TRUE(plugin_test::SamePixels({ours.begin() + y * 210, ours.begin() + (y + 1) * 210},
                                                {whole.begin() + y * 210, whole.begin() + (y + 1) * 210}, 210, 0))
                << "row " << y;
        // Data that never arrived is expected as mid-grey 128.
        const RGB32 grey{128, 128, 128, 255};
        if (c.greyEnd && c.orientation == 0) {
            for (int x = 0; x < 210; ++x) ASSERT_EQ(ours[137 * 210 + x], grey) << x;
        } else if (c.greyEnd && c.orientation == 6) {  // the stored bottom row is the left column
            for (int y = 0; y < 210; ++y) ASSERT_EQ(ours[y * 138], grey) << y;
        }
    }
}

TEST_F(QjpgTest, ATinyFileDeclaringAHugePictureFailsCleanly) {
    for (const char* interlace : {"None", "Plane"}) {
        SCOPED_TRACE(interlace);
        std::vector<std::uint8_t> file = Bytes(Magick("huge.jpg", {"-interlace", interlace}));
        const std::size_t at = FrameHeaderSize(file);
        ASSERT_NE(at, 0u);
        // The height and width fields hold 65535 each while the scan data stays that of a tiny
        // picture.
        for (int i = 0; i < 4; ++i) file[at + i] = 0xFF;  // 65535 x 65535
        LoadCall load(library_, "", kJpeg, &file);
        // PageSizeAllowed refuses with OMEM and BackedByScanData with BADI; which one applies
        // first may depend on the interlace, so either is accepted, but never a page.
        EXPECT_TRUE(load.result == glib::OMEM || load.result == glib::BADI) << std::hex << load.result;
        EXPECT_EQ(load.exchange.pages.size(), 0u);
    }
}

TEST_F(QjpgTest, DamagedFilesGiveACodeAndOnlySuccessGivesAPage) {
    const std::vector<std::uint8_t> original = Bytes(Magick("damaged.jpg", {"-quality", "50"}));
    // Hundreds of damaged copies of a quality-50 file; each load must give a code, and a page may
    // come only with success.
    plugin_test::ExpectDamagedCopiesGiveACode(
        library_, kJpeg, {original}, {.seed = 2024, .copiesOfEach = 300, .maxHits = 4}, true);
}

TEST_F(QjpgTest, AnswersMissingFilesAndForeignFormats) {
    EXPECT_EQ(LoadCall(library_, WindowsPath("absent.jpg"), kJpeg).result, glib::MISS);
    const std::string path = WindowsPath("a.jpg");
    Magick("a.jpg", {});
    // A format id other than kJpeg is refused by both load and query, and the query hands back no
    // info.
    EXPECT_EQ(LoadCall(library_, path, 0x20000010).result, glib::NSUP);
    QueryCall query(library_, path, 2);
    EXPECT_EQ(query.result, glib::NSUP);
    EXPECT_EQ(query.info, nullptr);
    const std::vector<std::uint8_t> memory = Bytes(HostPath("a.jpg"));
    // The path names no file, so success shows that the bytes in memory are read.
    LoadCall fromMemory(library_, WindowsPath("not-read.jpg"), kJpeg, &memory);
    EXPECT_EQ(fromMemory.result, glib::RCOK);
}

}  // namespace

namespace {

TEST_F(QjpgTest, PicmillWritesGreyJpegsAtEightBitsAndColourAtTwentyFour) {
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    const std::string grey = Magick("grey.jpg", {"-colorspace", "Gray"});
    const std::string colour = Magick("colour.jpg", {});
    // The run is expected to write a BMP for each JPEG into out, and the pixels must match
    // ImageMagick's decoding of the source.
    ASSERT_EQ(plugin_test::RunPicmill({"s=c:\\*.jpg", "d=c:\\out"}), 0);
    EXPECT_EQ(plugin_test::BmpBits(HostPath("out/grey.bmp")), 8);
    EXPECT_EQ(plugin_test::BmpBits(HostPath("out/colour.bmp")), 24);
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(HostPath("out/grey.bmp")),
                                        plugin_test::DecodeRgbaWithMagick(grey), 37, 0));
    EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(HostPath("out/colour.bmp")),
                                        plugin_test::DecodeRgbaWithMagick(colour), 37, 0));
}

}  // namespace
