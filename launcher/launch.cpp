/*
 * The launcher reads the combination file named in the selection file, writes each value listed in
 * kNameFiles into its name file in the game folder, and then starts KORBO there and waits for it.
 * read_chosen_combination stops at the first failing step with the reason in `problem`, and
 * write_name_files stops at the first file it cannot write. run_launcher calls them in that order,
 * so the game only starts once every name file is written. Any refusal is printed with the prefix
 * "rp:" and gives exit code 1.
 */
#include "launcher/launch.h"

#include "combination/small_files.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace launcher {
namespace {

constexpr std::string_view kGameProgram = "KORBO";
// This is the exit code for every refusal and every failed start. Otherwise the game's own exit
// code is returned.
constexpr int kNotStarted = 1;

}  // namespace

std::optional<frontend::Combination> read_chosen_combination(std::string& problem) {
    const std::string selection_path(frontend::kSelectionFile);
    const std::optional<std::string> selection = frontend::read_whole_file(selection_path);
    if (!selection) {
        problem = selection_path + " cannot be read: choose a combination in Snapduel first.";
        return std::nullopt;
    }
    const std::string combo_file = frontend::selected_combo_file(*selection);
    if (combo_file.empty()) {
        problem = "No combination is chosen in " + selection_path + ": choose one in Snapduel first.";
        return std::nullopt;
    }
    // The name is joined to the game folder only after this check, so the file read is one named
    // inside that folder.
    if (!frontend::is_plain_file_name(combo_file)) {
        problem = "The chosen combination \"" + combo_file + "\" in " + selection_path +
                  " is not the name of a file in the game folder " + std::string(host::kGameFolder) + ".";
        return std::nullopt;
    }
    const std::string combo_path = frontend::in_game_folder(combo_file);
    const std::optional<std::string> text = frontend::read_whole_file(combo_path);
    if (!text) {
        problem = "The chosen combination " + combo_path + " cannot be read.";
        return std::nullopt;
    }
    // parse_combination fills line_count even when it fails. A six-line file therefore reports
    // "has 6 lines".
    int line_count = 0;
    std::optional<frontend::Combination> combination = frontend::parse_combination(*text, &line_count);
    if (!combination) {
        problem = "The chosen combination " + combo_path + " has " + std::to_string(line_count) +
                  " lines; it needs " + std::to_string(frontend::kComboLineCount) +
                  " (enemy, spaceship and fighter pictures, fire, explosion and background sounds, "
                  "name for the high score).";
    }
    // On failure this returns nullopt with `problem` set; on success `problem` is left untouched.
    return combination;
}

bool write_name_files(const frontend::Combination& combination, std::string& problem) {
    for (const NameFile& name_file : kNameFiles) {
        const std::string path = frontend::in_game_folder(name_file.name);
        std::string reason;
        // Each name file takes the combination entry at its ComboLine. Files written before a
        // failure keep their new contents.
        if (!frontend::write_whole_file(path, combination[name_file.line], &reason)) {
            problem = "The name file " + path + " cannot be written (" + reason + ").";
            return false;
        }
    }
    return true;
}

int run_launcher(std::ostream& messages) {
    std::string problem;
    const std::optional<frontend::Combination> combination = read_chosen_combination(problem);
    if (!combination || !write_name_files(*combination, problem)) {
        messages << "rp: " << problem << " The game is not started.\n";
        return kNotStarted;
    }
    const std::string game = frontend::in_game_folder(kGameProgram);
    // The game starts from its mapped host path with no arguments, and the game folder is its
    // working folder. A negative handle means it did not start.
    const int process = host::start_program(host::map_path(game), {}, host::kGameFolder);
    if (process < 0) {
        messages << "rp: The game " << game << " cannot be started.\n";
        return kNotStarted;
    }
    return host::wait_for_exit(process);
}

}  // namespace launcher
