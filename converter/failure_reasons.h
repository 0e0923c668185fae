// The reasons behind "..Loading failed", "..Converting failed", message 11 and an empty
// search, in words a user can act on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/plugin_contract.h"

// Why a source did not load: the file unreadable (with the system's reason), or what the
// format library answered; RCOK: it answered success but gave no picture.
std::string load_failure_reason(glib::ResultCode code, std::string_view path);

// Why a result was not written, from the format library's answer.
std::string save_failure_reason(glib::ResultCode code, std::uint32_t bits_per_pixel);

// Why a folder cannot be made or written, with the system's reason.
std::string folder_failure_reason(std::string_view folder);

// Why a source mask found nothing: its folder is missing, or holds no matching file.
std::string empty_search_reason(std::string_view folder, std::string_view pattern);

// Why a palette file of -palfile cannot be used: missing or unreadable (with the
// system's reason), empty, or not a palette of either kind; empty when it reads.
std::string palette_file_problem(std::string_view path);
