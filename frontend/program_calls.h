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

// picmill on the hand-over folder: every file converted into the game folder as a
// 128 by 128 picture at depth code 16565, replacing older ones, without confirmation;
// transparent areas over black (the game's see-through colour), resized smoothly.
ProgramCall converter_call();

// The launcher rp, without arguments, in the game folder.
ProgramCall launcher_call();

// The instructions file opened with the viewer.
ProgramCall instructions_call(const std::string& viewer);

// The sound editor on a sound's label text (a Windows-form path); no argument when
// the label is empty.
ProgramCall sound_editor_call(const std::string& sound_editor, std::string_view label_text);

}  // namespace frontend
