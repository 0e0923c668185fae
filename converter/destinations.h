// Naming, making and clearing the places the converter writes to.
#pragma once

#include <string_view>

#include "foundation/gen_string.h"

// The path with the extension of its file name replaced by ext (appended when the name
// has none; a leading "." is part of the name): "sub\photo.jpg" gives "sub\photo.bmp".
gen::string replace_extension(std::string_view path, std::string_view ext);

// The path without the extension of its file name (the whole path when it has none).
std::string_view strip_extension(std::string_view path);

// Characters a file name cannot hold become "_", and ":\\" becomes ":\".
void sanitize_path(gen::string& path);

// True when the folder exists or could be made, level by level, and is writable.
bool ensure_folder(std::string_view folder);

// True when no file is left at the path; a read-only file stays and gives false.
bool delete_file(std::string_view path);

// Deletes the files of a folder that match a mask; nothing is reported.
void delete_matching(std::string_view folder, std::string_view mask);
