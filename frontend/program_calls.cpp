#include "frontend/program_calls.h"

#include "combination/combination.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

ProgramCall in_game_folder_call(std::string_view program_name, std::vector<std::string> arguments) {
    return {host::map_path(in_game_folder(program_name)), std::move(arguments), host::map_path(host::kGameFolder)};
}

}  // namespace

ProgramCall converter_call() {
    return in_game_folder_call("picmill", {"s=" + std::string(host::kHandOverFolder) + "*.*",
                                           "d=" + std::string(host::kGameFolder), "-ov", "-cd16565", "-w128",
                                           "-h128", "-nodlg", "-bc0", "-sm1"});
}

ProgramCall launcher_call() { return in_game_folder_call("rp", {}); }

ProgramCall instructions_call(const std::string& viewer) {
    return {viewer, {host::map_path(in_game_folder("instructions.txt"))}, {}};
}

ProgramCall sound_editor_call(const std::string& sound_editor, std::string_view label_text) {
    ProgramCall call{sound_editor, {}, {}};
    if (label_text.empty()) return call;
    const std::string mapped = host::map_path(label_text);
    call.arguments.push_back(mapped.empty() ? std::string(label_text) : mapped);
    return call;
}

}  // namespace frontend
