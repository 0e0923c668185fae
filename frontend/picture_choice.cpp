/*
 * Plans and makes the files that one chosen picture becomes. picture_files picks a stem that is
 * free in the game folder and derives three paths from it: the hand-over copy, the enemy's
 * game-folder copy and the converted .bmp. hand_over_picture then copies the chosen file to those
 * copies through copy_replacing, and remove_copies deletes them again when the picture is refused.
 * The PictureFiles value is the only state passed between these calls.
 */
#include "frontend/picture_choice.h"

#include "combination/combination.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

constexpr std::string_view kConvertedExtension = ".bmp";

// Returns true without copying when both names map to one non-empty host path, since the file is
// already its own copy. Otherwise it first reports an unreadable source. It then checks that the
// folder part of `to` can be written; that part is the text up to and including its last
// backslash, and it is empty when there is none.
bool copy_replacing(std::string_view from, std::string_view to, std::string* problem) {
    const std::string source = host::map_path(from);
    if (!source.empty() && source == host::map_path(to)) return true;
    if (const std::string unreadable = host::read_problem(from); !unreadable.empty()) {
        *problem = std::string(from) + " cannot be read (" + unreadable + ")";
        return false;
    }
    // A folder without write bits is read-only, for the superuser too.
    const std::string unwritable = host::write_problem(to.substr(0, to.rfind('\\') + 1));
    if (unwritable.empty() && host::copy_file(from, to, true)) return true;
    *problem = std::string(to) + " cannot be written" + (unwritable.empty() ? "" : " (" + unwritable + ")");
    return false;
}

}  // namespace

std::string file_name_of(std::string_view chosen_path) {
    const std::size_t backslash = chosen_path.rfind('\\');
    return std::string(backslash == std::string_view::npos ? chosen_path : chosen_path.substr(backslash + 1));
}

PictureFiles picture_files(PictureRole role, std::string_view file_name, const NameTaken& taken) {
    const auto [wanted, extension] = split_chosen_name(file_name);
    const std::size_t longest_stem = kLongestGamePath - host::kGameFolder.size() - kConvertedExtension.size();
    // The enemy's stem must be free for both the .bmp and the chosen extension, because its copy
    // also lands in the game folder. The other roles only put the .bmp there.
    const std::string stem = role == PictureRole::enemy
                                 ? free_stem(wanted, {kConvertedExtension, extension}, longest_stem, taken)
                                 : free_stem(wanted, {kConvertedExtension}, longest_stem, taken);
    PictureFiles files;
    files.hand_over = std::string(host::kHandOverFolder) + stem + extension;
    if (role == PictureRole::enemy) files.game_copy = in_game_folder(stem + extension);
    files.converted = in_game_folder(stem + std::string(kConvertedExtension));
    return files;
}

bool hand_over_picture(std::string_view chosen_path, const PictureFiles& files, std::string* problem) {
    const std::string hand_over_folder(host::kHandOverFolder);
    if (!host::folder_exists(hand_over_folder) && !host::create_folder(hand_over_folder)) {
        *problem = hand_over_folder + " cannot be made (" + host::write_problem(host::kGameFolder) + ")";
        return false;
    }
    if (!copy_replacing(chosen_path, files.hand_over, problem)) return false;
    return files.game_copy.empty() || copy_replacing(chosen_path, files.game_copy, problem);
}

void remove_copies(const PictureFiles& files) {
    host::delete_file(files.hand_over);
    if (!files.game_copy.empty()) host::delete_file(files.game_copy);
}

}  // namespace frontend
