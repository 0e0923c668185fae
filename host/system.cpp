// Host system information and the clock.
#include "host/host.h"

#include <sys/utsname.h>
#include <time.h>

namespace host {

std::string system_version_text() {
    utsname name;
    if (uname(&name) != 0) return {};
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

std::uint64_t tick_count_ms() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// The tick count is the monotonic clock in whole milliseconds, so sleeping until the
// tick's own instant of that clock ends exactly when the count reaches it.
void sleep_until_tick(std::uint64_t tick) {
    const timespec wake{static_cast<time_t>(tick / 1000u),
                        static_cast<long>(tick % 1000u) * 1000000L};
    while (tick_count_ms() < tick) {
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr);
    }
}

}  // namespace host
