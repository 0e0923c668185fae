// start_in_game_folder <program> [arguments...]: the start of the package's front-end or
// game for one user. Makes the user's game folder from the package's folder (this
// program's own) on the first start, brings it up to date after the package changed,
// then the game folder's copy of the program takes this process's place, in the game folder.
#include <cstdio>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/game_folder.h"
#include "host/host.h"
#include "setup/game_folder_refresh.h"
#include "setup/install_plan.h"

namespace {

constexpr const char* kDriveCRule =
    "Drive C is the folder TALLOWMERE_DRIVE_C names; without it, the home folder when it holds "
    "tallowmere/games, else $XDG_DATA_HOME/snapduel/drive_c (~/.local/share/snapduel/drive_c).";

bool is_startable(const std::string& program) { return program == "Snapduel" || program == "KORBO"; }

std::string command_name(const std::string& program) {
    std::string name = program;
    for (char& c : name) c = host::ascii_lower(c);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !is_startable(argv[1])) {
        std::fputs("usage: start_in_game_folder Snapduel|KORBO [arguments...]\n", stderr);
        return 2;
    }
    const std::string program = argv[1];
    const std::string name = command_name(program);
    const std::string package_folder = host::windows_form(host::program_folder());
    const bool existed = host::folder_exists(host::kGameFolder);

    const setup::RefreshResult result = setup::refresh_game_folder(package_folder, setup::host_file_list());
    const std::string game_folder = host::map_path(host::kGameFolder);
    if (!result.problem.empty()) {
        std::fprintf(stderr, "%s: %s. %s\n", name.c_str(), result.problem.c_str(), kDriveCRule);
        return 1;
    }
    for (const std::string& failure : result.failures) {
        std::fprintf(stderr, "%s: %s (into %s)\n", name.c_str(), failure.c_str(), game_folder.c_str());
    }
    if (result.copied) {
        std::printf("%s: %s the game folder %s from the package in %s%s\n", name.c_str(),
                    existed ? "brought up to date" : "made", game_folder.c_str(), host::program_folder().c_str(),
                    existed ? ", keeping the player's own files" : "");
        std::fflush(stdout);
    }

    const std::string program_path = setup::join_folder_and_name(host::kGameFolder, program);
    if (!host::file_exists(program_path) || host::folder_exists(program_path)) {
        std::fprintf(stderr, "%s: %s is missing from the game folder %s. %s\n", name.c_str(), program.c_str(),
                     game_folder.c_str(), kDriveCRule);
        return 1;
    }
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    host::replace_program(host::map_path(program_path), arguments, host::kGameFolder);
    std::fprintf(stderr, "%s: %s could not be started\n", name.c_str(), host::map_path(program_path).c_str());
    return 1;
}
