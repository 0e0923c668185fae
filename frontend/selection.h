// Which combination the game is played with: chosen in the saved-combination list or
// saved by the editor during this run, and recorded in forkorbo.ini for the launcher.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontend {

inline constexpr std::string_view kNoCombinationMessage =
    "You have not selected a combination of pics and sounds to play the game with.  Use the "
    "dozadaruz_odavizov.combo (accessible from the 'Use saved combination of pics and sound "
    "effects' button) if you have not created your own combo yet..";

class Selection {
public:
    // Empty until a combination is chosen in this run, whatever forkorbo.ini says.
    const std::string& selected_combo() const { return selected_combo_; }

    // Records the combination file name (empty for none) and rewrites forkorbo.ini with it.
    // When forkorbo.ini cannot be written, the earlier choice stays and the message says why.
    std::optional<std::string> choose(std::string_view combo_file_name);

    // The message that stops "Play Game" while no combination is chosen.
    std::optional<std::string> play_refusal() const;

private:
    std::string selected_combo_;
};

}  // namespace frontend
