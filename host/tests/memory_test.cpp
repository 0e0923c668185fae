/*
 * Checks page allocation: each block from allocate_pages reads as zero, accepts writes up to its
 * last byte and is handed back with release_pages, while a size of zero or one that no allocation
 * can meet yields null.
 */
#include "host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

TEST(HostPages, ZeroFilledAndWritable) {
    // The sizes are one byte, exactly one 4096-byte page, and 3 MiB plus 5 bytes, so sizes that
    // are not a whole number of pages are covered too.
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{3 * 1024 * 1024 + 5}}) {
        auto* block = static_cast<std::uint8_t*>(host::allocate_pages(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_TRUE(std::all_of(block, block + bytes, [](std::uint8_t b) { return b == 0; })) << bytes;
        std::fill(block, block + bytes, 0xAB);
        EXPECT_EQ(block[bytes - 1], 0xAB);
        host::release_pages(block, bytes);
    }
}

TEST(HostPages, ZeroAndImpossibleSizesGiveNull) {
    EXPECT_EQ(host::allocate_pages(0), nullptr);
    EXPECT_EQ(host::allocate_pages(std::numeric_limits<std::size_t>::max()), nullptr);
    host::release_pages(nullptr, 0);
}

}  // namespace
