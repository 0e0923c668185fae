/*
 * Reads and writes whole files as raw bytes. The byte-vector forms only convert to and from the
 * string forms, and writing first creates any missing parent folders.
 */
#include "test_support/files.h"

#include <fstream>
#include <iterator>

namespace test_support {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    // An unopened stream yields an empty iterator range, so a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(input), {});
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    const std::string bytes = read_file(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool write_file(const fs::path& path, std::string_view bytes) {
    std::error_code ignored;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    std::ofstream output(path, std::ios::binary);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes first, so the returned state also covers a failed flush.
    output.close();
    return static_cast<bool>(output);
}

bool write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return write_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace test_support
