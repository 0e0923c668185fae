#include "converter/destinations.h"

#include <string>
#include <vector>

#include "converter/sources.h"
#include "converter/text_and_files.h"
#include "host/host.h"

// Only a "." inside the file name counts, not one in a folder name, and not the first
// character of the name.
std::string_view strip_extension(std::string_view path) {
    const std::size_t name_start = path.rfind('\\') == std::string_view::npos ? 0 : path.rfind('\\') + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= name_start) return path;
    return path.substr(0, dot);
}

gen::string replace_extension(std::string_view path, std::string_view ext) {
    gen::string result = to_gen_string(strip_extension(path));
    result.append(ext.data(), static_cast<std::uint32_t>(ext.size()));
    return result;
}

void sanitize_path(gen::string& path) {
    for (const char* bad : {"*", "?", "\"", "<", ">", "|"}) path.replace_all(bad, "_");
    while (path.find(":\\\\") >= 0) path.replace_all(":\\\\", ":\\");
}

bool ensure_folder(std::string_view folder) {
    if (folder.empty()) return false;
    if (host::folder_exists(folder)) return host::is_writable(folder);

    // Walk up to a folder that exists, remembering where each missing level ends.
    std::vector<std::size_t> missing_ends{folder.size()};
    std::string_view existing = folder;
    for (;;) {
        const std::size_t slash = existing.rfind('\\');
        if (slash == std::string_view::npos) {
            // A relative first level lies in the working directory; a drive cannot be made.
            if (existing.ends_with(':')) return false;
            break;
        }
        existing = existing.substr(0, slash);
        // "\a": the level above is the root.
        if (host::folder_exists(existing.empty() ? "\\" : existing)) break;
        missing_ends.push_back(slash);
    }
    for (auto end = missing_ends.rbegin(); end != missing_ends.rend(); ++end) {
        const std::string_view level = folder.substr(0, *end);
        // An empty component ("a\\b" or a trailing "\") names a level already made.
        if (!host::folder_exists(level) && !host::create_folder(level)) return false;
    }
    return host::is_writable(folder);
}

bool delete_file(std::string_view path) {
    if (!host::file_exists(path)) return true;
    if (!host::is_writable(path)) return false;
    return host::delete_file(path);
}

void delete_matching(std::string_view folder, std::string_view mask) {
    if (!host::folder_exists(folder) || !host::is_readable(folder)) return;
    for (const host::FoundEntry& entry : folder_entries(folder, mask)) {
        if (entry.is_file) delete_file(join_path(folder, entry.name).view());
    }
}
