// Host system information and the clock.
#include "host/host.h"

#include <sys/utsname.h>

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

}  // namespace host
