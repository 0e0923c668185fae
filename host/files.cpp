// Files and folders on mapped paths.
#include "host/host.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {
namespace {

bool stat_mapped(std::string_view path, struct stat& info) {
    const std::string mapped = map_path(path);
    return !mapped.empty() && stat(mapped.c_str(), &info) == 0;
}

bool has_access(std::string_view path, int mode) {
    const std::string mapped = map_path(path);
    return !mapped.empty() && access(mapped.c_str(), mode) == 0;
}

}  // namespace

bool file_exists(std::string_view path) {
    struct stat info;
    return stat_mapped(path, info);
}

bool folder_exists(std::string_view path) {
    struct stat info;
    return stat_mapped(path, info) && S_ISDIR(info.st_mode);
}

bool is_readable(std::string_view path) { return has_access(path, R_OK); }

// access() grants root every write; an entry without any write bit is still read-only
// to the user, as a file with the read-only attribute is on Windows.
bool is_writable(std::string_view path) {
    struct stat info;
    return stat_mapped(path, info) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           has_access(path, W_OK);
}

bool create_folder(std::string_view path) {
    const std::string mapped = map_path(path);
    return !mapped.empty() && mkdir(mapped.c_str(), 0777) == 0;
}

bool delete_file(std::string_view path) {
    const std::string mapped = map_path(path);
    return !mapped.empty() && unlink(mapped.c_str()) == 0;
}

bool create_folder_path(std::string_view path) {
    const std::string mapped = map_path(path);
    if (mapped.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(mapped, error);
    struct stat info;
    return stat(mapped.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool make_writable(std::string_view path) {
    struct stat info;
    if (!stat_mapped(path, info)) return false;
    return chmod(map_path(path).c_str(), info.st_mode | S_IWUSR) == 0;
}

bool same_file(std::string_view a, std::string_view b) {
    struct stat first, second;
    return stat_mapped(a, first) && stat_mapped(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::string create_temporary_file(std::string_view folder, std::string* reason) {
    static std::atomic<unsigned> counter{0};
    const std::string mapped = map_path(folder);
    if (mapped.empty()) {
        if (reason != nullptr) *reason = std::strerror(ENOENT);
        return {};
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        // Exclusive creation: an entry already there, a link included, is never reused.
        const int descriptor = open((mapped + "/" + name).c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            close(descriptor);
            return std::string(folder) + "\\" + name;
        }
        if (errno != EEXIST) break;
    }
    if (reason != nullptr) *reason = std::strerror(errno);
    return {};
}

namespace {

// Replaces the regular file `target` by swapping the two names and deleting what then
// lies at `source`. The file system here writes a file out to the disk when a rename puts
// it over another one; a swap keeps it in memory like any other write. False (nothing
// changed) when the target is not a regular file or the swap cannot be done.
bool exchange_with_file(const std::string& source, const std::string& target) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) return false;
    // What came back must be the file seen above; anything else goes back to its place.
    struct stat swapped;
    if (lstat(source.c_str(), &swapped) != 0 || !S_ISREG(swapped.st_mode) || swapped.st_ino != info.st_ino ||
        swapped.st_dev != info.st_dev) {
        renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        return false;
    }
    unlink(source.c_str());
    return true;
}

}  // namespace

bool replace_file(std::string_view from, std::string_view to, std::string* reason) {
    return move_to_host_path(from, map_path(to), true, reason);
}

bool move_to_host_path(std::string_view from, const std::string& target, bool replace, std::string* reason) {
    const std::string source = map_path(from);
    if (source.empty() || target.empty()) {
        if (reason != nullptr) *reason = std::strerror(ENOENT);
        return false;
    }
    if (replace && exchange_with_file(source, target)) return true;
    int moved = replace ? rename(source.c_str(), target.c_str())
                        : renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // A file system that cannot keep the target's place in the same step: a link to the new
    // name fails when the name is taken, and the old name then goes.
    if (moved != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
        moved = link(source.c_str(), target.c_str());
        if (moved == 0) unlink(source.c_str());
    }
    if (moved == 0) return true;
    if (reason != nullptr) *reason = std::strerror(errno);
    return false;
}

std::string read_problem(std::string_view path) {
    const std::string mapped = map_path(path);
    if (mapped.empty()) return std::strerror(ENOENT);
    // Non-blocking, so that a pipe without a writer answers at once.
    const int descriptor = open(mapped.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::strerror(errno);
    struct stat info;
    const bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    close(descriptor);
    if (!regular) return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return {};
}

std::string write_problem(std::string_view folder) {
    struct stat info;
    if (!stat_mapped(folder, info)) return std::strerror(errno == 0 ? ENOENT : errno);
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    if (!is_writable(folder)) return std::strerror(EACCES);
    return {};
}

bool copy_file(std::string_view from, std::string_view to, bool overwrite) {
    const std::string source = map_path(from);
    const std::string target = map_path(to);
    if (source.empty() || target.empty()) return false;
    std::error_code error;
    const auto option = overwrite ? std::filesystem::copy_options::overwrite_existing
                                  : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(source, target, option, error) && !error;
}

namespace {

// "w" as fopen has it, except that an empty file is not cut again: the file system here
// takes a cut to nothing as a file being replaced in place and writes it out to the disk
// at its close, which a temporary file made empty just before does not need.
std::FILE* open_for_writing(const std::string& path, const std::string& mode) {
    int flags = mode.find('+') != std::string::npos ? O_RDWR : O_WRONLY;
    flags |= O_CREAT | O_CLOEXEC;
    if (mode.find('x') != std::string::npos) flags |= O_EXCL;
    const int descriptor = ::open(path.c_str(), flags, 0666);
    if (descriptor < 0) return nullptr;
    struct stat info;
    std::FILE* file = nullptr;
    if (fstat(descriptor, &info) == 0 &&
        !(S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(descriptor, 0) != 0))
        file = fdopen(descriptor, mode.c_str());
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
}

}  // namespace

std::FILE* open_file(std::string_view path, const char* mode) {
    const std::string mapped = map_path(path);
    if (mapped.empty() || mode == nullptr) return nullptr;
    // The C library here has no text mode: "rt" is "r". "e" keeps the file from the
    // programs we start.
    std::string host_mode;
    for (const char* c = mode; *c != '\0'; ++c) {
        if (*c != 't') host_mode += *c;
    }
    host_mode += 'e';
    std::FILE* file = host_mode[0] == 'w' ? open_for_writing(mapped, host_mode)
                                          : std::fopen(mapped.c_str(), host_mode.c_str());
    if (file == nullptr) return nullptr;
    // A folder opens for reading here but is no file to read, as on Windows.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Flushing first counts what was written but still sits in the stream's buffer; for a
// stream being read it only hands back the unread buffer and keeps the position.
std::int64_t file_length(std::FILE* file) {
    struct stat info;
    if (file == nullptr || std::fflush(file) != 0 || fstat(fileno(file), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return -1;
    }
    return info.st_size;
}

std::time_t file_mod_time(std::FILE* file) {
    struct stat info;
    if (file == nullptr || fstat(fileno(file), &info) != 0) return 0;
    return info.st_mtime;
}

std::string working_directory() {
    // The working directory maps to itself; map_path(".") names it.
    return windows_form(map_path("."));
}

bool change_directory(std::string_view path) {
    const std::string mapped = map_path(path);
    return !mapped.empty() && chdir(mapped.c_str()) == 0;
}

}  // namespace host
