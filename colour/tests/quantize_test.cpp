// The octree quantizer: depths and shifts, pictures of few colours, reduction, the
// dithered assignment and its cache; the conversions of buffers to 8, 4, 1 and 24 bits;
// stops at every progress point and pictures of one pixel, one colour and every colour.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "colour/colour_tree.h"
#include "colour/quantize.h"
#include "pixels/metafile.h"

namespace glib {
namespace {

// Copies the pixel's four bytes into one word so that palette entries can be compared and stored
// in a std::set; the word's value follows host byte order, which affects only the set's ordering
// and not equality.
std::uint32_t Word(const RGB32& pixel) {
    std::uint32_t word;
    std::memcpy(&word, &pixel, 4);
    return word;
}

// A 32-bit buffer whose pixel (x, y) is colour(x, y).
void MakePicture(ImageBuffer& buffer, int width, int height,
                 const std::function<RGB32(int, int)>& colour) {
    // ASSERT_NE in a void helper returns only from this helper, so a failed allocation leaves the
    // buffer unset and the calling test goes on.
    auto* block = static_cast<RGB32*>(AllocPixels(width, height, 32));
    ASSERT_NE(block, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) block[static_cast<std::size_t>(y) * width + x] = colour(x, y);
    buffer.SetPixels32(block, width, height, false);
}

// An indexed buffer of 1, 4 or 8 bits with aligned rows.
void MakeIndexed(ImageBuffer& buffer, int bits, int width, int height,
                 const std::vector<std::uint8_t>& indices, const std::vector<RGB32>& colours) {
    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, bits));
    ASSERT_NE(block, nullptr);
    // The indices come packed, width * height in row order, but they are written into rows of
    // AlignedRowBytes each.
    const std::size_t rowBytes = AlignedRowBytes(width, bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* row = block + rowBytes * y;
            if (bits == 8) row[x] = index;
            // At 4 bits an even x fills the high nibble and an odd x the low one, so indices 15,
            // 0, 7 give the bytes 0xF0 and 0x70. The bits are ORed in, so each row must start at
            // zero.
            if (bits == 4) row[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? index : index << 4);
            // At 1 bit the leftmost pixel is the most significant bit, so the row 1, 0, 1 gives
            // 0xA0.
            if (bits == 1) row[x >> 3] |= static_cast<std::uint8_t>(index << (7 - (x & 7)));
        }
    }
    // Entries past the given colours stay all zero.
    RGB32 palette[256] = {};
    std::copy(colours.begin(), colours.end(), palette);
    buffer.SetBitmap(block, palette, bits, width, height, false);
}

// Reads an 8-bit index with aligned rows; buffers left with packed rows are read with their width
// as the stride instead.
std::uint8_t IndexAt(const ImageBuffer& buffer, int x, int y) {
    return buffer.pixels[AlignedRowBytes(buffer.width, 8) * y + x];
}

// Every pixel of a buffer brought to 32 bits, from a copy.
std::vector<RGB32> PixelsOf(const ImageBuffer& buffer) {
    ImageBuffer copy;
    // Converting a second buffer leaves the bits and pixels of the one under test as they were for
    // later checks.
    copy.SetBitmap(buffer.pixels, buffer.palette, buffer.bits, buffer.width, buffer.height, true);
    // rowsAligned is carried over so the conversion reads rows with the same layout as the
    // original.
    copy.rowsAligned = buffer.rowsAligned;
    EXPECT_TRUE(copy.ToRGB32(72.0, 72.0));
    const auto* pixels = reinterpret_cast<const RGB32*>(copy.pixels);
    // A 32-bit row is width * 4 bytes, so the result is read as one run of width * height pixels.
    return std::vector<RGB32>(pixels, pixels + static_cast<std::size_t>(copy.width) * copy.height);
}

TEST(ColourTree, DepthFollowsTheWantedColoursAndShiftsTheWeightsOfItsLevels) {
    const struct {
        int colours, depth;
    } cases[] = {{256, 5}, {16, 3}, {2, 2}, {17, 4}, {1, 2}, {4, 2}, {5, 3}, {64, 4}, {65, 5}};
    const RGB32 pixel{1, 2, 3, 255};
    for (const auto& c : cases) {
        // A picture of one pixel with a row of 4 bytes, enough to make Initialise pick a depth.
        ColourTree tree(reinterpret_cast<const std::uint8_t*>(&pixel), 32, 4, 1, 1, nullptr, true);
        ASSERT_TRUE(tree.Initialise(c.colours));
        EXPECT_EQ(tree.Depth(), c.depth) << c.colours << " colours";
    }
    // 12 pixels have a bit length of 4: shifts 28, 27, ... from the root down.
    std::vector<RGB32> pixels(12, pixel);
    ColourTree tree(reinterpret_cast<const std::uint8_t*>(pixels.data()), 32, 48, 12, 1, nullptr, true);
    ASSERT_TRUE(tree.Initialise(256));
    // The root's shift of 28 keeps a weight within 32 bits: 12 is below 2^4, so 12 << 28 =
    // 3221225472 is below 2^32, and each deeper level shifts one bit less.
    for (int level = 0; level <= 5; ++level) EXPECT_EQ(tree.Shift(level), 28 - level);
    ASSERT_TRUE(tree.Classify(nullptr, nullptr));
    // One leaf at depth 5 holding all twelve pixels; its weight is 12 << 23.
    const ColourNode* node = &tree.Root();
    for (int level = 1; level <= 5; ++level) {
        // census is a bitmask of the children in use, as the walk further down reads it; 1 means
        // only child 0.
        ASSERT_EQ(node->census, 1);  // (1, 2, 3) lies below every midpoint
        node = node->children[0];
    }
    // The weight is the count shifted by the depth-5 shift, 28 - 5 = 23; sums[2] adds the third
    // channel, 12 × 3 = 36.
    EXPECT_EQ(node->weight, 12u << 23);
    EXPECT_EQ(node->count, 12u);
    EXPECT_EQ(node->sums[2], 36u);
    EXPECT_EQ(tree.Leaves(), 1u);
    // Six nodes: the root and one node on each of the five levels below.
    EXPECT_EQ(tree.NodeCount(), 6u);
}

TEST(ColourTree, PruningALevelMergesTheLeavesIntoTheirParents) {
    const std::vector<RGB32> pixels{{0, 0, 0, 255}, {100, 0, 0, 255}, {200, 0, 0, 255}};
    ColourTree tree(reinterpret_cast<const std::uint8_t*>(pixels.data()), 32, 12, 3, 1, nullptr, true);
    ASSERT_TRUE(tree.Initialise(2));  // depth 2
    ASSERT_TRUE(tree.Classify(nullptr, nullptr));
    // At level 1 the values 0 and 100 fall below the midpoint and 200 above it; at level 2 the
    // value 0 and the value 100 part, so each pixel has its own leaf.
    EXPECT_EQ(tree.Leaves(), 3u);     // 0 and 100 share a box of level 1, not of level 2
    // Root, two nodes at level 1 and three at level 2.
    EXPECT_EQ(tree.NodeCount(), 1u + 2 + 3);
    tree.PruneLevel(tree.Root());
    // Only the root and its two children are left after the deepest level is merged.
    EXPECT_EQ(tree.NodeCount(), 3u);
    const ColourNode& low = *tree.Root().children[0];
    EXPECT_EQ(low.census, 0);
    EXPECT_EQ(low.count, 2u);
    // The merged node carries the sum of its former leaves, 0 + 100 in the first channel, and
    // their count of 2.
    EXPECT_EQ(low.sums[0], 100u);
}

TEST(ColourTree, MoreBoxesThanTheStoreHoldsLoseTheDeepestLevel) {
    // A million distinct colours in boxes of depth 7 need far more than 266817 nodes:
    // the deepest level is merged away (twice, as depth 6 is still too many) and no
    // pixel is lost.
    const int width = 1024, height = 1024;
    std::vector<RGB32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                      static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 2 | (x * 7 + y * 3) << 4), 255};
    ColourTree tree(reinterpret_cast<const std::uint8_t*>(pixels.data()), 32, width * 4, width,
                    height, nullptr, true);
    ASSERT_TRUE(tree.Initialise(5000));
    ASSERT_EQ(tree.Depth(), 7);
    ASSERT_TRUE(tree.Classify(nullptr, nullptr));
    EXPECT_LT(tree.Depth(), 7);
    // The bound allows up to eight nodes above kMaxColourNodes.
    EXPECT_LE(tree.NodeCount(), kMaxColourNodes + 8);
    std::uint64_t counted = 0;
    int deepest = 0;
    // Adds the count of every node reached through the census bits; the sum can equal the pixel
    // total only if each pixel is counted at exactly one node, so counts are not subtree totals.
    std::function<void(const ColourNode&)> walk = [&](const ColourNode& node) {
        counted += node.count;
        deepest = std::max<int>(deepest, node.level);
        for (int child = 0; child < 8; ++child)
            if ((node.census >> child) & 1) walk(*node.children[child]);
    };
    walk(tree.Root());
    EXPECT_EQ(counted, static_cast<std::uint64_t>(width) * height);
    // The deepest node in use sits at the depth the tree reports after merging.
    EXPECT_EQ(deepest, tree.Depth());
}

// The address space the process has mapped, in bytes.
std::size_t MappedBytes() {
    // The first field of /proc/self/statm is the process's total mapped size in pages; if the file
    // cannot be read, pages stays 0 and the result is 0.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Quantizes a picture of many colours with the address space capped a little above what
// the process holds: the index block still fits, the node blocks do not. Exits with 3
// when the quantization gave -1 and left the buffer as it was.
[[noreturn]] void QuantizeUnderACap() {
    ImageBuffer buffer;
    MakePicture(buffer, 512, 512, [](int x, int y) {
        return RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                     static_cast<std::uint8_t>((x ^ y) * 5), 255};
    });
    const std::uint8_t* pixels = buffer.pixels;
    // The soft limit is what is mapped now plus 1 MiB, and the hard limit is left unlimited.
    const rlimit cap{MappedBytes() + (std::size_t{1} << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &cap);
    const int made = QuantizeBuffer(buffer, 256, true);
    // Exit code 3 needs all three conditions at once: a result of -1, 32 bits still, and the same
    // pixel block. Any other outcome exits with 4 and fails the expectation.
    std::exit(made == -1 && buffer.bits == 32 && buffer.pixels == pixels ? 3 : 4);
}

// AddressSanitizer keeps its shadow memory in the address space, so no cap leaves it room.
bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines __SANITIZE_ADDRESS__ and Clang reports the sanitizer through __has_feature, so
    // both compilers are covered.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// A suite whose name ends in DeathTest is run by Google Test before the other suites.
TEST(QuantizeBufferDeathTest, ANodeStoreThatCannotGrowFailsThePictureNotTheProcess) {
    if (UnderAddressSanitizer()) GTEST_SKIP() << "an address-space cap cannot hold the sanitizer";
    // The child must exit with code 3 and also write text matching this message to standard error.
    EXPECT_EXIT(QuantizeUnderACap(), ::testing::ExitedWithCode(3),
                "Unable to quantize image, Memory allocation failed");
}

TEST(QuantizeBuffer, FewerColoursThanWantedGiveOneEntryPerColourWithoutAReductionPass) {
    const std::vector<RGB32> colours{
        {0, 0, 0, 255}, {255, 255, 255, 255}, {10, 200, 30, 255}, {77, 7, 7, 0}, {99, 1, 250, 255}};
    for (const bool dither : {false, true}) {
        SCOPED_TRACE(dither ? "dithered" : "plain");
        ImageBuffer buffer;
        // With (x + y) % 5 over a 5 by 3 picture, each of the five colours appears on three
        // pixels.
        MakePicture(buffer, 5, 3, [&](int x, int y) { return colours[(x + y) % 5]; });
        buffer.dither = dither ? 1 : 0;
        std::vector<int> reports;
        buffer.progressData = &reports;
        // A capturing lambda is not used here; the vector reaches the callback through
        // progressData, which arrives as info->userData.
        buffer.progress = [](ProgressInfo* info) {
            static_cast<std::vector<int>*>(info->userData)->push_back(info->current);
            EXPECT_EQ(std::string(info->text.c_str()), "Quantize...");
            EXPECT_EQ(info->total, 100u);
            // Returning true lets the quantization go on.
            return true;
        };
        // The result is the number of palette entries made, here one per distinct colour.
        ASSERT_EQ(QuantizeBuffer(buffer, 256, true), 5);
        EXPECT_EQ(reports, std::vector<int>{101});  // the reduction's single report
        ASSERT_EQ(buffer.bits, 8);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const std::uint8_t index = IndexAt(buffer, x, y);
                ASSERT_LT(index, 5);
                RGB32 expected = colours[(x + y) % 5];
                expected.a = 255;  // the colour of a transparent pixel counts like any other
                EXPECT_EQ(buffer.palette[index], expected) << x << ", " << y;
            }
        }
        // Entry 5, the first one past the five made, holds opaque black.
        EXPECT_EQ(buffer.palette[5], (RGB32{0, 0, 0, 255}));
    }
}

TEST(QuantizeBuffer, ReducesToTheWantedColoursAndEveryIndexHasAnEntry) {
    for (const int wanted : {2, 16, 17, 100, 256}) {
        for (const int bits : {24, 32}) {
            SCOPED_TRACE(::testing::Message() << wanted << " colours from " << bits << " bits");
            ImageBuffer buffer;
            MakePicture(buffer, 61, 47, [](int x, int y) {
                // The channels x * 4, y * 5 and (x * y) & 0xFF give far more colours than any
                // wanted count in the list.
                return RGB32{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                             static_cast<std::uint8_t>((x * y) & 0xFF), 255};
            });
            if (bits == 24) {
                ASSERT_TRUE(ConvertTo24(buffer, 72.0, 72.0));
            }
            // With false as the last argument the result has packed rows, as the rowsAligned check
            // of 0 shows.
            const int made = QuantizeBuffer(buffer, wanted, false);
            ASSERT_GT(made, 1);
            ASSERT_LE(made, wanted);
            EXPECT_EQ(buffer.rowsAligned, 0);
            for (int y = 0; y < 47; ++y)
                for (int x = 0; x < 61; ++x) ASSERT_LT(buffer.pixels[61 * y + x], made);  // packed rows
        }
    }
}

TEST(QuantizeBuffer, ErrorDiffusionKeepsTheMeanColourOfARamp) {
    // A grey ramp reduced to two colours: plain assignment gives two flat halves, error
    // diffusion mixes the two entries so that every column keeps its brightness.
    const int width = 128, height = 64;
    auto ramp = [](int x, int) {
        // The grey level runs from 0 at the left to 254 at x = 127.
        const auto level = static_cast<std::uint8_t>(x * 2);
        return RGB32{level, level, level, 255};
    };
    for (const bool dither : {false, true}) {
        ImageBuffer buffer;
        MakePicture(buffer, width, height, ramp);
        buffer.dither = dither ? 1 : 0;
        ASSERT_EQ(QuantizeBuffer(buffer, 2, true), 2);
        // Columns between the two entries' levels can be matched on average.
        const int low = std::min(buffer.palette[0].g, buffer.palette[1].g);
        const int high = std::max(buffer.palette[0].g, buffer.palette[1].g);
        double worstColumn = 0;
        for (int x = 0; x < width; ++x) {
            // Greys outside the two entries cannot be reached by any mix of them, so those columns
            // are skipped.
            if (ramp(x, 0).g < low || ramp(x, 0).g > high) continue;
            double sum = 0;
            for (int y = 0; y < height; ++y) sum += buffer.palette[IndexAt(buffer, x, y)].g;
            // Keeps the largest gap between a column's mean grey and its ramp grey.
            worstColumn = std::max(worstColumn, std::abs(sum / height - ramp(x, 0).g));
        }
        // A dithered column stays within 12 levels of its grey; two flat halves miss some column
        // by more than 50.
        if (dither)
            EXPECT_LT(worstColumn, 12.0);
        else
            EXPECT_GT(worstColumn, 50.0);
    }
}

TEST(ColourCache, ColoursOfOneKeyShareTheIndexFoundForTheFirst) {
    // Two boxes below one parent: (8, 8, 8) is nearest the first entry, (11, 9, 10) the
    // second; both are key (2, 2, 2) of the cache.
    const std::vector<RGB32> pixels{{7, 7, 7, 255}, {12, 10, 11, 255}};
    // A buffer that receives each pixel's index for the tree.
    std::vector<std::uint8_t> indices(8);
    ColourTree tree(reinterpret_cast<const std::uint8_t*>(pixels.data()), 32, 8, 2, 1,
                    indices.data(), true);
    ASSERT_TRUE(tree.Initialise(256));
    ASSERT_TRUE(tree.Classify(nullptr, nullptr));
    ASSERT_TRUE(tree.Reduce(256, nullptr, nullptr));
    RGB32 palette[256];
    // Both colours keep their own entry, so two entries are made.
    ASSERT_EQ(tree.AssignColours(true, palette), 2);
    const std::uint8_t first[3] = {8, 8, 8};
    const std::uint8_t second[3] = {11, 9, 10};
    // The two colours are nearest different entries, so the cache's answer can be told apart from
    // a fresh search.
    ASSERT_NE(tree.NearestIndex(first), tree.NearestIndex(second));
    ColourCache cache;
    ASSERT_TRUE(cache.Allocate());
    EXPECT_EQ(cache.Lookup(tree, first), tree.NearestIndex(first));
    // The second colour gets the index found for the first, not its own nearest, because both map
    // to one cache key.
    EXPECT_EQ(cache.Lookup(tree, second), tree.NearestIndex(first));
}

TEST(ConvertTo8, IndexedBuffersKeepTheirPaletteAndTellTheirColours) {
    const std::vector<RGB32> colours{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}};
    for (const int bits : {1, 4, 8}) {
        SCOPED_TRACE(::testing::Message() << bits << " bits");
        ImageBuffer buffer;
        const std::vector<std::uint8_t> indices =
            bits == 1 ? std::vector<std::uint8_t>{1, 0, 0, 1, 1, 1} : std::vector<std::uint8_t>{2, 0, 1, 1, 2, 0};
        MakeIndexed(buffer, bits, 3, 2, indices, colours);
        RGB32 palette[256];
        // The palette is copied beforehand so it can be compared after the conversion.
        std::copy(std::begin(buffer.palette), std::end(buffer.palette), palette);
        ASSERT_TRUE(ConvertTo8(buffer, true, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 8);
        // An 8-bit buffer reports 256 colours; 4 and 1 bits report 16 and 2.
        EXPECT_EQ(buffer.colours, bits == 8 ? 256 : 1 << bits);
        EXPECT_TRUE(std::equal(std::begin(palette), std::end(palette), std::begin(buffer.palette)));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(IndexAt(buffer, i % 3, i / 3), indices[i]);
    }
    // 256 colours with packed rows only get aligned rows.
    ImageBuffer packed;
    MakeIndexed(packed, 8, 3, 2, {0, 1, 2, 3, 4, 5}, colours);
    // Packs the aligned rows: the second row's three bytes move from offset 4 to offset 3, right
    // after the first row.
    std::memmove(packed.pixels + 3, packed.pixels + 4, 3);
    packed.rowsAligned = 0;
    ASSERT_TRUE(ConvertTo8(packed, true, 72.0, 72.0));
    EXPECT_EQ(packed.rowsAligned, 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IndexAt(packed, i % 3, i / 3), i);
}

TEST(ConvertTo8, APaletteOfFewerColoursAndAMetafileAreQuantized) {
    ImageBuffer fewer;
    MakeIndexed(fewer, 8, 4, 1, {0, 1, 2, 3}, {{0, 0, 0, 255}, {0, 0, 250, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
    // With colours set to 2, the picture's four entries are quantized to two, and the close
    // entries at indices 1 and 2 fall into one.
    fewer.colours = 2;
    fewer.dither = 0;
    ASSERT_TRUE(ConvertTo8(fewer, true, 72.0, 72.0));
    EXPECT_EQ(fewer.colours, 2);
    EXPECT_EQ(IndexAt(fewer, 1, 0), IndexAt(fewer, 2, 0));  // the two reds became one

    ImageBuffer drawing;
    auto* metafile = new Metafile(MetafileRect{0, 0, 2540, 2540});
    metafile->AddFill(MetafileRect{0, 0, 1270, 2540}, RGB32{0, 0, 255, 255});
    drawing.SetMetafile(metafile, -1, -1, false);
    // At 10.0 the 2540-unit-wide drawing becomes 10 pixels wide, as checked below.
    ASSERT_TRUE(ConvertTo8(drawing, true, 10.0, 10.0));
    EXPECT_EQ(drawing.bits, 8);
    EXPECT_EQ(drawing.width, 10);
    EXPECT_EQ(drawing.colours, 2);  // red and the untouched transparent black
    EXPECT_EQ(drawing.metafile, nullptr);
}

TEST(ConvertToIndexedAnd24, FourOneAndTwentyFourBits) {
    const std::vector<RGB32> three{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    auto picture = [&](ImageBuffer& buffer, int colours) {
        // (x + 2 * y) % colours cycles through the first two or three colours over a 9 by 5
        // picture.
        MakePicture(buffer, 9, 5, [&](int x, int y) { return three[(x + 2 * y) % colours]; });
    };
    {
        ImageBuffer buffer;
        picture(buffer, 3);
        const std::vector<RGB32> before = PixelsOf(buffer);
        ASSERT_TRUE(ConvertToIndexed(buffer, 4, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 4);
        EXPECT_EQ(buffer.colours, 3);
        // Three colours fit in 4 bits, so every pixel comes back unchanged.
        EXPECT_EQ(PixelsOf(buffer), before);
    }
    {
        ImageBuffer buffer;
        picture(buffer, 2);
        const std::vector<RGB32> before = PixelsOf(buffer);
        ASSERT_TRUE(ConvertToIndexed(buffer, 1, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 1);
        EXPECT_EQ(PixelsOf(buffer), before);
    }
    {
        // Three colours of equal weight into one bit: the pass that merges one of their
        // boxes merges all three, so one entry, their mean, is left.
        ImageBuffer buffer;
        picture(buffer, 3);
        ASSERT_TRUE(ConvertToIndexed(buffer, 1, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 1);
        EXPECT_EQ(buffer.colours, 1);
        // 85 is each channel's mean over the three colours: (255 + 0 + 0) / 3.
        EXPECT_EQ(buffer.palette[0], (RGB32{85, 85, 85, 255}));
    }
    {
        ImageBuffer buffer;  // 8-bit indices below 16 are repacked with their palette
        MakeIndexed(buffer, 8, 3, 1, {15, 0, 7}, three);
        ASSERT_TRUE(ConvertToIndexed(buffer, 4, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 4);
        // Index 15 fills the high nibble and index 0 the low nibble of byte 0; index 7 starts byte
        // 1, giving 0x70.
        EXPECT_EQ(buffer.pixels[0], 0xF0);
        EXPECT_EQ(buffer.pixels[1], 0x70);
        EXPECT_EQ(buffer.palette[2], three[2]);
    }
    {
        ImageBuffer buffer;  // a 1-bit buffer with packed rows only gets aligned rows
        MakeIndexed(buffer, 1, 3, 2, {1, 0, 1, 0, 1, 0}, three);
        // Moves row 1's byte from offset 4 to offset 1, right after row 0, and clears the old
        // byte, so the rows are packed.
        buffer.pixels[1] = buffer.pixels[4];
        buffer.pixels[4] = 0;
        buffer.rowsAligned = 0;
        ASSERT_TRUE(ConvertToIndexed(buffer, 1, 72.0, 72.0));
        EXPECT_EQ(buffer.rowsAligned, 1);
        // Row 0 holds 1, 0, 1 in its top bits (0xA0), and row 1, back at offset 4 once aligned,
        // holds 0, 1, 0 (0x40).
        EXPECT_EQ(buffer.pixels[0], 0xA0);
        EXPECT_EQ(buffer.pixels[4], 0x40);
    }
    {
        ImageBuffer buffer;
        MakePicture(buffer, 2, 1, [](int x, int) { return RGB32{1, 2, static_cast<std::uint8_t>(x), 0}; });
        ASSERT_TRUE(ConvertTo24(buffer, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 24);
        const std::uint8_t expected[] = {1, 2, 0, 1, 2, 1};
        // Each pixel becomes three bytes in the same channel order, and the alpha is dropped.
        EXPECT_EQ(std::memcmp(buffer.pixels, expected, 6), 0);
    }
    ImageBuffer empty;
    // A buffer with no picture cannot be converted either way.
    EXPECT_FALSE(ConvertTo8(empty, true, 72.0, 72.0));
    EXPECT_FALSE(ConvertToIndexed(empty, 4, 72.0, 72.0));
}

TEST(QuantizeBuffer, AStopAtAnyProgressPointLeavesTheBufferAsItWas) {
    const int width = 400, height = 400;  // large enough to tick
    auto colour = [](int x, int y) {
        return RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                     static_cast<std::uint8_t>(x ^ y), 255};
    };
    struct Calls {
        int count = 0;
        // Zero never matches a count, which starts at 1, so the first run never stops.
        int stopAt = 0;
        std::vector<int> values;
    };
    auto callback = [](ProgressInfo* info) {
        auto& calls = *static_cast<Calls*>(info->userData);
        calls.values.push_back(info->current);
        // Returns false only on the call numbered stopAt.
        return ++calls.count != calls.stopAt;
    };
    Calls full;
    {
        ImageBuffer buffer;
        MakePicture(buffer, width, height, colour);
        buffer.progress = callback;
        buffer.progressData = &full;
        ASSERT_TRUE(ConvertTo8(buffer, true, 72.0, 72.0));
        // More than 128 entries are made because boxes of equal weight merge in one pass, so fewer
        // than the 256 wanted may be left.
        EXPECT_GT(buffer.colours, 128);  // boxes of equal weight merge in one pass
        EXPECT_LE(buffer.colours, 256);
    }
    ASSERT_GT(full.count, 2);
    EXPECT_EQ(full.values.front(), 1);
    EXPECT_TRUE(std::is_sorted(full.values.begin(), full.values.end()));
    EXPECT_LE(full.values.back(), 101);
    // Reruns the conversion once for each call the full run made, stopping at that call each time.
    for (int stop = 1; stop <= full.count; ++stop) {
        SCOPED_TRACE(::testing::Message() << "stop at call " << stop);
        ImageBuffer buffer;
        MakePicture(buffer, width, height, colour);
        const std::uint8_t* pixels = buffer.pixels;
        Calls calls;
        calls.stopAt = stop;
        buffer.progress = callback;
        buffer.progressData = &calls;
        EXPECT_FALSE(ConvertTo8(buffer, true, 72.0, 72.0));
        EXPECT_EQ(buffer.bits, 32);
        EXPECT_EQ(buffer.pixels, pixels);
        // With a width of 400, pixel 401 is (1, 1), which must still hold its original colour.
        EXPECT_EQ(reinterpret_cast<const RGB32*>(buffer.pixels)[401], colour(1, 1));
    }
}

TEST(QuantizeBuffer, OnePixelOneColourAndEveryColour) {
    {
        ImageBuffer buffer;
        MakePicture(buffer, 1, 1, [](int, int) { return RGB32{5, 6, 7, 255}; });
        ASSERT_TRUE(ConvertToIndexed(buffer, 1, 72.0, 72.0));
        // A single colour gets a single entry, even with two allowed at 1 bit.
        EXPECT_EQ(buffer.colours, 1);
        EXPECT_EQ(buffer.palette[0], (RGB32{5, 6, 7, 255}));
    }
    {
        ImageBuffer buffer;
        MakePicture(buffer, 300, 2, [](int, int) { return RGB32{200, 100, 0, 255}; });
        EXPECT_EQ(QuantizeBuffer(buffer, 2, true), 1);
        EXPECT_EQ(buffer.palette[0], (RGB32{200, 100, 0, 255}));
    }
    {
        // All 2^24 colours: boxes of equal weight merge together, so fewer than 256
        // entries are left, every one in use and no two alike.
        ImageBuffer buffer;
        MakePicture(buffer, 4096, 4096, [](int x, int y) {
            return RGB32{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<std::uint8_t>((x >> 8) | (y >> 8) << 4), 255};
        });
        const int made = QuantizeBuffer(buffer, 256, true);
        ASSERT_GT(made, 128);
        ASSERT_LE(made, 256);
        std::vector<bool> used(256);
        // A row of 4096 one-byte indices is read as one run, so aligned and packed rows give the
        // same offsets here.
        for (std::size_t i = 0; i < std::size_t{4096} * 4096; ++i) used[buffer.pixels[i]] = true;
        EXPECT_EQ(std::count(used.begin(), used.end(), true), made);
        std::set<std::uint32_t> entries;
        // A duplicate entry would collapse in the set and make its size smaller than made.
        for (int i = 0; i < made; ++i) entries.insert(Word(buffer.palette[i]));
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(made));
    }
    ImageBuffer buffer;
    MakePicture(buffer, 2, 2, [](int, int) { return RGB32{}; });
    // Asking for zero colours gives -1 and leaves the buffer at 32 bits.
    EXPECT_EQ(QuantizeBuffer(buffer, 0, true), -1);
    EXPECT_EQ(buffer.bits, 32);
}

}  // namespace
}  // namespace glib
