// The front-end's settings: the pause after starting the converter, the programs that
// show the instructions and edit sounds, and the maker's contact details.
#pragma once

#include <string>

namespace frontend {

struct MakerContact {
    std::string email = "combos@tallowmere.example";
    std::string web_page = "http://www.tallowmere.example/combos";
    std::string postal_address = "Tallowmere Games\nAttn. Combo Gallery\n17 Quarry Lane\nMillbrook MB4 7QT";
};

struct FrontEndSettings {
    int converter_wait_ms = 4000;       // the editor's pause before it loads a preview
    std::string viewer = "xdg-open";    // opens the instructions
    std::string sound_editor;           // "modify this .wav"
    MakerContact maker;
};

// The defaults, with the sound editor from SNAPDUEL_SOUND_EDITOR, else audacity when it
// is installed, else the viewer.
FrontEndSettings settings_from_environment();

}  // namespace frontend
