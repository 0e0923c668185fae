/*
 * Builds the ProgramCall for each outside program the front-end runs, and the user messages for
 * how those programs end. Calls for programs in the game folder go through in_game_folder_call,
 * which maps the program and the working folder to host paths. The messages trim the program's
 * error text with trimmed, and for refusals they wrap it in refusal_message's fixed frame.
 */
#include "frontend/program_calls.h"

#include "combination/combination.h"
#include "host/game_folder.h"
#include "host/host.h"

namespace frontend {
namespace {

ProgramCall in_game_folder_call(std::string_view program_name, std::vector<std::string> arguments) {
    return {host::map_path(in_game_folder(program_name)), std::move(arguments), host::map_path(host::kGameFolder)};
}

// The text without the blanks and line ends around it.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    // Here first is not npos, so find_last_not_of finds at least that character and the length is
    // at least one; all-blank text was already returned empty above.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A chosen file the converter could not convert, named with the converter's reason.
std::string refusal_message(std::string_view kind, std::string_view chosen_path, std::string_view reason) {
    return "The " + std::string(kind) + " " + std::string(chosen_path) +
           " cannot be used: the converter could not convert it.\n\n" + std::string(reason) +
           "\n\nThe choice is not recorded; please choose another " + std::string(kind) + ".";
}

}  // namespace

ProgramCall converter_call(std::string_view hand_over_file) {
    // Each argument is its own list entry, so a path with blanks or shell characters stays one
    // argument. Both paths handed to picmill stay in Windows form; only the program and its
    // working folder are mapped to host paths.
    return in_game_folder_call("picmill", {"s=" + std::string(hand_over_file), "d=" + std::string(host::kGameFolder),
                                           "-ov", "-cd16565", "-w128", "-h128", "-nodlg", "-bc0", "-sm1"});
}

std::string conversion_failure_message(std::string_view chosen_path, std::string_view hand_over_file,
                                       int exit_code, std::string_view converter_errors) {
    std::string reason(trimmed(converter_errors));
    const std::string copy = host::map_path(hand_over_file);
    // Puts the chosen path in place of each mention of the hand-over copy's host path, moving past
    // each replacement so inserted text is never searched again. The empty-copy guard matters: an
    // empty string is found at every position, so the loop would never end. Example: reason
    // "picmill: /g/tobeconverted/cat.jpg: bad", copy "/g/tobeconverted/cat.jpg" and chosen
    // "C:\pics\cat.jpg" give "picmill: C:\pics\cat.jpg: bad".
    for (std::size_t at = 0; !copy.empty() && (at = reason.find(copy, at)) != std::string::npos;) {
        reason.replace(at, copy.size(), chosen_path);
        at += chosen_path.size();
    }
    // Converter output made only of blanks also counts as no reason, because it was trimmed above.
    if (reason.empty()) reason = "picmill wrote no picture (exit code " + std::to_string(exit_code) + ").";
    return refusal_message("picture", chosen_path, reason);
}

ProgramCall sound_converter_call(std::string_view chosen_path, std::string_view converted_path) {
    const std::string source = host::map_path(chosen_path);
    // The source falls back to the text as chosen when it has no host mapping; the destination is
    // mapped with no fallback.
    return in_game_folder_call("soundmill", {source.empty() ? std::string(chosen_path) : source,
                                             host::map_path(converted_path)});
}

std::string sound_conversion_failure_message(std::string_view chosen_path, int exit_code,
                                             std::string_view converter_errors) {
    std::string reason(trimmed(converter_errors));
    if (reason.empty()) reason = "soundmill wrote no sound (exit code " + std::to_string(exit_code) + ").";
    return refusal_message("sound", chosen_path, reason);
}

std::string sound_conversion_notice(std::string_view chosen_path, std::string_view converter_errors) {
    return "The sound " + std::string(chosen_path) + " is used in part.\n\n" + std::string(trimmed(converter_errors));
}

ProgramCall launcher_call() { return in_game_folder_call("rp", {}); }

std::string launcher_failure_message(int exit_code, std::string_view launcher_errors) {
    const std::string_view reason = trimmed(launcher_errors);
    // The blank line and the reason are added only when the launcher wrote something besides
    // blanks.
    return "The game did not run to its end (exit code " + std::to_string(exit_code) + ")." +
           (reason.empty() ? std::string() : "\n\n" + std::string(reason));
}

ProgramCall sound_editor_call(const std::string& sound_editor, std::string_view label_text) {
    // The working folder stays empty, so the editor starts in the front-end's own folder.
    ProgramCall call{sound_editor, {}, {}};
    if (label_text.empty()) return call;
    const std::string mapped = host::map_path(label_text);
    // The label is passed as a single argument, mapped to its host path when it has one and as
    // typed otherwise.
    call.arguments.push_back(mapped.empty() ? std::string(label_text) : mapped);
    return call;
}

std::string sound_editor_missing_message(std::string_view sound_editor) {
    const std::string found = sound_editor.empty() ? std::string("No sound editor was found")
                                                   : "The sound editor " + std::string(sound_editor) + " cannot be started";
    return found + ". \"modify this .wav\" needs a sound editor such as Audacity: install it with "
                   "\"sudo apt install audacity\" (Debian package audacity), or name the editor to use in the "
                   "environment variable SNAPDUEL_SOUND_EDITOR before starting Snapduel.";
}

}  // namespace frontend

