// libFuzzer target of the WAV loader: the input as a sound file, loaded into a slot of
// the sound table, duplicated and released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/sound.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        return sound_init() == 1;
    }();
    if (!ready) std::abort();
    fuzz_drive::WriteGameFile("sound.wav", data, size);
    const int id = load_wav("C:\\tallowmere\\games\\sound.wav");
    if (id != NO_SOUND) duplicate_sound(id);
    delete_all_sounds();
    return 0;
}
