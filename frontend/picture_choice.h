// What choosing a picture in the combination editor does with the file: its name, the
// copies into the hand-over folder (and, for the enemy, the game folder), and the
// converted picture the editor records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontend {

enum class PictureRole { enemy, spaceship, fighter };

// The file name of a chosen Windows-form path: the text after its last backslash, the
// whole text when it has none.
std::string file_name_of(std::string_view chosen_path);

// Copies the chosen file into the hand-over folder (made when missing) and, for the
// enemy, also into the game folder, replacing files of that name. False at the first
// copy that fails; a file that already is the target counts as copied.
bool hand_over_picture(PictureRole role, std::string_view chosen_path, std::string_view file_name);

// The picture the converter writes for a file of that name: in the game folder, the
// name up to its last "." (a "." that starts the name does not count) with each of
// * ? " < > | made "_", then ".bmp". Nothing for a name without ".".
std::optional<std::string> converted_picture_path(std::string_view file_name);

}  // namespace frontend
