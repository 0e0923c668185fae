// The front-end's settings: the pause after starting the converter, the program that
// edits sounds, and the maker's contact details.
#pragma once

#include <string>

namespace frontend {

struct MakerContact {
    std::string email = "combos@tallowmere.example";
    std::string web_page = "http://www.tallowmere.example/combos";
    std::string postal_address = "Tallowmere Games\nAttn. Combo Gallery\n17 Quarry Lane\nMillbrook MB4 7QT";
};

struct FrontEndSettings {
    int converter_wait_ms = 4000;  // the editor's pause before it loads a preview
    std::string sound_editor;      // "modify this .wav"; empty: the one installed_sound_editor finds
    MakerContact maker;
};

// The defaults, with the sound editor from SNAPDUEL_SOUND_EDITOR.
FrontEndSettings settings_from_environment();

// The sound editor found on this machine when the button is pressed: audacity, else the
// desktop's opener xdg-open; empty when neither is installed.
std::string installed_sound_editor();

}  // namespace frontend
