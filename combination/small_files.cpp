/*
 * Reads and writes whole files through host::open_file, closing with fclose. Before writing, the
 * writer checks the folder and any existing file, then reports a failure as strerror text in
 * reason.
 */
#include "combination/small_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/host.h"

namespace frontend {
namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle open_mapped(std::string_view path, const char* mode) {
    // Holds null when the open fails; std::unique_ptr does not call fclose on null.
    return FileHandle(host::open_file(path, mode), std::fclose);
}

}  // namespace

std::optional<std::string> read_whole_file(std::string_view path) {
    FileHandle file = open_mapped(path, "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, count);
    // fread also returns 0 at end of file, so ferror tells a read error apart from a complete
    // read.
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

bool write_whole_file(std::string_view path, std::string_view bytes, std::string* reason) {
    const std::size_t separator = path.find_last_of("\\/");
    // Checks the folder with its separator, or "." for a bare name.
    std::string problem = host::write_problem(separator == std::string_view::npos ? "." : path.substr(0, separator + 1));
    if (problem.empty() && host::file_exists(path) && !host::is_writable(path)) problem = std::strerror(EACCES);
    // Cleared so that an open which fails without setting errno is reported as ENOENT.
    errno = 0;
    std::FILE* file = problem.empty() ? host::open_file(path, "wb") : nullptr;
    if (file == nullptr) {
        if (problem.empty()) problem = std::strerror(errno == 0 ? ENOENT : errno);
        if (reason != nullptr) *reason = problem;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved because fclose may change errno.
    const int write_error = errno;
    // A full disk may only show when the buffered bytes go out.
    const bool closed = std::fclose(file) == 0;
    // A short write reports the saved errno, and a failed close reports the current errno.
    if (reason != nullptr && !(written && closed)) *reason = std::strerror(written ? errno : write_error);
    return written && closed;
}

}  // namespace frontend
