// The frame of qimg through dlopen of the built library: its exports and format
// entries, queries, the source from file or memory, pixel blocks on failure, the
// loading progress, and loads through the converter's format manager and film.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/filter_manager.h"
#include "imaging/film.h"
#include "imaging/layer.h"
#include "imaging/slide.h"
#include "plugins/qimg/tests/qimg_test_support.h"

namespace glib::qimg_test {
namespace {

using testing::TempDrive;

// A SUN raster header followed by plain 8-bit rows of the given value.
std::vector<std::uint8_t> SunFile(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  std::uint8_t value = 0) {
    // The eight header words are magic, width, height, depth, an unread length, type 1 (neither
    // byte-encoded nor RGB), map type 0 and map length 0, so LoadSun reads no colour map and a
    // depth-8 file shows each byte as its grey.
    const std::uint32_t words[8] = {0x59A66A95, width, height, depth, 0, 1, 0, 0};
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    std::uint64_t rowBytes = depth == 1 ? (width + 7) / 8 : width;
    // Row bytes are one per pixel, or one per 8 pixels at depth 1, padded to even: width 7 at
    // depth 8 gives 7 + 1 = 8 bytes.
    rowBytes += rowBytes & 1;
    // The value fills every row byte, the pad included.
    bytes.resize(bytes.size() + rowBytes * height, value);
    return bytes;
}

// The three load-side entries must resolve, and the save and thumbnail entries must be absent.
TEST(QimgFrame, ExportsTheThreeEntryPointsOnly) {
    const QimgExports& qimg = Qimg();
    ASSERT_NE(qimg.module, nullptr);
    EXPECT_NE(qimg.getFilterInfo, nullptr);
    EXPECT_NE(qimg.getFileInfo, nullptr);
    EXPECT_NE(qimg.loadImageData, nullptr);
    EXPECT_EQ(qimg.saveImageData, nullptr);
    EXPECT_EQ(qimg.loadImageThumbnail, nullptr);
}

TEST(QimgFrame, RegistersTheEightEntriesInOrder) {
    struct Expected {
        std::int32_t id;
        std::int32_t window;
        std::string signature;
        const char* extensions;
        const char* description;
        bool weak;
    };
    // Only the GEM and CUT entries are marked weak.
    const Expected expected[] = {
        {19, 2, std::string("\x00\x01", 2), "img\ngem", "|IMG - GEM Bit image|*.img;*.gem", true},
        {20, 4, "FORM", "iff\nlbm", "|IFF - Amiga Interchange File Format|*.iff;*.lbm", false},
        {21, 4, "\x59\xA6\x6A\x95", "ras\nsun", "|SUN - SUN Raster File|*.ras;*.sun", false},
        {22, 2, "\x01\xDA", "sgi\nrgb", "|SGI - Silicon Graphics Image|*.sgi;*.rgb", false},
        {23, 7, "\\#define", "xbm", "|X11 bitmap|*.xbm", false},
        {24, 9, "/\\* XPM \\*/", "xpm", "|X11 pixmap|*.xpm", false},
        {28, 2, "\x52\xCC", "rle", "|RLE - Utah Raster|*.rle", false},
        {32, 2, "*9", "cut", "|CUT - Dr. Halo|*.cut", true},
    };
    // A small table, so that registering grows it.
    gen::array_ptr<FilterFormatDesc> table(2, 2, true);
    // The filter-info entry builds each record through MakeFilterFormatDesc and adds it to the
    // table, which must end with exactly eight entries in this order.
    Qimg().getFilterInfo(&MakeFilterFormatDesc, &table);
    ASSERT_EQ(table.size(), 8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        const FilterFormatDesc& entry = *table[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(want.description);
        EXPECT_EQ(entry.formatId, want.id);
        EXPECT_EQ(entry.signatureWindow, want.window);
        EXPECT_EQ(entry.signatureLength, static_cast<std::int32_t>(want.signature.size()));
        // The signature is compared with its stored size, since the GEM signature begins with a
        // zero byte and c_str alone would end there.
        EXPECT_EQ(std::string(entry.signature.c_str(), entry.signature.size()), want.signature);
        EXPECT_STREQ(entry.extensions.c_str(), want.extensions);
        EXPECT_STREQ(entry.description.c_str(), want.description);
        EXPECT_STREQ(entry.library.c_str(), "qimg");
        EXPECT_EQ(entry.weakSignature, want.weak ? 1 : 0);
    }
}

// Ids outside the eight formats give NSUP from both load and query, and the query must not touch
// the caller's info pointer.
TEST(QimgFrame, OtherIdentifiersAreNotServed) {
    TempDrive drive;
    const std::vector<std::uint8_t> sun = SunFile(2, 2, 8);
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("a.ras"), sun));
    for (std::int32_t id : {2, 25, 0x10000013, -1}) {
        Load load(id, TempDrive::WindowsPath("a.ras"));
        EXPECT_EQ(load.result, NSUP);
        EXPECT_EQ(load.PageCount(), 0);
        ImageDataExchange exchange;
        exchange.formatId = id;
        // A non-null address that no query would produce, so writing nullptr or a new record into
        // info shows at the check below.
        ImageInfo* untouched = reinterpret_cast<ImageInfo*>(&exchange);
        ImageInfo* info = untouched;
        EXPECT_EQ(Qimg().getFileInfo(TempDrive::WindowsPath("a.ras").c_str(), &exchange, &info), NSUP);
        EXPECT_EQ(info, untouched);
    }
}

TEST(QimgFrame, MissingSourceGivesMiss) {
    TempDrive drive;
    // MISS for load and query alike; unlike an invalid header, a missing source gets no record
    // back.
    Load load(kSun, TempDrive::WindowsPath("absent.ras"));
    EXPECT_EQ(load.result, MISS);
    Query query(kSun, TempDrive::WindowsPath("absent.ras"));
    EXPECT_EQ(query.result, MISS);
    EXPECT_EQ(query.info, nullptr);
}

// One small valid picture per format; reserved1 holds the compressed flag, 0 for the plain SUN
// file and 1 for CUT, Utah RLE, GEM and IFF.
TEST(QimgFrame, QueryFillsTheRecordOfEachFormat) {
    struct Case {
        std::int32_t id;
        std::vector<std::uint8_t> bytes;
        std::uint32_t width, height, bits;
        int compressed;
        const char* name;
    };
    const std::string xbm = "#define a_width 10\n#define a_height 2\nstatic char a_bits[] = {1,2,3,0};\n";
    const std::string xpm = "/* XPM */\nstatic char *a[] = {\n\"3 1 2 1\",\n\"a c #000000\",\n\"b c #FFFFFF\",\n\"aba\"};\n";
    std::vector<std::uint8_t> sgi(512 + 6, 0);
    // A 512-byte SGI header with 1 byte per sample, width 3 (byte 7), height 2 (byte 9) and one
    // channel (byte 11), then the 6 data bytes.
    sgi[0] = 0x01; sgi[1] = 0xDA; sgi[3] = 1; sgi[7] = 3; sgi[9] = 2; sgi[11] = 1;
    const Case cases[] = {
        {kCut, {5, 0, 3, 0, 0, 0, 0, 0}, 5, 3, 8, 1, "CUT Dr. Halo"},
        {kSun, SunFile(7, 2, 8), 7, 2, 8, 0, "SUN Raster File"},
        {kSgi, sgi, 3, 2, 8, 0, "Silicon Graphics Image"},
        {kUtahRle, {0x52, 0xCC, 0, 0, 0, 0, 9, 0, 4, 0, 0x06, 3, 8, 0, 0, 0, 7, 0}, 9, 4, 32, 1, "Utah Raster"},
        {kXbm, std::vector<std::uint8_t>(xbm.begin(), xbm.end()), 10, 2, 1, 0, "X11 bitmap"},
        {kXpm, std::vector<std::uint8_t>(xpm.begin(), xpm.end()), 3, 1, 32, 0, "X11 pixmap"},
        {kGem, {0, 1, 0, 8, 0, 4, 0, 1, 0, 0, 0, 0, 0, 17, 0, 5}, 17, 5, 4, 1, "GEM Bit image"},
        {kIff, {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'P', 'B', 'M', ' ', 'B', 'M', 'H', 'D', 0, 0, 0, 20,
                0, 6, 0, 4, 0, 0, 0, 0, 8, 0, 1, 0, 0, 0, 1, 1, 0, 6, 0, 4},
         6, 4, 8, 1, "Amiga Interchange File Format"},
    };
    TempDrive drive;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing::WriteBytes(drive.HostPath("q.bin"), c.bytes));
        Query query(c.id, TempDrive::WindowsPath("q.bin"));
        ASSERT_EQ(query.result, RCOK);
        ASSERT_NE(query.info, nullptr);
        EXPECT_EQ(query.info->formatId, c.id);
        EXPECT_EQ(query.info->width, c.width);
        EXPECT_EQ(query.info->height, c.height);
        EXPECT_EQ(query.info->bitsPerPixel, c.bits);
        EXPECT_EQ(query.info->reserved1, c.compressed);
        EXPECT_EQ(query.info->pageCount, 1u);
        // No resolution: the converter keeps each loaded page's own.
        EXPECT_EQ(query.info->dpiX, 0.0);
        EXPECT_EQ(query.info->dpiY, 0.0);
        // The size is that of the bytes given; the time is set for a file and is 0 for memory, as
        // checked below.
        EXPECT_EQ(query.info->fileSize, c.bytes.size());
        EXPECT_NE(query.info->fileTime, 0);
        EXPECT_STREQ(query.info->formatName, c.name);

        // The same bytes given from memory give the same width and size, but no file time.
        Query fromMemory(c.id, c.bytes);
        ASSERT_EQ(fromMemory.result, RCOK);
        EXPECT_EQ(fromMemory.info->width, c.width);
        EXPECT_EQ(fromMemory.info->fileSize, c.bytes.size());
        EXPECT_EQ(fromMemory.info->fileTime, 0);
    }
}

// A header each reader rejects: junk text, or for CUT an 8-byte header whose width is 0.
TEST(QimgFrame, QueryOfAnInvalidHeaderGivesBadiAndNoPictureFacts) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    for (std::int32_t id : {kGem, kIff, kSun, kSgi, kXbm, kXpm, kUtahRle, kCut}) {
        SCOPED_TRACE(id);
        const std::vector<std::uint8_t> bytes =
            id == kCut ? std::vector<std::uint8_t>{0, 0, 5, 0, 0, 0, 0, 0} : junk;
        Query query(id, bytes);
        EXPECT_EQ(query.result, BADI);
        // BADI still returns a record, with zeroed size and depth but the id and file size filled.
        ASSERT_NE(query.info, nullptr);
        EXPECT_EQ(query.info->width, 0u);
        EXPECT_EQ(query.info->height, 0u);
        EXPECT_EQ(query.info->bitsPerPixel, 0u);
        EXPECT_EQ(query.info->pageCount, 1u);
        // The source's facts are there, as every format library gives them.
        EXPECT_EQ(query.info->formatId, id);
        EXPECT_EQ(query.info->fileSize, bytes.size());
    }
}

TEST(QimgFrame, FileAndMemoryGiveTheSamePage) {
    TempDrive drive;
    std::vector<std::uint8_t> sun = SunFile(5, 3, 8);
    // Each data byte after the 32-byte header is its index times 37, truncated, so the two loads
    // are compared on varying pixels.
    for (std::size_t i = 32; i < sun.size(); ++i) sun[i] = static_cast<std::uint8_t>(i * 37);
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("m.ras"), sun));
    Load fromFile(kSun, TempDrive::WindowsPath("m.ras"));
    Load fromMemory(kSun, sun);
    ASSERT_EQ(fromFile.result, RCOK);
    ASSERT_EQ(fromMemory.result, RCOK);
    EXPECT_EQ(fromFile.Pixels(), fromMemory.Pixels());
    const ImageDataExchange::Page& page = fromFile.Page();
    EXPECT_EQ(fromFile.PageCount(), 1);
    // The loaded page has 32 bits per pixel, 72 dpi, delay 10, no slide group, owns 0 and no name.
    EXPECT_EQ(page.bits, 32);
    EXPECT_EQ(page.slideGroup, -1);
    EXPECT_EQ(page.dpiX, 72.0);
    EXPECT_EQ(page.dpiY, 72.0);
    EXPECT_EQ(page.delay, 10u);
    EXPECT_EQ(page.owns, 0);
    EXPECT_EQ(page.name.size(), 0u);
}

// A picture of each reader that allocates, with the allocator refusing.
std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> SmallPictures() {
    const std::string xbm = "#define a_width 10\n#define a_height 2\nstatic char a_bits[] = {1,2,3,0};\n";
    const std::string xpm = "/* XPM */\n\"3 1 1 1\",\n\"a c #000000\",\n\"aaa\"\n";
    std::vector<std::uint8_t> sgi(512 + 6, 0);
    sgi[0] = 0x01; sgi[1] = 0xDA; sgi[3] = 1; sgi[7] = 3; sgi[9] = 2; sgi[11] = 1;
    return {
        {kCut, {2, 0, 1, 0, 0, 0, 0, 0, 0x82, 9}},
        {kSun, SunFile(4, 2, 8)},
        {kSgi, sgi},
        {kUtahRle, {0x52, 0xCC, 0, 0, 0, 0, 2, 0, 2, 0, 0x02, 3, 8, 0, 0, 0, 7, 0}},
        {kXbm, std::vector<std::uint8_t>(xbm.begin(), xbm.end())},
        {kXpm, std::vector<std::uint8_t>(xpm.begin(), xpm.end())},
        {kGem, {0, 1, 0, 8, 0, 1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 1, 0x81}},
        {kIff, {'F', 'O', 'R', 'M', 0, 0, 0, 40, 'P', 'B', 'M', ' ', 'B', 'M', 'H', 'D', 0, 0, 0, 20,
                0, 2, 0, 1, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 1, 'B', 'O', 'D', 'Y',
                0, 0, 0, 2, 7, 9}},
    };
}

// Turns each pair of hex digits into a byte; a last lone digit is dropped, and std::stoi throws
// when a pair does not start with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Headers of a few dozen bytes that declare pictures of gigabytes: refused before any
// block is asked for.
TEST(QimgFrame, PicturesTheDataCannotFillGiveBadiWithoutABlock) {
    std::vector<std::uint8_t> longSun = SunFile(11796513, 21, 32);
    // Plain rows of 4 x 11796513 = 47186052 bytes each, 21 rows, against 2772 data bytes behind
    // the 32-byte header, so the data cannot fill the block.
    longSun.resize(2804);
    const std::string xbm =
        "#define b_width 46000\n#define b_height 11000\nstatic char b_bits[] = {\n0x00 };\n";
    const struct {
        const char* name;
        std::int32_t id;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"SUN 23170 x 23170 x 32, byte-encoded", kSun,
         FromHex("59a66a9500005a8200005a820000002000000003000000020000000000000000800541")},
        {"SUN 11796513 x 21 x 32 in 2804 bytes", kSun, longSun},
        {"ILBM 65535 x 8191, 24 planes", kIff,
         FromHex("464f524d0000002a494c424d424d484400000014ffff1fff000000001800010000000101ffff1fff"
                 "424f4459000000020041")},
        {"Utah RLE 65535 x 8191, clear first", kUtahRle,
         FromHex("52cc00000000ffffff1f01030800000a141e0700")},
        {"XBM 46000 x 11000", kXbm, std::vector<std::uint8_t>(xbm.begin(), xbm.end())},
        {"SGI 65535 x 1100, plain", kSgi, [] {
             std::vector<std::uint8_t> bytes(600, 0);
             // Plain storage, 1 byte per sample, 3 dimensions, width 0xFFFF = 65535, height 0x044C
             // = 1100 and 3 channels, with only 88 data bytes behind the 512-byte header.
             const std::uint8_t header[] = {0x01, 0xDA, 0, 1, 0, 3, 0xFF, 0xFF, 0x04, 0x4C, 0, 3};
             std::memcpy(bytes.data(), header, sizeof header);
             return bytes;
         }()},
        {"SGI 16608 x 15626 without channels, run-length, in 526 bytes", kSgi, [] {
             std::vector<std::uint8_t> bytes(526, 0);
             // Storage byte 1 for runs, no channels (the last header word is 0), and 14 bytes
             // behind the 512-byte header.
             const std::uint8_t header[] = {0x01, 0xDA, 1, 1, 0, 0, 0x40, 0xE0, 0x3D, 0x0A, 0, 0};
             std::memcpy(bytes.data(), header, sizeof header);
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Blocks() = BlockCounts{};
        {
            Load load(c.id, c.bytes);
            EXPECT_EQ(load.result, BADI);
            EXPECT_EQ(load.PageCount(), 0);
        }
        // Zero allocations and zero refusals: the load is refused from the header and the data
        // size alone, never reaching the allocator.
        EXPECT_EQ(Blocks().allocated, 0);
        EXPECT_EQ(Blocks().refused, 0);
    }
    Blocks() = BlockCounts{};
}

// A large picture whose data fills it loads whole: 2100 x 2050 byte-encoded SUN rows
// (17.2 MB of pixels), each row 2100 bytes of its own grey in runs of 256 and 52.
TEST(QimgFrame, LargePictureFilledByItsDataLoads) {
    const int width = 2100;
    const int height = 2050;
    std::vector<std::uint8_t> bytes = SunFile(width, height, 8);
    // Drops the plain rows, keeping only the 32-byte header.
    bytes.resize(32);
    // Offset 20 holds the type word; this sets its low byte.
    bytes[23] = 2;  // byte-encoded
    for (int y = 0; y < height; ++y) {
        const auto grey = static_cast<std::uint8_t>(y % 127);
        for (int run = 0; run < 8; ++run) bytes.insert(bytes.end(), {0x80, 0xFF, grey});
        // Eight runs 0x80 0xFF give 8 x 256 = 2048 bytes and 0x80 0x33 gives 52 more, so 27
        // encoded bytes make one 2100-byte row; 2100 is even, so rows carry no pad.
        bytes.insert(bytes.end(), {0x80, 0x33, grey});
    }
    // The fill check passes: 2050 x 27 = 55350 data bytes count as (55350 + 2) / 3 x 256 = 4723200
    // fillable bytes, above the 2100 x 2050 = 4305000 the rows need.
    Load load(kSun, bytes);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.Page().width, width);
    EXPECT_EQ(load.Page().height, height);
    // The first pixel, the last column of row 1 and a pixel of the last row each hold their row's
    // grey, y % 127.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, 1}, std::pair{17, height - 1}}) {
        const auto grey = static_cast<std::uint8_t>(y % 127);
        EXPECT_EQ(load.At(x, y), Rgb(grey, grey, grey)) << x << "," << y;
    }
}

TEST(QimgFrame, RefusedPixelBlockGivesOmemAndLeavesNoBlock) {
    // Every small picture first loads alone with RCOK, so a later OMEM can come only from the
    // refusal.
    for (const auto& [id, bytes] : SmallPictures()) {
        SCOPED_TRACE(id);
        {
            Load plain(id, bytes);
            ASSERT_EQ(plain.result, RCOK);
            EXPECT_EQ(plain.PageCount(), 1);
        }
        // Refuse the first block, then (for the readers with a work block) the second.
        for (std::int64_t limit : {std::int64_t{0}, std::int64_t{-1}}) {
            Blocks() = BlockCounts{};
            Blocks().limitPixels = limit;
            {
                Load load(id, bytes);
                // Only the limit 0 pass checks the result; with -1 the check is just that every
                // allocated block is released.
                if (limit == 0) {
                    EXPECT_EQ(load.result, OMEM);
                    EXPECT_EQ(load.PageCount(), 0);
                    EXPECT_GE(Blocks().refused, 1);
                }
            }
            EXPECT_EQ(Blocks().allocated, Blocks().released);
        }
    }
    Blocks() = BlockCounts{};
}

// Progress reports seen by the callback, and when to answer false.
struct ProgressLog {
    std::vector<int> current;
    std::vector<unsigned> total;
    std::string text;
    // -100 is not among the values reported in these tests, so by default every report answers
    // true.
    int stopAt = -100;  // answer false at this report
};
// A global because the callback receives only ProgressInfo and has no context pointer of its own.
ProgressLog g_progress;

bool RecordProgress(ProgressInfo* info) {
    g_progress.current.push_back(info->current);
    g_progress.total.push_back(info->total);
    g_progress.text = info->text.c_str();
    // Answering false at the report whose current equals stopAt asks the load to stop.
    return info->current != g_progress.stopAt;
}

TEST(QimgFrame, ProgressReportsEveryIntervalOfRows) {
    // 400 x 400: m = 2 and a tick every 200 rows; SGI counts rows from 1.
    std::vector<std::uint8_t> sgi(512 + 400 * 400, 0);
    // Width 0x0190 = 400 in bytes 6 and 7, height 400 in bytes 8 and 9, one channel, and 160000
    // data bytes after the 512-byte header.
    sgi[0] = 0x01; sgi[1] = 0xDA; sgi[3] = 1; sgi[6] = 1; sgi[7] = 0x90; sgi[8] = 1; sgi[9] = 0x90; sgi[11] = 1;
    struct Case {
        std::int32_t id;
        std::vector<std::uint8_t> bytes;
        std::vector<int> expected;
    };
    // The sequence is -1 before the rows, one tick per 200 rows, and -2 at the end.
    const Case cases[] = {
        {kSun, SunFile(400, 400, 8), {-1, 0, 200, -2}},
        {kSgi, sgi, {-1, 1, 201, -2}},
    };
    for (const Case& c : cases) {
        g_progress = ProgressLog{};
        Load load(c.id, c.bytes, &RecordProgress);
        ASSERT_EQ(load.result, RCOK);
        EXPECT_EQ(g_progress.current, c.expected);
        EXPECT_EQ(g_progress.text, "loading...");
        // total carries the row count, 400.
        EXPECT_EQ(g_progress.total.front(), 400u);
    }
    // Below 90000 pixels nothing is reported.
    g_progress = ProgressLog{};
    // 299 x 300 = 89700 pixels, just under 90000.
    Load small(kSun, SunFile(299, 300, 8), &RecordProgress);
    EXPECT_EQ(small.result, RCOK);
    EXPECT_TRUE(g_progress.current.empty());
}

TEST(QimgFrame, OneRowPictureOfManyPixelsLoadsWithProgress) {
    // n / m / width is 0 rows here: the picture loads without ticks.
    g_progress = ProgressLog{};
    // A plain 8-bit row whose bytes are all 7, so the last of the 150000 pixels is grey 7.
    Load load(kSun, SunFile(150000, 1, 8, 7), &RecordProgress);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.At(149999, 0), Rgb(7, 7, 7));
}

TEST(QimgFrame, StopRequestGivesUsraWithoutPageOrBlock) {
    Blocks() = BlockCounts{};
    g_progress = ProgressLog{};
    // The report at row 200 answers false.
    g_progress.stopAt = 200;
    {
        Load load(kSun, SunFile(400, 400, 8), &RecordProgress);
        EXPECT_EQ(load.result, USRA);
        EXPECT_EQ(load.PageCount(), 0);
    }
    // One block is made and released: the stopped SUN load returns USRA before it delivers a page.
    EXPECT_EQ(Blocks().allocated, 1);
    EXPECT_EQ(Blocks().released, 1);
}

// Unlike the SUN reader, the IFF reader stopped at row 200 still delivers a page holding the rows
// already done.
TEST(QimgFrame, IffStopKeepsThePageOfTheRowsDone) {
    // A 400 x 400 PBM, plain, every byte 5 with a grey ramp of 8 planes.
    std::vector<std::uint8_t> iff = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'P', 'B', 'M', ' ', 'B', 'M', 'H', 'D',
                                     0, 0, 0, 20, 1, 0x90, 1, 0x90, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1,
                                     1, 0x90, 1, 0x90, 'B', 'O', 'D', 'Y', 0, 2, 0x71, 0};
    // Every data byte is 5, which the grey ramp shows as grey 5.
    iff.resize(iff.size() + 400 * 400, 5);
    g_progress = ProgressLog{};
    g_progress.stopAt = 200;
    Load load(kIff, iff, &RecordProgress);
    EXPECT_EQ(load.result, USRA);
    ASSERT_EQ(load.PageCount(), 1);
    EXPECT_EQ(load.At(0, 199), Rgb(5, 5, 5));
    // Row 200 was never written and stays transparent black.
    EXPECT_EQ(load.At(0, 200), Rgb(0, 0, 0, 0));
}

// A Film pointed at the build folder loads the SUN file through qimg into one slide, and QueryFile
// reports it as SUN.
TEST(QimgFrame, FormatManagerAndFilmLoadThroughQimg) {
    TempDrive drive;
    std::vector<std::uint8_t> sun = SunFile(3, 2, 8, 99);
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("pic.ras"), sun));
    const std::string folder = testing::BuiltFile("");
    Film film(folder.c_str(), true);
    ASSERT_EQ(film.LoadFile(TempDrive::WindowsPath("pic.ras").c_str(), nullptr), RCOK);
    ASSERT_EQ(film.GetSlideCount(), 1);
    ImageInfo* info = nullptr;
    EXPECT_EQ(film.QueryFile(TempDrive::WindowsPath("pic.ras").c_str(), &info), RCOK);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->formatId, kSun);
    EXPECT_STREQ(info->formatName, "SUN Raster File");
    // The record made by QueryFile is freed here by the caller.
    delete info;
}

}  // namespace
}  // namespace glib::qimg_test
