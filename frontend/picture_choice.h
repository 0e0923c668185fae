// What choosing a picture in the combination editor does with the file: the names it
// takes, its copies into the hand-over folder (and, for the enemy, the game folder), and
// the converted picture the editor records.
#pragma once

#include <string>
#include <string_view>

#include "frontend/free_names.h"

namespace frontend {

enum class PictureRole { enemy, spaceship, fighter };

// The file name of a chosen Windows-form path: the text after its last backslash, the
// whole text when it has none.
std::string file_name_of(std::string_view chosen_path);

// The files one chosen picture becomes, all under one stem that is free in the game folder.
struct PictureFiles {
    std::string hand_over;  // its copy in the hand-over folder, which the converter reads
    std::string game_copy;  // the enemy's copy in the game folder; empty for the other roles
    std::string converted;  // the picture the converter writes into the game folder
};

// The files for a chosen file name: its stem (split_chosen_name) made free with
// free_stem so that the converted picture's path fits the game's longest path; the
// copies keep the name's extension and the converted picture is "<stem>.bmp".
PictureFiles picture_files(PictureRole role, std::string_view file_name, const NameTaken& taken);

// Copies the chosen file to the hand-over copy (the folder made when missing) and to the
// game copy, if any, replacing files of that name. False, with the reason in *problem,
// at the first copy that fails.
bool hand_over_picture(std::string_view chosen_path, const PictureFiles& files, std::string* problem);

// Removes the copies of a picture that was not converted; the chosen file stays.
void remove_copies(const PictureFiles& files);

}  // namespace frontend
