#include "combination/small_files.h"

#include <cstdio>
#include <memory>

#include "host/host.h"

namespace frontend {
namespace {

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FileHandle open_mapped(std::string_view path, const char* mode) {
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
    if (std::ferror(file.get())) return std::nullopt;
    return bytes;
}

bool write_whole_file(std::string_view path, std::string_view bytes) {
    std::FILE* file = host::open_file(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes go out.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace frontend
