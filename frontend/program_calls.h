// The programs the front-end starts, each as a program and an argument list (never a
// command line for a shell), with host paths ready to hand to the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontend {

struct ProgramCall {
    std::string program;                 // host path, or a name looked up on PATH
    std::vector<std::string> arguments;
    std::string working_folder;          // host path; empty for the front-end's own
};

// picmill on one file of the hand-over folder: converted into the game folder as a 128
// by 128 picture at depth code 16565, replacing an older one, without confirmation;
// transparent areas over black (the game's see-through colour), resized smoothly.
ProgramCall converter_call(std::string_view hand_over_file);

// The message for a picture the converter did not convert: the chosen file's name and
// the converter's own reason (its error lines, the hand-over copy's host path in them
// given as the chosen file), or its exit code when it gave none.
std::string conversion_failure_message(std::string_view chosen_path, std::string_view hand_over_file,
                                       int exit_code, std::string_view converter_errors);

// soundmill on a chosen sound (a Windows-form path): converted into the game's sound
// at `converted_path` in the game folder.
ProgramCall sound_converter_call(std::string_view chosen_path, std::string_view converted_path);

// The message for a sound soundmill did not convert: the chosen file's name and
// soundmill's own reason (its error line), or its exit code when it gave none.
std::string sound_conversion_failure_message(std::string_view chosen_path, int exit_code,
                                             std::string_view converter_errors);

// The message for a sound soundmill converted in part (cut to the length the game
// holds): its line, after the chosen file's name.
std::string sound_conversion_notice(std::string_view chosen_path, std::string_view converter_errors);

// The launcher rp, without arguments, in the game folder.
ProgramCall launcher_call();

// The message for a launcher that ended with a failure: its reason as it wrote it on its
// error stream, or its exit code when it wrote nothing.
std::string launcher_failure_message(int exit_code, std::string_view launcher_errors);

// The sound editor on a sound's label text (a Windows-form path); no argument when
// the label is empty.
ProgramCall sound_editor_call(const std::string& sound_editor, std::string_view label_text);

// The message when no sound editor is found or the one named cannot be started.
std::string sound_editor_missing_message(std::string_view sound_editor);

}  // namespace frontend
