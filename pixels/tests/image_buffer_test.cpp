// Image buffers: filling, releasing, conversion to 32 bits and metafile drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "pixels/image_buffer.h"
#include "pixels/metafile.h"

namespace glib {
namespace {

// Bytes are B, G, R, A, so both colours are opaque; they become palette entries 0 and 1 below.
constexpr RGB32 kBlack{0, 0, 0, 255};
constexpr RGB32 kWhite{255, 255, 255, 255};

// A pixel block of the given depth filled from bytes, row by row with aligned rows.
std::uint8_t* BlockFromRows(int width, int height, int bits,
                            const std::vector<std::vector<std::uint8_t>>& rows) {
    // AllocPixels hands the block out zero-filled, so bytes past a short row and rows past the
    // given ones stay 0.
    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, bits));
    const std::size_t rowBytes = AlignedRowBytes(width, bits);
    for (std::size_t y = 0; y < rows.size(); ++y)
        std::memcpy(block + y * rowBytes, rows[y].data(), rows[y].size());
    return block;
}

// Reading as 32-bit pixels holds only after ToRGB32 has set bits to 32.
const RGB32* Pixels32(const ImageBuffer& buffer) {
    return reinterpret_cast<const RGB32*>(buffer.pixels);
}

TEST(ImagingBlocks, AllocatesAlignedRowsForEveryDepth) {
    struct Case { int width, height, bits; std::size_t bytes; };
    // Each size is the row rounded up to whole 4-byte words, times the height: 3 pixels at 1 bit
    // need one word, 8 bytes for 2 rows; 9 at 4 bits need 36 bits, 8 bytes a row.
    const Case cases[] = {{3, 2, 1, 8}, {10, 10, 24, 320}, {1, 1, 32, 4}, {9, 3, 4, 24},
                          {33, 1, 1, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(AlignedRowBytes(c.width, c.bits) * c.height, c.bytes) << c.width;
        auto* block = static_cast<std::uint8_t*>(AllocPixels(c.width, c.height, c.bits));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < c.bytes; ++i) ASSERT_EQ(block[i], 0);  // zero-filled
        std::memset(block, 0xAB, c.bytes);                                // and writable
        FreePixels(block);
    }
}

// Blocks are handed out again after their release (a batch of like pictures): every one
// still arrives zero-filled, and live blocks never share bytes.
TEST(ImagingBlocks, BlocksHandedOutAgainArriveCleared) {
    // At 32 bits 640 x 480 is 1228800 bytes, a small kept block, while 2000 x 1500 (12000000) and
    // 3000 x 2000 (24000000) pass through the single kept large block: the 3000 x 2000 finds a
    // kept 2000 x 1500 too small and sends it back, and the last 2000 x 1500 reuses the block
    // released just before it.
    const int sizes[][2] = {{640, 480}, {640, 480}, {600, 400}, {128, 128}, {700, 500},
                            {2000, 1500}, {2000, 1500}, {3000, 2000}, {2000, 1500}};
    for (int round = 0; round < 3; ++round) {
        std::vector<std::pair<std::uint8_t*, std::size_t>> live;
        for (const auto& size : sizes) {
            const std::size_t bytes = AlignedRowBytes(size[0], 32) * size[1];
            auto* block = static_cast<std::uint8_t*>(AllocPixels(size[0], size[1], 32));
            ASSERT_NE(block, nullptr);
            // Blocks were filled with 0xCD before release, so a reused block that was not cleared
            // fails here.
            ASSERT_EQ(std::count(block, block + bytes, 0), static_cast<std::ptrdiff_t>(bytes)) << round;
            for (const auto& [other, other_bytes] : live) {
                // A block handed out twice would overlap a live one.
                EXPECT_TRUE(block + bytes <= other || other + other_bytes <= block);
            }
            std::memset(block, 0xCD, bytes);
            live.emplace_back(block, bytes);
            if (live.size() == 2) {  // released in between, as pictures of a batch are
                FreePixels(live.front().first);
                live.erase(live.begin());
            }
        }
        for (const auto& [block, bytes] : live) FreePixels(block);
    }
}

// Two threads (the batch and its load-ahead) take and give back blocks at once, and the
// process ends while one of them still does: every block arrives cleared, and the end,
// which closes the kept blocks, neither crashes nor hands out a closed block.
TEST(ImagingBlocksDeathTest, ThreadsShareTheKeptBlocksUpToTheEnd) {
    // These widths with heights of 100 to 106 make blocks of 80000 to 127200 bytes, all small and
    // within twice each other, so both threads keep reusing the same few kept blocks.
    auto churn = [](int width, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const int height = 100 + i % 7;
            const std::size_t bytes = AlignedRowBytes(width, 32) * height;
            auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, 32));
            // _Exit ends the child at once with code 3, skipping static destructors, so a failure
            // in either thread shows as the wrong exit code.
            if (block == nullptr || std::count(block, block + bytes, 0) != static_cast<std::ptrdiff_t>(bytes))
                std::_Exit(3);
            std::memset(block, 0xCD, bytes);
            FreePixels(block);
        }
    };
    // The block runs in a child process; std::exit runs the static destructors, which close the
    // kept blocks while the detached thread still allocates, and from then on its blocks come from
    // and go back to the host's pages directly.
    EXPECT_EXIT(
        {
            std::thread other(churn, 200, 2000);
            churn(300, 2000);
            other.join();
            std::thread endless(churn, 250, 1 << 30);
            endless.detach();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::exit(0);  // the static kept blocks close while `endless` runs
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ImagingBlocks, RefusesSizesNoPictureCanHave) {
    EXPECT_EQ(AllocPixels(0, 10, 32), nullptr);
    EXPECT_EQ(AllocPixels(10, -1, 32), nullptr);
    // The row is 2147483647 words, 2^64 - 2^34 + 4 bytes in all: still within 64 bits and far
    // above the 2^40-byte ceiling.
    EXPECT_EQ(AllocPixels(0x7FFFFFFF, 0x7FFFFFFF, 32), nullptr);
    FreePixels(nullptr);  // ignored
}

TEST(ImagingBuffer, IndexedAndTrueColourRowsBecome32Bits) {
    RGB32 palette[256] = {};
    palette[0] = kBlack;
    palette[1] = kWhite;
    palette[2] = RGB32{10, 20, 30, 255};
    palette[0x80] = RGB32{1, 2, 3, 255};
    struct Case {
        const char* what;
        int bits, width;
        std::vector<std::uint8_t> row;
        std::vector<RGB32> expected;
    };
    // 0x80 sets only the first bit, so only the first pixel takes entry 1; 0x12 gives entries 1
    // and 2 from its nibbles and the next byte entry 0; 24-bit bytes land as B, G, R with alpha
    // 255.
    const Case cases[] = {
        {"1 bit, most significant bit first", 1, 8, {0x80},
         {kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}},
        {"4 bits, high nibble first", 4, 3, {0x12, 0x00}, {kWhite, palette[2], kBlack}},
        {"8 bits through the palette", 8, 2, {0x80, 0x02}, {palette[0x80], palette[2]}},
        {"24 bits, B G R with alpha 255", 24, 5,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 255}, {13, 14, 15, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two rows, so the second row shows where rows start.
        std::vector<std::uint8_t> second(AlignedRowBytes(c.width, c.bits), 0);
        ImageBuffer buffer;
        ASSERT_TRUE(buffer.SetBitmap(BlockFromRows(c.width, 2, c.bits, {second, c.row}), palette,
                                     c.bits, c.width, 2, false));
        ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
        EXPECT_EQ(buffer.bits, 32);
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(Pixels32(buffer)[c.width + x], c.expected[x]) << x;
    }
}

TEST(ImagingBuffer, PackedRowsAreStillReadWithAlignedLengths) {
    // Width 3 at 24 bits: 9 bytes of pixels, aligned rows of 12.
    ImageBuffer buffer;
    // The first row's padding holds 99s: reading rows packed at 9 bytes would put them in pixel 3,
    // where aligned reading finds the second row's 7, 7, 7.
    buffer.SetBitmap(BlockFromRows(3, 2, 24, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 99, 99, 99},
                                             {7, 7, 7, 0, 0, 0, 0, 0, 0}}),
                     nullptr, 24, 3, 2, false);
    buffer.rowsAligned = 0;
    ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
    EXPECT_EQ(Pixels32(buffer)[3], (RGB32{7, 7, 7, 255}));
}

TEST(ImagingBuffer, PaletteEntriesAreCopiedWholeByToRGB32) {
    ImageBuffer buffer;
    buffer.SetBitmap(BlockFromRows(1, 1, 8, {{5}}), nullptr, 8, 1, 1, false);
    // SetBitmap forces palette alpha to 255, but this later direct change keeps its 77 through the
    // conversion.
    buffer.palette[5] = RGB32{1, 2, 3, 77};  // set directly, not through SetBitmap
    ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
    EXPECT_EQ(Pixels32(buffer)[0], (RGB32{1, 2, 3, 77}));
}

TEST(ImagingBuffer, LargeTrueColourPictureMatchesPixelByPixel) {
    // 3063 bytes of pixels in a row of 3064, so each row also carries one random padding byte.
    const int width = 1021, height = 7;  // odd width: fast path and tail
    std::mt19937 random(3);
    std::vector<std::vector<std::uint8_t>> rows(height);
    for (auto& row : rows) {
        row.resize(AlignedRowBytes(width, 24));
        for (auto& byte : row) byte = static_cast<std::uint8_t>(random());
    }
    ImageBuffer buffer;
    buffer.SetBitmap(BlockFromRows(width, height, 24, rows), nullptr, 24, width, height, false);
    ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const RGB32 expected{rows[y][x * 3], rows[y][x * 3 + 1], rows[y][x * 3 + 2], 255};
            ASSERT_EQ(Pixels32(buffer)[y * width + x], expected) << x << "," << y;
        }
}

TEST(ImagingBuffer, ThirtyTwoBitAndEmptyBuffersStayAsTheyAre) {
    ImageBuffer empty;
    EXPECT_TRUE(empty.ToRGB32(72.0, 72.0));
    EXPECT_EQ(empty.bits, -1);
    ImageBuffer full;
    void* block = AllocPixels(2, 2, 32);
    full.SetPixels32(block, 2, 2, false);
    EXPECT_TRUE(full.ToRGB32(72.0, 72.0));
    EXPECT_EQ(full.pixels, block);
}

TEST(ImagingBuffer, SetBitmapForcesPaletteAlphaAndRefusesOtherDepths) {
    RGB32 palette[256] = {};
    palette[3] = RGB32{9, 8, 7, 0};
    ImageBuffer buffer;
    ASSERT_TRUE(buffer.SetBitmap(AllocPixels(4, 4, 8), palette, 8, 4, 4, false));
    // Every entry comes out opaque, the unset ones and entry 3 given alpha 0 included.
    for (const RGB32& entry : buffer.palette) ASSERT_EQ(entry.a, 255);
    EXPECT_EQ(buffer.palette[3], (RGB32{9, 8, 7, 255}));

    std::uint8_t* before = buffer.pixels;
    // Each refused depth leaves the earlier 8-bit picture in place.
    for (int bits : {0, 2, 16, 31, 64}) {
        EXPECT_FALSE(buffer.SetBitmap(AllocPixels(4, 4, 32), nullptr, bits, 4, 4, true)) << bits;
        EXPECT_EQ(buffer.bits, 8);
        EXPECT_EQ(buffer.pixels, before);
    }
}

TEST(ImagingBuffer, CopyFlagGivesAnIndependentBlock) {
    auto* source = static_cast<std::uint8_t*>(AllocPixels(2, 2, 32));
    source[0] = 42;
    ImageBuffer buffer;
    ASSERT_TRUE(buffer.SetPixels32(source, 2, 2, true));
    // With the copy flag the buffer gets its own block, so freeing the source leaves its first
    // byte at 42.
    EXPECT_NE(buffer.pixels, source);
    EXPECT_EQ(buffer.pixels[0], 42);
    FreePixels(source);
    EXPECT_EQ(buffer.pixels[0], 42);
}

TEST(ImagingBuffer, TakingOverItsOwnImageKeepsIt) {
    ImageBuffer buffer;
    auto* block = static_cast<std::uint8_t*>(AllocPixels(4, 2, 8));
    buffer.SetBitmap(block, nullptr, 8, 4, 2, false);
    // 4 x 2 at 8 bits and 2 x 1 at 32 bits are both 8 bytes, so the block is read anew without
    // being freed; pixels[7] is its last byte.
    ASSERT_TRUE(buffer.SetPixels32(buffer.pixels, 2, 1, false));  // same block, read anew
    buffer.pixels[7] = 9;                                          // still mapped
    EXPECT_EQ(buffer.pixels, block);

    auto* drawing = new Metafile(MetafileRect{0, 0, 100, 100});
    buffer.SetMetafile(drawing, 4, 4, false);
    // Passing the buffer's own metafile keeps the same object and its frame.
    ASSERT_TRUE(buffer.SetMetafile(buffer.metafile, 8, 8, false));
    EXPECT_EQ(buffer.metafile, drawing);
    EXPECT_EQ(buffer.metafile->Frame().right, 100);
}

TEST(ImagingBuffer, ReleaseKeepsTheOwnsFlagAndLeavesForeignBlocksAlone) {
    auto* block = static_cast<std::uint8_t*>(AllocPixels(2, 2, 32));
    {
        ImageBuffer borrowing;
        // With owns 0 the buffer only borrows the block, so Release resets the buffer but leaves
        // the block mapped.
        borrowing.owns = 0;
        borrowing.SetPixels32(block, 2, 2, false);
        borrowing.Release();
        EXPECT_EQ(borrowing.bits, -1);
        EXPECT_EQ(borrowing.pixels, nullptr);
        EXPECT_EQ(borrowing.owns, 0);
    }
    block[15] = 1;  // still ours
    FreePixels(block);
}

TEST(ImagingBuffer, ExpandIndexedRowIgnoresOtherDepths) {
    RGB32 palette[256] = {};
    RGB32 out[2] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    const std::uint8_t row[] = {0, 0, 0, 0, 0, 0};
    ImageBuffer::ExpandIndexedRow(out, row, palette, 2, 24);
    EXPECT_EQ(out[0], (RGB32{1, 1, 1, 1}));
}

// Records every report of a progress callback; answers false to one chosen tick.
struct ProgressLog {
    std::vector<int> currents;
    std::vector<unsigned> totals;
    std::string text;
    int stopAt = 0;

    // The answer is false only for the report whose current equals stopAt; with the default 0 no
    // report seen here matches, since ticks start at 1.
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        log->totals.push_back(info->total);
        log->text = info->text.c_str();
        return info->current != log->stopAt;
    }
};

TEST(ImagingBuffer, ConversionTicksEveryFewRowsAndStopsOnRequest) {
    // 400 x 400: two steps, a tick every 200 rows.
    ProgressLog log;
    ImageBuffer buffer;
    buffer.SetBitmap(AllocPixels(400, 400, 8), nullptr, 8, 400, 400, false);
    buffer.progress = &ProgressLog::Record;
    buffer.progressData = &log;
    ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
    // 160000 pixels give sqrt(70000) * 0.009, so 2 steps and 160000 / 2 / 400 = 200 rows a tick:
    // rows 0 and 200 report 1 and 201.
    EXPECT_EQ(log.currents, (std::vector<int>{-1, 1, 201, -2}));
    EXPECT_EQ(log.totals.front(), 400u);
    EXPECT_EQ(log.text, "prepare...");

    ProgressLog stopping;
    stopping.stopAt = 201;
    ImageBuffer stopped;
    stopped.SetBitmap(AllocPixels(400, 400, 8), nullptr, 8, 400, 400, false);
    std::uint8_t* before = stopped.pixels;
    stopped.progress = &ProgressLog::Record;
    stopped.progressData = &stopping;
    EXPECT_FALSE(stopped.ToRGB32(72.0, 72.0));
    // The stop at 201 still ends with -2, and the failed conversion leaves depth and block
    // untouched.
    EXPECT_EQ(stopping.currents, (std::vector<int>{-1, 1, 201, -2}));
    EXPECT_EQ(stopped.bits, 8);
    EXPECT_EQ(stopped.pixels, before);
}

TEST(ImagingBuffer, SmallPicturesNeverCallTheCallback) {
    ProgressLog log;
    ImageBuffer buffer;
    // 299 x 300 is 89700 pixels, below the 90000 where ticking starts, so not even the -1 start is
    // reported.
    buffer.SetBitmap(AllocPixels(299, 300, 24), nullptr, 24, 299, 300, false);
    buffer.progress = &ProgressLog::Record;
    buffer.progressData = &log;
    ASSERT_TRUE(buffer.ToRGB32(72.0, 72.0));
    EXPECT_TRUE(log.currents.empty());
}

TEST(ImagingProgress, StepsFollowTheSquareRootRule) {
    struct Case { std::int64_t area; int steps; };
    // 90000 gives sqrt(0) = 0; 48000000 gives sqrt(47910000) * 0.009, about 62.3, so 62.
    const Case cases[] = {{0, 0}, {89999, 0}, {90000, 0}, {150000, 2}, {12000000, 31},
                          {48000000, 62}};
    for (const Case& c : cases) EXPECT_EQ(ProgressSteps(c.area), c.steps) << c.area;
    EXPECT_EQ(RowsPerTick(4000, 3000), 12000000 / 31 / 4000);
    EXPECT_EQ(RowsPerTick(0, 3000), 0);
}

TEST(ImagingMetafile, WidthFromTheFrameFollowsTheResolution) {
    // 2540 x 1270 hundredths of a millimetre is 1 x 0.5 inch; the test expects a resolution of 0
    // to give the same as 72.
    Metafile inch(MetafileRect{0, 0, 2540, 1270});
    struct Case { double resolution; int width, height; };
    const Case cases[] = {{0.0, 72, 36}, {300.0, 300, 150}, {96.0, 96, 48}};
    for (const Case& c : cases) {
        int width = -1, height = -1;
        void* block = ImageBuffer::RasterizeMetafile(&inch, c.resolution, c.resolution, width,
                                                     height);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        FreePixels(block);
    }
}

TEST(ImagingMetafile, NothingDrawnIsTransparentAndDrawnPixelsAreOpaque) {
    Metafile drawing(MetafileRect{0, 0, 1000, 1000});
    // Left half red; the top-right quarter gets a 2 x 1 picture stretched over it.
    drawing.AddFill(MetafileRect{0, 0, 500, 1000}, RGB32{0, 0, 255, 0});
    const RGB32 picture[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    drawing.AddPicture(MetafileRect{500, 0, 1000, 500}, picture, 2, 1);
    // The indexes below assume 8 x 8, so each pixel covers 125 of the 1000 units: the fill takes
    // columns 0 to 3, the picture columns 4 to 7 of rows 0 to 3, each of its two pixels over two
    // columns.
    int width = 8, height = 8;
    auto* block = static_cast<RGB32*>(
        ImageBuffer::RasterizeMetafile(&drawing, 72.0, 72.0, width, height));
    ASSERT_NE(block, nullptr);
    // Play writes drawn pixels with alpha 0, yet the test expects them back with alpha 255 and
    // untouched pixels as all zeros.
    EXPECT_EQ(block[0], (RGB32{0, 0, 255, 255}));
    EXPECT_EQ(block[7 * 8 + 3], (RGB32{0, 0, 255, 255}));
    EXPECT_EQ(block[4], (RGB32{1, 2, 3, 255}));
    EXPECT_EQ(block[3 * 8 + 5], (RGB32{1, 2, 3, 255}));
    EXPECT_EQ(block[3 * 8 + 6], (RGB32{4, 5, 6, 255}));
    EXPECT_EQ(block[4 * 8 + 4], (RGB32{0, 0, 0, 0}));  // untouched
    EXPECT_EQ(block[7 * 8 + 7], (RGB32{0, 0, 0, 0}));
    FreePixels(block);

    Metafile empty(MetafileRect{0, 0, 100, 100});
    width = 5, height = 5;
    block = static_cast<RGB32*>(ImageBuffer::RasterizeMetafile(&empty, 0.0, 0.0, width, height));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(block[i], (RGB32{0, 0, 0, 0}));
    FreePixels(block);
}

TEST(ImagingMetafile, UnreadableOrEmptyDrawingsGiveNothing) {
    int width = -1, height = -1;
    EXPECT_EQ(ImageBuffer::RasterizeMetafile(nullptr, 72.0, 72.0, width, height), nullptr);
    Metafile flat(MetafileRect{0, 0, 0, 100});
    // A frame with no width gives no block, as Play could not map it.
    EXPECT_EQ(ImageBuffer::RasterizeMetafile(&flat, 72.0, 72.0, width, height), nullptr);

    ImageBuffer buffer;
    buffer.SetMetafile(new Metafile(MetafileRect{0, 0, 0, 0}), -1, -1, false);
    // bits 0 marks a metafile buffer, and the failed conversion leaves it so.
    EXPECT_FALSE(buffer.ToRGB32(72.0, 72.0));
    EXPECT_EQ(buffer.bits, 0);
}

TEST(ImagingMetafile, PixelsSurviveTheRoundTripThroughAMetafile) {
    const int width = 5, height = 3;
    ImageBuffer buffer;
    auto* block = static_cast<RGB32*>(AllocPixels(width, height, 32));
    for (int i = 0; i < width * height; ++i)
        block[i] = RGB32{static_cast<std::uint8_t>(i), 7, static_cast<std::uint8_t>(200 - i), 255};
    std::vector<RGB32> original(block, block + width * height);
    buffer.SetPixels32(block, width, height, false);

    ASSERT_TRUE(buffer.ToMetafile(144.0, 144.0));
    EXPECT_EQ(buffer.bits, 0);
    EXPECT_EQ(buffer.pixels, nullptr);
    ASSERT_NE(buffer.metafile, nullptr);
    // 5 pixels at 144 per inch span 5 * 2540 / 144 = 88 hundredths of a millimetre.
    EXPECT_EQ(buffer.metafile->Frame().right, 5 * 2540 / 144);

    ImageBuffer copy;
    // The copy flag gives the second buffer its own metafile, so converting it leaves the first
    // one for the checks below.
    copy.SetMetafile(buffer.metafile, width, height, true);
    ASSERT_NE(copy.metafile, buffer.metafile);
    ASSERT_TRUE(copy.ToRGB32(144.0, 144.0));
    ASSERT_EQ(copy.width, width);
    for (int i = 0; i < width * height; ++i) EXPECT_EQ(Pixels32(copy)[i], original[i]) << i;

    // Asked again at another resolution, a metafile buffer keeps its frame at 88.
    ASSERT_TRUE(buffer.ToMetafile(72.0, 72.0));  // a metafile stays as it is
    EXPECT_EQ(buffer.metafile->Frame().right, 5 * 2540 / 144);
    ImageBuffer empty;
    EXPECT_FALSE(empty.ToMetafile(72.0, 72.0));
}

}  // namespace
}  // namespace glib
