/*
 * Turns a chosen sound's file name into the game-folder path that soundmill writes. The stem is
 * made free against .wav only and is limited so the whole path fits the game's longest path.
 */
#include "frontend/sound_choice.h"

#include "combination/combination.h"
#include "host/game_folder.h"

namespace frontend {
namespace {

constexpr std::string_view kGameSoundExtension = ".wav";

}  // namespace

std::string converted_sound_path(std::string_view file_name, const NameTaken& taken) {
    const std::size_t longest_stem = kLongestGamePath - host::kGameFolder.size() - kGameSoundExtension.size();
    const std::string stem = free_stem(split_chosen_name(file_name).stem, {kGameSoundExtension}, longest_stem, taken);
    return in_game_folder(stem + std::string(kGameSoundExtension));
}

}  // namespace frontend
