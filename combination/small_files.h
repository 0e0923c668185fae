// Whole small files read and written through the host layer, byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(std::string_view path);

// Creates or replaces the file with exactly these bytes; false when any step fails,
// with the system's reason in *reason when asked for. A read-only file or folder (no
// write bits, as on Windows, even for the superuser) is not written.
bool write_whole_file(std::string_view path, std::string_view bytes, std::string* reason = nullptr);

}  // namespace frontend
