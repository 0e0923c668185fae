/*
 * Finds names for files the front-end makes in the game folder. names_taken_in_game_folder reads
 * every saved combination once and returns a predicate holding that set. free_stem asks this
 * predicate about each candidate stem with every extension, adding "(1)", "(2)" and so on until
 * all are free. split_chosen_name supplies the stem and extension from a chosen file's name. All
 * comparisons are in ASCII lower case.
 */
#include "frontend/free_names.h"

#include <algorithm>
#include <memory>
#include <set>

#include "combination/combination.h"
#include "combination/small_files.h"
#include "host/ascii_case.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = host::ascii_lower(c);
    return lower;
}

// The first `bytes` bytes of a UTF-8 text, fewer when that would split a letter.
std::string_view cut_between_letters(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

// The names in the game folder (lower case) that a combination file's lines give.
void add_named_files(std::string_view text, std::set<std::string>& named) {
    const std::string folder = lower_case(host::kGameFolder);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Without a newline, the rest of the text is the last line and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string lower = lower_case(line);
        // A line counts only if it names a file directly in the game folder: the lower-cased line
        // starts with the folder path and holds no backslash after it. The stored name is the part
        // after the folder.
        if (lower.starts_with(folder) && lower.find('\\', folder.size()) == std::string::npos) {
            named.insert(lower.substr(folder.size()));
        }
    }
}

std::string without_wildcards(std::string_view text) {
    std::string name(text);
    for (char& c : name) {
        if (std::string_view("*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    return name;
}

}  // namespace

ChosenName split_chosen_name(std::string_view file_name) {
    const std::size_t dot = file_name.rfind('.');
    // Only the last dot splits, so "a.b.wav" gives "a.b" and ".wav"; a name whose last dot is its
    // first byte, such as ".wav", stays whole as the stem with no extension.
    if (dot == std::string_view::npos || dot == 0) return {without_wildcards(file_name), {}};
    return {without_wildcards(file_name.substr(0, dot)), without_wildcards(file_name.substr(dot))};
}

std::string free_stem(std::string_view stem, std::initializer_list<std::string_view> extensions,
                      std::size_t longest_stem, const NameTaken& taken) {
    auto is_free = [&](const std::string& candidate) {
        for (std::string_view extension : extensions) {
            if (taken(candidate + std::string(extension))) return false;
        }
        return true;
    };
    std::string candidate(cut_between_letters(stem, longest_stem));
    // With stem "sunset", longest_stem 79 and "sunset.bmp" taken, the next tries are "sunset(1)",
    // then "sunset(2)". With longest_stem 6, "(1)" leaves room for 3 bytes, giving "sun(1)". When
    // the suffix is at least longest_stem long, the candidate is the bracketed number alone. The
    // loop ends only on a free name.
    for (int number = 1; !is_free(candidate); ++number) {
        const std::string suffix = "(" + std::to_string(number) + ")";
        const std::size_t room = longest_stem > suffix.size() ? longest_stem - suffix.size() : 0;
        candidate = std::string(cut_between_letters(stem, room)) + suffix;
    }
    return candidate;
}

NameTaken names_taken_in_game_folder(std::vector<std::string> reusable) {
    auto named = std::make_shared<std::set<std::string>>();
    for (const host::FoundEntry& entry : host::find_entries(host::kGameFolder, "*.combo")) {
        if (entry.is_folder) continue;
        if (const std::optional<std::string> text = read_whole_file(in_game_folder(entry.name))) {
            add_named_files(*text, *named);
        }
    }
    for (std::string& name : reusable) name = lower_case(name);
    // Copies of the predicate share one set through the shared_ptr. A name that a saved
    // combination gives is taken even if it is reusable; a reusable name is free even when its
    // file exists; any other name is taken only if its file exists now.
    return [named, reusable = std::move(reusable)](std::string_view file_name) {
        const std::string lower = lower_case(file_name);
        if (named->count(lower) != 0) return true;
        if (std::find(reusable.begin(), reusable.end(), lower) != reusable.end()) return false;
        return host::file_exists(in_game_folder(file_name));
    };
}

}  // namespace frontend
