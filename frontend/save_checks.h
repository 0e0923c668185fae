// The checks "Save combo and return to main menu" makes before it writes a combination.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "combination/combination.h"
#include "host/game_folder.h"

namespace frontend {

// What the editor's labels and text boxes hold when saving.
struct EditorEntries {
    std::string enemy_label;
    std::string spaceship_label;
    std::string fighter_label;
    std::string fire_label;
    std::string explosion_label;
    std::string background_label;
    std::string high_score_name;
    std::string combo_name;
};

inline constexpr std::string_view kUnusableComboNameMessage =
    "Please enter a combo name that is a plain file name (no \\ / : * ? \" < > |, not . or .., "
    "not CON, PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, no dot or blank at the end) before "
    "saving combo";
// The longest combo name: its file in the game folder has a path of at most 259 characters.
inline constexpr std::size_t kLongestComboName =
    kLongestWindowsPath - host::kGameFolder.size() - kComboExtension.size();
// The combination the package ships, which a saved one must not replace.
inline constexpr std::string_view kPackageComboName = "dozadaruz_odavizov";
inline constexpr std::string_view kPackageComboMessage =
    "dozadaruz_odavizov is the combo that comes with the game; please enter another combo name before saving combo";
inline constexpr std::string_view kLineBreakMessage =
    "Please choose files and a high score name without line breaks before saving combo";

// The message of the first check that fails, in order: the six labels, the high score
// name, the combo name, a combo name longer than the longest (in bytes, as the file
// system counts), a combo name that is no plain file name, the package's own combo name,
// a value of the combination that holds a line break. Nothing when the combination may
// be saved.
std::optional<std::string> save_refusal(const EditorEntries& entries, const Combination& to_save);

// The combination's file name: the combo name and ".combo".
std::string combo_file_name(std::string_view combo_name);

}  // namespace frontend
