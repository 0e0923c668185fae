// Whole files read and written by tests; writing makes the missing parent folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);

// True when every byte was written.
bool write_file(const std::filesystem::path& path, std::string_view bytes);
bool write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace test_support
