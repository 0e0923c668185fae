// What choosing a sound in the combination editor makes of the file: the game's sound
// that soundmill writes for it into the game folder, under a name no other file takes.
#pragma once

#include <string>
#include <string_view>

#include "frontend/free_names.h"

namespace frontend {

// In the order of the combination's sound lines.
enum class SoundRole { fire, explosion, background };

// The game's sound for a chosen file name: "<stem>.wav" in the game folder, the stem
// (split_chosen_name) made free with free_stem so that the path fits the game's longest
// path.
std::string converted_sound_path(std::string_view file_name, const NameTaken& taken);

}  // namespace frontend
