// A combination of pictures and sounds: its ".combo" file of seven lines in the game
// folder, and forkorbo.ini, which names the chosen combination for the launcher.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// The lines of a ".combo" file, in file order.
enum ComboLine {
    kEnemyPictureLine,
    kSpaceshipPictureLine,
    kFighterPictureLine,
    kFireSoundLine,
    kExplosionSoundLine,
    kBackgroundSoundLine,
    kHighScoreNameLine,
    kComboLineCount
};

using Combination = std::array<std::string, kComboLineCount>;

inline constexpr std::string_view kComboExtension = ".combo";
inline constexpr std::size_t kLongestWindowsPath = 259;
inline constexpr std::string_view kSelectionFile = "C:\\tallowmere\\games\\forkorbo.ini";

// The file's bytes: every value followed by CR LF.
std::string combination_text(const Combination& combination);

// The values of a combination file whose lines end in CR LF or LF (the last one may
// lack its line end); lines after the seventh are not read. Nothing when the file has
// fewer than seven lines; `line_count` then tells how many it has.
std::optional<Combination> parse_combination(std::string_view text, int* line_count = nullptr);

// forkorbo.ini's bytes for a chosen combination file name: the name and CR LF.
std::string selection_text(std::string_view combo_file_name);

// The combination file name forkorbo.ini names: its first line, without its line end.
std::string selected_combo_file(std::string_view selection_text);

// The game folder followed by the file name.
std::string in_game_folder(std::string_view file_name);

// True for a name that is one valid Windows file name in the game folder: not empty,
// none of \ / : * ? " < > | or control characters, not "." or "..", no trailing dot
// or blank, no device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also
// with an extension), and a path in the game folder of at most 259 characters.
bool is_plain_file_name(std::string_view name);

}  // namespace frontend
