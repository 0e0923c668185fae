// rp, the launcher: writes the chosen combination's values into the game's name files
// and starts KORBO in the game folder.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "combination/combination.h"

namespace launcher {

struct NameFile {
    frontend::ComboLine line;
    std::string_view name;   // in the game folder
};

// Which combination line becomes which name file.
inline constexpr NameFile kNameFiles[] = {
    {frontend::kEnemyPictureLine, "hatefile"},  {frontend::kSpaceshipPictureLine, "spacfile"},
    {frontend::kFighterPictureLine, "lovefile"}, {frontend::kFireSoundLine, "fire"},
    {frontend::kExplosionSoundLine, "expl"},     {frontend::kBackgroundSoundLine, "bg"},
    {frontend::kHighScoreNameLine, "namefile"},
};

// The combination forkorbo.ini names; nothing, with the reason in `problem`, when there
// is none, its name is no plain file name in the game folder, or it cannot be read or
// has fewer than seven lines.
std::optional<frontend::Combination> read_chosen_combination(std::string& problem);

// Each value alone, without a line end, in its name file; false with the reason at the
// first file that cannot be written.
bool write_name_files(const frontend::Combination& combination, std::string& problem);

// The whole run: the name files, then the game, waited for. The game's exit code, or 1
// with a message when the game is not started.
int run_launcher(std::ostream& messages);

}  // namespace launcher
