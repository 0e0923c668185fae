// Numbers read from byte ranges and the checked size of work buffers.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/support/byte_reader.h"
#include "plugins/support/checked_size.h"

namespace plugin_support {
namespace {

constexpr std::uint8_t kBytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A};

TEST(PluginByteReader, ReadsBothByteOrders) {
    ByteReader reader(kBytes, sizeof kBytes);
    EXPECT_EQ(reader.U8(4), 0x9A);
    EXPECT_EQ(reader.U16LE(0), 0x3412);
    EXPECT_EQ(reader.U16BE(0), 0x1234);
    // Little-endian from offset 1 takes 34 56 78 9A with the first byte as the lowest, giving
    // 0x9A785634.
    EXPECT_EQ(reader.U32LE(1), 0x9A785634u);
    EXPECT_EQ(reader.U32BE(1), 0x3456789Au);
    EXPECT_EQ(reader.I32LE(1), static_cast<std::int32_t>(0x9A785634u));
    EXPECT_FALSE(reader.Overrun());
    // Bytes known to be there read the same without the range.
    EXPECT_EQ(LoadU16LE(kBytes + 3), reader.U16LE(3));
    EXPECT_EQ(LoadU16BE(kBytes + 3), reader.U16BE(3));
    EXPECT_EQ(LoadU32LE(kBytes), reader.U32LE(0));
    EXPECT_EQ(LoadU32BE(kBytes), reader.U32BE(0));
    // Neither the unchecked loads nor the in-range reads above set the overrun mark.
    EXPECT_FALSE(reader.Overrun());
}

TEST(PluginByteReader, BytesPastTheEndCountAsZeroAndMarkTheRange) {
    struct Case {
        const char* what;
        std::uint32_t (*read)(ByteReader&);
        std::uint32_t expected;
    };
    // Missing bytes read as zero in their place: U32BE at offset 3 sees 78 9A 00 00, giving
    // 0x789A0000, and U16LE at offset 4 sees 9A 00, giving 0x009A.
    const Case cases[] = {
        {"U16LE on the last byte", [](ByteReader& r) -> std::uint32_t { return r.U16LE(4); },
         0x009A},
        {"U16BE on the last byte", [](ByteReader& r) -> std::uint32_t { return r.U16BE(4); },
         0x9A00},
        {"U32LE two bytes short", [](ByteReader& r) { return r.U32LE(3); }, 0x00009A78u},
        {"U32BE two bytes short", [](ByteReader& r) { return r.U32BE(3); }, 0x789A0000u},
        {"U32BE wholly past", [](ByteReader& r) { return r.U32BE(5); }, 0u},
        {"U8 past", [](ByteReader& r) -> std::uint32_t { return r.U8(9); }, 0u},
        {"offset near SIZE_MAX", [](ByteReader& r) { return r.U32LE(SIZE_MAX - 1); }, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh reader, so one case's overrun mark cannot carry into the next.
        ByteReader reader(kBytes, sizeof kBytes);
        EXPECT_EQ(c.read(reader), c.expected);
        EXPECT_TRUE(reader.Overrun());
    }
}

TEST(PluginCheckedSize, WorkBuffersStayWithinTheLargestPage) {
    // The largest page is counted at 4 bytes a pixel, so a buffer of that many pixels at 4 bytes
    // each is exactly the limit.
    EXPECT_EQ(kMaxPageBytes, kMaxPagePixels * 4);
    EXPECT_EQ(CheckedBufferBytes({kMaxPagePixels, 4}), kMaxPageBytes);
    // One byte over the largest page is refused.
    EXPECT_EQ(CheckedBufferBytes({kMaxPageBytes + 1}), std::nullopt);
    // 2^33 times 2^33 does not fit in 64 bits, and the product is refused rather than wrapped.
    EXPECT_EQ(CheckedBufferBytes({std::uint64_t{1} << 33, std::uint64_t{1} << 33}), std::nullopt);
    // A zero factor gives zero bytes, which is accepted.
    EXPECT_EQ(CheckedBufferBytes({3, 0}), 0u);
}

}  // namespace
}  // namespace plugin_support
