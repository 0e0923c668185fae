// The error stream of one thread caught in a file of its own.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/host.h"

namespace host {

int create_error_capture() { return memfd_create("picmill-errors", MFD_CLOEXEC); }

bool lead_thread_errors_into(int capture) {
    // The thread gets a table of open files of its own, so that its error stream can
    // point at the capture while the other threads' streams stay where they were.
    if (capture < 0 || unshare(CLONE_FILES) != 0) return false;
    std::fflush(stderr);
    return dup2(capture, STDERR_FILENO) == STDERR_FILENO;
}

std::size_t error_capture_length(int capture) {
    struct stat info;
    return capture >= 0 && fstat(capture, &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

std::string read_error_capture(int capture, std::size_t from, std::size_t to) {
    std::string text(to > from ? to - from : 0, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = pread(capture, text.data() + done, text.size() - done,
                                  static_cast<off_t>(from + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return text;
}

void close_error_capture(int capture) {
    if (capture >= 0) close(capture);
}

}  // namespace host
