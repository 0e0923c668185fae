// Names for the files the package makes for the user in the game folder (converted
// pictures and sounds, copies of chosen files) that take no other file's place: not a
// file the package ships, not a file the user keeps there, not a file that a saved
// combination names.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// The longest path the game reads from its name files.
inline constexpr std::size_t kLongestGamePath = 79;

// A chosen file's name as the files made from it use it: the stem is the name up to its
// last "." (a "." that starts the name does not count), the extension the rest; each
// of * ? " < > | made "_".
struct ChosenName {
    std::string stem;
    std::string extension;   // with its "."; empty for a name without one
};
ChosenName split_chosen_name(std::string_view file_name);

// Whether a file name in the game folder is taken.
using NameTaken = std::function<bool(std::string_view file_name)>;

// The first stem, of `stem`, "stem(1)", "stem(2)", ... (the converter's numbering),
// that is free with each of the extensions: no "<stem><extension>" is taken. A stem
// longer than `longest_stem` bytes is cut (between letters, never inside one) so that
// the stem with its number fits.
std::string free_stem(std::string_view stem, std::initializer_list<std::string_view> extensions,
                      std::size_t longest_stem, const NameTaken& taken);

// What is taken in the game folder now: every file there (names compared without
// regard to ASCII case) and every file in the game folder that a saved combination
// names, whether it is there or not. The combinations are read once, here. The
// `reusable` names, files the caller made itself earlier, are free where no saved
// combination names them.
NameTaken names_taken_in_game_folder(std::vector<std::string> reusable = {});

}  // namespace frontend
