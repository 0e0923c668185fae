/*
 * Builds default settings with the sound editor taken from an environment variable, and searches
 * the executable path for a sound editor, trying two names in order.
 */
#include "frontend/settings.h"

#include <QStandardPaths>

#include "host/host.h"

namespace frontend {

FrontEndSettings settings_from_environment() {
    FrontEndSettings settings;
    settings.sound_editor = host::environment("SNAPDUEL_SOUND_EDITOR");
    return settings;
}

std::string installed_sound_editor() {
    for (const char* program : {"audacity", "xdg-open"}) {
        if (!QStandardPaths::findExecutable(program).isEmpty()) return program;
    }
    return {};
}

}  // namespace frontend
