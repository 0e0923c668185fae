// Finding the source files: masks, list files and the folder search.
#pragma once

#include <string_view>
#include <vector>

#include "converter/batch_options.h"
#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "host/host.h"

// One source mask and the files it found.
struct SRC_TABLE {
    gen::string folder;   // the whole mask until split_mask
    gen::string pattern;
    gen::array_ptr<gen::string> files{64, 32};
};

// The masks of a run: the source option first, then the lines of the list file.
gen::array_ptr<gen::string> build_masks(const BATCH_OPTIONS& batch);

// Appends the masks of a list file, one a line; a missing file adds nothing.
void read_list_file(std::string_view path, gen::array_ptr<gen::string>& masks);

// Splits a mask at its last "\" into folder and file pattern.
void split_mask(std::string_view mask, gen::string& folder, gen::string& pattern);

// Appends the full paths of the files in folder that match pattern, sorted by sort_order
// (0 as found, 1 A to Z, 2 Z to A, without regard to case); with recurse, then those of
// every subfolder in the same order.
void find_files(gen::array_ptr<gen::string>& files, std::string_view folder,
                std::string_view pattern, int sort_order, bool recurse);

// One entry per mask, searched.
gen::array_ptr<SRC_TABLE> build_source_table(const gen::array_ptr<gen::string>& masks,
                                             const BATCH_OPTIONS& batch);

// The entries of a folder that match a pattern, without "." and "..", and without names
// that hold a "\" (possible on this host, but read back as a folder and a name).
std::vector<host::FoundEntry> folder_entries(std::string_view folder, std::string_view pattern);

// "folder\name", as the searches form their paths.
gen::string join_path(std::string_view folder, std::string_view name);
