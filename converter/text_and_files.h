// Small bridges the converter's routines share: gen strings from views, and C files
// opened through the host layer that close themselves.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "foundation/gen_string.h"
#include "host/host.h"

inline gen::string to_gen_string(std::string_view text) {
    return gen::string(text.data(), static_cast<std::uint32_t>(text.size()));
}

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A mapped path opened as host::open_file does; empty when it cannot be opened.
inline FileHandle open_host_file(std::string_view path, const char* mode) {
    return FileHandle(host::open_file(path, mode), std::fclose);
}
