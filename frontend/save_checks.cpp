/*
 * Decides whether the editor may save. save_refusal walks the empty-entry table first. It then
 * checks the combo name's length, its plainness and whether it clashes with the package's combo,
 * and last scans every value to save for line breaks. It returns the first failure's message.
 */
#include "frontend/save_checks.h"

#include <algorithm>

#include "host/ascii_case.h"

namespace frontend {
namespace {

struct EmptyEntryCheck {
    std::string EditorEntries::*entry;
    std::string_view message;
};

// Pointers to members let one loop test each field. The first empty entry in this order is the one
// reported, so the labels come before the high score name and the combo name.
constexpr EmptyEntryCheck kEmptyEntryChecks[] = {
    {&EditorEntries::enemy_label, "Please enter enemy file name before saving combo"},
    {&EditorEntries::spaceship_label, "Please enter spaceship file name before saving combo"},
    {&EditorEntries::fighter_label, "Please enter fighter file name before saving combo"},
    {&EditorEntries::fire_label, "Please enter fire .wav file name before saving combo"},
    {&EditorEntries::explosion_label, "Please enter explosion .wav file name before saving combo"},
    {&EditorEntries::background_label, "Please enter background .wav file name before saving combo"},
    {&EditorEntries::high_score_name, "Please enter high score before saving combo"},
    {&EditorEntries::combo_name, "Please enter combo name before saving combo"},
};

// Either line end counts, since the combination is saved one value per line.
bool holds_line_break(const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::optional<std::string> save_refusal(const EditorEntries& entries, const Combination& to_save) {
    for (const EmptyEntryCheck& check : kEmptyEntryChecks) {
        if ((entries.*check.entry).empty()) return std::string(check.message);
    }
    // The limit is counted in bytes, so a name of 200 two-byte letters counts as 400 long. This
    // check comes before the plain-name check, so an over-long plain name gets the length message.
    if (entries.combo_name.size() > kLongestComboName) {
        return "Please enter a combo name of at most " + std::to_string(kLongestComboName) +
               " characters before saving combo (this one has " + std::to_string(entries.combo_name.size()) +
               "; letters other than A to Z, digits and punctuation count as two or more)";
    }
    if (!is_plain_file_name(entries.combo_name) || !is_plain_file_name(combo_file_name(entries.combo_name))) {
        return std::string(kUnusableComboNameMessage);
    }
    if (host::equal_ignoring_ascii_case(entries.combo_name, kPackageComboName)) return std::string(kPackageComboMessage);
    if (std::any_of(to_save.begin(), to_save.end(), holds_line_break)) return std::string(kLineBreakMessage);
    return std::nullopt;
}

std::string combo_file_name(std::string_view combo_name) {
    return std::string(combo_name) + std::string(kComboExtension);
}

}  // namespace frontend
