#include "frontend/settings.h"

#include <QStandardPaths>

#include "host/host.h"

namespace frontend {

FrontEndSettings settings_from_environment() {
    FrontEndSettings settings;
    settings.sound_editor = host::environment("SNAPDUEL_SOUND_EDITOR");
    if (settings.sound_editor.empty()) {
        settings.sound_editor =
            QStandardPaths::findExecutable("audacity").isEmpty() ? settings.viewer : std::string("audacity");
    }
    return settings;
}

}  // namespace frontend
