#include "frontend/picture_choice.h"

#include "combination/combination.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

bool copy_replacing(std::string_view from, std::string_view to) {
    const std::string source = host::map_path(from);
    if (!source.empty() && source == host::map_path(to)) return true;
    return host::copy_file(from, to, true);
}

}  // namespace

std::string file_name_of(std::string_view chosen_path) {
    const std::size_t backslash = chosen_path.rfind('\\');
    return std::string(backslash == std::string_view::npos ? chosen_path : chosen_path.substr(backslash + 1));
}

bool hand_over_picture(PictureRole role, std::string_view chosen_path, std::string_view file_name) {
    const std::string hand_over_folder(host::kHandOverFolder);
    if (!host::folder_exists(hand_over_folder) && !host::create_folder(hand_over_folder)) return false;
    if (!copy_replacing(chosen_path, hand_over_folder + std::string(file_name))) return false;
    return role != PictureRole::enemy || copy_replacing(chosen_path, in_game_folder(file_name));
}

std::optional<std::string> converted_picture_path(std::string_view file_name) {
    if (file_name.find('.') == std::string_view::npos) return std::nullopt;
    const std::size_t dot = file_name.rfind('.');
    std::string name(dot == 0 ? file_name : file_name.substr(0, dot));
    for (char& c : name) {
        if (std::string_view("*?\"<>|").find(c) != std::string_view::npos) c = '_';
    }
    return in_game_folder(name + ".bmp");
}

}  // namespace frontend
