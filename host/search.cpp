// Folder search with Windows wildcard rules.
#include "host/host.h"

#include "host/ascii_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace host {
namespace {

// '*' any run, '?' exactly one character, everything else itself without regard to
// case. A failed match returns to the last '*' and lets it take one more character, so
// the work stays bounded by pattern length times name length.
bool plain_wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

FoundEntry found_entry(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR) return {entry.d_name, true, false};
    if (entry.d_type == DT_REG) return {entry.d_name, false, true};
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return {entry.d_name, false, false};
    // Links and file systems without entry types: ask for what the entry stands for.
    struct stat info;
    const std::string path = folder + "/" + entry.d_name;
    if (stat(path.c_str(), &info) != 0) return {entry.d_name, false, false};
    return {entry.d_name, S_ISDIR(info.st_mode), S_ISREG(info.st_mode)};
}

// The order of names on the usual Windows disk: byte by byte after folding ASCII letters
// to upper case (so "_" comes after "Z", unlike a lower-case comparison). Names equal
// that way keep a fixed order by their bytes as stored.
bool listed_before(const FoundEntry& a, const FoundEntry& b) {
    const auto upper = [](char c) { return static_cast<unsigned char>(ascii_upper(c)); };
    const std::string& x = a.name;
    const std::string& y = b.name;
    const auto [at_x, at_y] = std::mismatch(x.begin(), x.end(), y.begin(), y.end(),
                                            [&](char p, char q) { return upper(p) == upper(q); });
    if (at_x != x.end() && at_y != y.end()) return upper(*at_x) < upper(*at_y);
    if (at_x != x.end() || at_y != y.end()) return at_x == x.end();  // a prefix comes first
    return x < y;
}

}  // namespace

// A pattern ending in ".*" also matches a name without an extension ("*.*" every name,
// "a.*" the name "a").
bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (plain_wildcard_match(pattern, name)) return true;
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           plain_wildcard_match(pattern.substr(0, pattern.size() - 2), name);
}

std::vector<FoundEntry> find_entries(std::string_view folder, std::string_view pattern) {
    std::vector<FoundEntry> found;
    const std::string mapped = map_path(folder);
    if (mapped.empty()) return found;
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(mapped.c_str()), closedir);
    if (!directory) return found;
    while (const dirent* entry = readdir(directory.get())) {
        if (wildcard_match(pattern, entry->d_name)) {
            found.push_back(found_entry(mapped, *entry));
        }
    }
    std::sort(found.begin(), found.end(), listed_before);
    return found;
}

}  // namespace host
