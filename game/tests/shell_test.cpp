// The shell's wait for the frame period.
#include "game/shell.h"

#include "game/test_drive.h"
#include "game_test_support.h"
#include "host/host.h"

namespace {

using namespace game_test;

// The wait sleeps instead of spinning; it must still never end before its time.
TEST_F(GameFolder, FrameWaitEndsNoEarlierThanItsPeriod)
{
    unsetenv("KORBO_NO_WAIT");
    ASSERT_TRUE(test_drive_read_environment());
    for (int milliseconds : {0, 1, 2, 7, FRAME_PERIOD_MS}) {
        for (int repeat = 0; repeat < 5; ++repeat) {
            const std::uint64_t start = host::tick_count_ms();
            wait_since(start, milliseconds);
            EXPECT_GE(host::tick_count_ms() - start, static_cast<std::uint64_t>(milliseconds));
        }
    }
    // A start long past is not waited for; nor is anything in a run without waits.
    wait_since(host::tick_count_ms() - 1000, FRAME_PERIOD_MS);
    setenv("KORBO_NO_WAIT", "1", 1);
    ASSERT_TRUE(test_drive_read_environment());
    unsetenv("KORBO_NO_WAIT");
    const std::uint64_t start = host::tick_count_ms();
    wait_since(start, 100000);
    EXPECT_LT(host::tick_count_ms() - start, 100000u);
    ASSERT_TRUE(test_drive_read_environment());
}

}  // namespace
