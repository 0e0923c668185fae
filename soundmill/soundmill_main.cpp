// soundmill <sound file> <game sound file>
// Converts one sound into the game's WAV form. Exit code 0 when the game's sound was
// written (a line on standard error when it was cut), 1 when not: then one line on
// standard error names the file and the reason, and nothing was written.
#include <cstdio>
#include <string>
#include <thread>

#include "host/host.h"
#include "soundmill/game_sound.h"

namespace {

void report(const char* path, const std::string& text) {
    const std::string mapped = host::map_path(path);
    std::fprintf(stderr, "soundmill: %s: %s\n", mapped.empty() ? path : mapped.c_str(), text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundmill <sound file> <game sound file>\n");
        return 1;
    }
    // The decoders write warnings of their own to the error stream ("a one-frame
    // stream?"); the conversion runs on a thread whose error stream is caught and
    // dropped, so that standard error holds only the report's line.
    soundmill::Conversion conversion;
    std::thread worker([&] {
        const int capture = host::create_error_capture();
        host::lead_thread_errors_into(capture);
        conversion = soundmill::convert_to_game_sound(argv[1], argv[2]);
        host::close_error_capture(capture);
    });
    worker.join();
    if (!conversion.converted) {
        report(argv[1], conversion.reason);
        return 1;
    }
    if (conversion.cut) {
        report(argv[1], "cut to its first " + std::to_string(soundmill::kLongestSoundSeconds / 60) +
                            " minutes, the longest sound the game holds");
    }
    return 0;
}
