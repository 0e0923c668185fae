/*
 * Turns a combination's seven values into the text of its file and back, and reads or writes the
 * one-line text that names the chosen file. It also joins names to the game folder and decides
 * whether a name can be a single Windows file name there. Both writers end each line with CR LF,
 * while both readers accept LF and drop a CR before it.
 */
#include "combination/combination.h"

#include <algorithm>

#include "host/ascii_case.h"
#include "host/game_folder.h"

namespace frontend {
namespace {

// Written after every value, including the last.
constexpr std::string_view kLineEnd = "\r\n";
// Control characters are rejected separately, by their value below 32.
constexpr std::string_view kForbiddenCharacters = "\\/:*?\"<>|";
constexpr std::array<std::string_view, 22> kDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool is_device_name(std::string_view name) {
    // Windows takes "con.txt" and "con .txt" for the device as well.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    return std::any_of(kDeviceNames.begin(), kDeviceNames.end(),
                       [stem](std::string_view device) { return host::equal_ignoring_ascii_case(stem, device); });
}

}  // namespace

std::string combination_text(const Combination& combination) {
    std::string text;
    for (const std::string& value : combination) {
        text += value;
        text += kLineEnd;
    }
    return text;
}

std::optional<Combination> parse_combination(std::string_view text, int* line_count) {
    Combination combination;
    int count = 0;
    while (!text.empty() && count < kComboLineCount) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CR is dropped only before an LF, so a last line without a line end keeps a trailing
        // CR.
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        combination[count++] = std::string(line);
        // Text that ends in LF becomes empty, so "a\nb\n" counts two lines, not three.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // Set whether or not seven lines were found.
    if (line_count != nullptr) *line_count = count;
    if (count < kComboLineCount) return std::nullopt;
    return combination;
}

std::string selection_text(std::string_view combo_file_name) {
    return std::string(combo_file_name) + std::string(kLineEnd);
}

std::string selected_combo_file(std::string_view selection_text) {
    // Without an LF the whole text is the line.
    std::string_view line = selection_text.substr(0, selection_text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

std::string in_game_folder(std::string_view file_name) {
    return std::string(host::kGameFolder) + std::string(file_name);
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.back() == '.' || name.back() == ' ') return false;
    // A game-folder path of more than 259 characters is refused.
    if (host::kGameFolder.size() + name.size() > kLongestWindowsPath) return false;
    const bool forbidden_character = std::any_of(name.begin(), name.end(), [](char c) {
        // The cast keeps bytes of 128 and up, as in UTF-8 names, from being read as negative and
        // so below 32.
        return static_cast<unsigned char>(c) < 32 || kForbiddenCharacters.find(c) != std::string_view::npos;
    });
    return !forbidden_character && !is_device_name(name);
}

}  // namespace frontend
