// The budget of large pixel blocks: its admission rule, the order of waiting files, and
// the blocks of a counting thread counted where they are made and given back wherever
// they are freed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pixels/image_buffer.h"
#include "pixels/page_budget.h"

namespace {

using glib::PageBudget;

TEST(PageBudget, AdmitsWhatFitsAndAlwaysTheEarliestFile) {
    constexpr std::uint64_t kMiB = 1 << 20;
    const struct {
        const char* label;
        std::uint64_t held;
        std::uint64_t bytes;
        bool earliest;
        bool earlier_waits;
        bool admitted;
    } cases[] = {
        {"fits_beside_the_held", 20 * kMiB, 44 * kMiB, false, false, true},
        {"one_byte_over", 20 * kMiB, 44 * kMiB + 1, false, false, false},
        {"behind_an_earlier_file_that_waits", 0, kMiB, false, true, false},
        {"larger_than_the_whole_limit", 0, 65 * kMiB, false, false, false},
        {"earliest_file_over_the_limit", 64 * kMiB, 200 * kMiB, true, false, true},
        {"near_the_largest_size", 10 * kMiB, ~std::uint64_t{0} - kMiB, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageBudget::Admits(64 * kMiB, c.held, c.bytes, c.earliest, c.earlier_waits), c.admitted)
            << c.label;
    }
}

// File 0 holds most of the limit; file 1 asks for more than is left and waits; file 2
// asks for what would fit, but waits behind file 1, so a run of small pictures cannot
// keep a large one out. File 0 done, file 1 is the earliest: both go in.
TEST(PageBudget, LaterFileWaitsBehindAnEarlierOne) {
    PageBudget budget(10);
    budget.enter(0);
    budget.enter(1);
    budget.enter(2);
    budget.take(0, 8, true);
    std::atomic<int> count = 0;
    const auto ask = [&](std::size_t file, std::uint64_t bytes) {
        budget.take(file, bytes, true);
        ++count;
    };
    std::thread large(ask, 1, 5);
    while (budget.waiting() < 1) std::this_thread::yield();
    std::thread small(ask, 2, 1);
    while (budget.waiting() < 2 && count == 0) std::this_thread::yield();
    EXPECT_EQ(count, 0) << "file 2 went before the waiting file 1";
    budget.give_back(8);
    budget.leave(0);
    large.join();
    small.join();
    EXPECT_EQ(count, 2);
    EXPECT_EQ(budget.held(), 6u);
}

// 2048 x 2048 at 32 bits is 16 MiB, above the size of the blocks kept for reuse;
// 64 x 64 is below it and never counted.
TEST(PageBudget, CountsTheLargeBlocksOfACountingThread) {
    PageBudget budget(std::uint64_t{1} << 40);
    void* large = nullptr;
    void* small = nullptr;
    std::thread worker([&] {
        const glib::CountedPixelBlocks counted(budget, 0);
        large = glib::AllocPixels(2048, 2048, 32);
        small = glib::AllocPixels(64, 64, 32);
    });
    worker.join();
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_GE(budget.held(), std::uint64_t{16} << 20);
    EXPECT_LT(budget.held(), (std::uint64_t{16} << 20) + 4096);
    // Freed on another thread than the one that counted it; kept for reuse, not counted.
    glib::FreePixels(large);
    glib::FreePixels(small);
    EXPECT_EQ(budget.held(), 0u);
    // The kept block serves the next request of a counting thread, counted again.
    std::thread again([&] {
        const glib::CountedPixelBlocks counted(budget, 1);
        large = glib::AllocPixels(2048, 2048, 32);
    });
    again.join();
    EXPECT_GE(budget.held(), std::uint64_t{16} << 20);
    glib::FreePixels(large);
    EXPECT_EQ(budget.held(), 0u);
    // A thread that does not count makes blocks outside every budget.
    large = glib::AllocPixels(2048, 2048, 32);
    EXPECT_EQ(budget.held(), 0u);
    glib::FreePixels(large);
}

}  // namespace
