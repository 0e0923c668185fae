// The resolution tags of EXIF blocks in both byte orders and units, and blocks that
// lie about their offsets.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/qjpg/exif_tags.h"

namespace qjpg {
namespace {

// An EXIF block whose first directory holds XResolution, YResolution and, when unit is
// not 0, ResolutionUnit.
std::vector<std::uint8_t> ExifBlock(bool bigEndian, std::uint32_t x, std::uint32_t y,
                                    std::uint16_t unit, std::uint32_t rationalOffset = 0) {
    // The six bytes of the EXIF header come first; every TIFF offset written below counts from the
    // byte after them, so the byte-order mark sits at offset 0 and the first directory at offset
    // 8.
    std::vector<std::uint8_t> tiff{'E', 'x', 'i', 'f', 0, 0};  // offsets count from behind it
    auto u16 = [&](std::uint32_t v) {
        if (bigEndian) tiff.insert(tiff.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else tiff.insert(tiff.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        // Big-endian puts the high half first, little-endian the low half first, each half again
        // in the chosen order by u16.
        if (bigEndian) u16(v >> 16), u16(v & 0xFFFF);
        else u16(v & 0xFFFF), u16(v >> 16);
    };
    tiff.insert(tiff.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M', 0, 42}
                                      : std::initializer_list<std::uint8_t>{'I', 'I', 42, 0});
    u32(8);
    const std::uint16_t count = unit != 0 ? 3 : 2;
    // The rationals follow the directory unless an offset is forced: 8 header bytes, 2 for the
    // count, 12 per entry and 4 for the next-directory offset, so 50 with a unit tag and 38
    // without.
    const std::uint32_t rationals = rationalOffset != 0 ? rationalOffset : 8 + 2 + count * 12 + 4;
    u16(count);
    u16(0x011A), u16(5), u32(1), u32(rationals);
    u16(0x011B), u16(5), u32(1), u32(rationals + 8);
    // ResolutionUnit is a SHORT, so its value sits in the entry's own four-byte field, padded with
    // a zero half.
    if (unit != 0) u16(0x0128), u16(3), u32(1), u16(unit), u16(0);
    u32(0);
    u32(x), u32(1), u32(y), u32(1);
    return tiff;
}

TEST(ExifResolution, ReadsBothByteOrdersAndUnits) {
    struct Case { const char* name; bool bigEndian; std::uint16_t unit; double dpiX, dpiY; };
    // Without a unit tag the values are taken as per inch; unit 3 is per centimetre, so 300 and
    // 150 become 300 × 2.54 = 762 and 150 × 2.54 = 381.
    const Case cases[] = {
        {"little-endian, inches", false, 2, 300.0, 150.0},
        {"big-endian, inches", true, 2, 300.0, 150.0},
        {"no unit tag means inches", true, 0, 300.0, 150.0},
        {"centimetres", false, 3, 762.0, 381.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> block = ExifBlock(c.bigEndian, 300, 150, c.unit);
        const auto resolution = ExifResolution(block.data(), block.size());
        ASSERT_TRUE(resolution.has_value());
        EXPECT_DOUBLE_EQ(resolution->dpiX, c.dpiX);
        EXPECT_DOUBLE_EQ(resolution->dpiY, c.dpiY);
    }
}

TEST(ExifResolution, RefusesBlocksWithoutUsableValues) {
    std::vector<std::uint8_t> notExif = ExifBlock(false, 300, 150, 2);
    notExif[0] = 'X';
    std::vector<std::uint8_t> badOrder = ExifBlock(false, 300, 150, 2);
    // Index 6 is the first byte of the byte-order mark, so the block is neither II nor MM.
    badOrder[6] = 'X';
    std::vector<std::uint8_t> truncated = ExifBlock(false, 300, 150, 2);
    // Removing 6 bytes cuts into the YResolution rational, whose 8 bytes are the last in the
    // block.
    truncated.resize(truncated.size() - 6);
    // A zero numerator, an offset near the top of 32 bits that would wrap if added, and a header
    // with no TIFF data must all give nothing.
    const std::vector<std::uint8_t> cases[] = {
        notExif, badOrder, truncated, ExifBlock(false, 0, 150, 2),
        ExifBlock(true, 300, 150, 2, 0xFFFFFFF0),  // rationals far past the end
        {'E', 'x', 'i', 'f', 0, 0},
    };
    for (const auto& block : cases) EXPECT_FALSE(ExifResolution(block.data(), block.size()).has_value());
}

}  // namespace
}  // namespace qjpg
