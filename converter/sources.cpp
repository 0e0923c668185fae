/*
 * Turns the source option and the list file into masks. Each mask is split into a folder and a
 * pattern. The folder is searched, with its subfolders when asked, for matching regular files.
 * build_masks collects the masks, and build_source_table makes one SRC_TABLE per mask, in mask
 * order, filled by find_files. Each folder level is sorted on its own, and its files come before
 * its subfolders.
 */
#include "converter/sources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "converter/text_and_files.h"
#include "host/ascii_case.h"

namespace {

// A list file is read in pieces of at most this many characters.
constexpr int kMaxPathLength = 259;

// Whole paths compared byte by byte after ASCII lower-casing.
bool path_before(const std::string& a, const std::string& b) {
    // For example, "A.bmp" sorts before "b.bmp", and "a" before "a1", since a shorter equal prefix
    // comes first.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(host::ascii_lower(x)) <
               static_cast<unsigned char>(host::ascii_lower(y));
    });
}

void sort_paths(std::vector<std::string>& paths, int sort_order) {
    // Any other order, 0 included, keeps the folder's order. stable_sort keeps paths that differ
    // only in case in the order they were found.
    if (sort_order == 1) {
        std::stable_sort(paths.begin(), paths.end(), path_before);
    } else if (sort_order == 2) {
        std::stable_sort(paths.begin(), paths.end(),
                         [](const std::string& a, const std::string& b) { return path_before(b, a); });
    }
}

// Files are regular files only: a pipe, socket or device would block the batch on its
// open or feed it endless data.
std::vector<std::string> entry_paths(std::string_view folder, std::string_view pattern, bool want_folders) {
    std::vector<std::string> paths;
    for (const host::FoundEntry& entry : folder_entries(folder, pattern)) {
        if (want_folders ? entry.is_folder : entry.is_file) {
            paths.push_back(std::string(join_path(folder, entry.name).view()));
        }
    }
    return paths;
}

}  // namespace

gen::string join_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A backslash is always added between folder and name, even when the folder already ends in
    // one.
    path += '\\';
    path += name;
    return to_gen_string(path);
}

std::vector<host::FoundEntry> folder_entries(std::string_view folder, std::string_view pattern) {
    std::vector<host::FoundEntry> entries = host::find_entries(folder, pattern);
    std::erase_if(entries, [](const host::FoundEntry& entry) {
        return entry.name == "." || entry.name == ".." || entry.name.find('\\') != std::string::npos;
    });
    return entries;
}

gen::array_ptr<gen::string> build_masks(const BATCH_OPTIONS& batch) {
    gen::array_ptr<gen::string> masks;
    // The source option is taken whole as the first mask; the list file's lines follow it.
    if (!batch.source_folder.empty()) masks.append(new gen::string(batch.source_folder));
    if (!batch.list_file.empty()) read_list_file(batch.list_file.view(), masks);
    return masks;
}

void read_list_file(std::string_view path, gen::array_ptr<gen::string>& masks) {
    const FileHandle file = open_host_file(path, "rt");
    // A list file that cannot be opened adds no masks.
    if (!file) return;
    char line[kMaxPathLength + 1];
    // fgets reads at most 259 characters at a time, so a longer line arrives in pieces. Each piece
    // of two or more characters becomes a mask of its own.
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        std::size_t length = std::strlen(line);
        // Line ends and other control characters go, but never the first character.
        while (length > 1 && static_cast<unsigned char>(line[length - 1]) < 32) --length;
        // A line that is only "\n" keeps its length of 1, since the first character is never cut,
        // and is skipped.
        if (length < 2) continue;
        masks.append(new gen::string(line, static_cast<std::uint32_t>(length)));
    }
}

void split_mask(std::string_view mask, gen::string& folder, gen::string& pattern) {
    const std::size_t slash = mask.rfind('\\');
    // For example, "c:\in\*.jpg" gives folder "c:\in" and pattern "*.jpg". A mask without "\" or
    // with it only at the front is searched in the working directory.
    pattern = to_gen_string(slash == std::string_view::npos ? mask : mask.substr(slash + 1));
    if (slash != std::string_view::npos && slash > 0) {
        folder = to_gen_string(mask.substr(0, slash));
    } else {
        folder = to_gen_string(host::working_directory());
    }
    // For example, "c:\*.jpg" splits into folder "c:", which becomes "c:\" here so that it names
    // the drive's root.
    if (folder.view().ends_with(':')) folder.append('\\');
    // A mask ending in "\" has an empty pattern and so matches every name.
    if (pattern.empty()) pattern = "*.*";
}

// The folder is searched where it stands; the working directory is never changed, so a
// relative folder means the same at every depth of the recursion.
void find_files(gen::array_ptr<gen::string>& files, std::string_view folder,
                std::string_view pattern, int sort_order, bool recurse) {
    // A folder that is missing or cannot be read adds no files and says nothing here.
    if (!host::folder_exists(folder) || !host::is_readable(folder)) return;
    std::vector<std::string> found = entry_paths(folder, pattern, false);
    sort_paths(found, sort_order);
    for (const std::string& path : found) files.append(new gen::string(to_gen_string(path)));
    if (!recurse) return;
    // Subfolders are listed with "*.*", so the pattern filters files only, never which folders are
    // entered.
    std::vector<std::string> subfolders = entry_paths(folder, "*.*", true);
    sort_paths(subfolders, sort_order);
    // Depth first: each subfolder's files and deeper folders come before its next sibling.
    for (const std::string& subfolder : subfolders) find_files(files, subfolder, pattern, sort_order, recurse);
}

gen::array_ptr<SRC_TABLE> build_source_table(const gen::array_ptr<gen::string>& masks,
                                             const BATCH_OPTIONS& batch) {
    gen::array_ptr<SRC_TABLE> table;
    for (const gen::string* mask : masks) {
        // Appended before the search, so a mask that finds nothing still has an entry for
        // explain_empty_search to report.
        auto* entry = new SRC_TABLE;
        table.append(entry);
        split_mask(mask->view(), entry->folder, entry->pattern);
        find_files(entry->files, entry->folder.view(), entry->pattern.view(), batch.sort_order,
                   batch.subfolders != 0);
    }
    return table;
}
