// libFuzzer target of the sound converter: the input as a sound file, made into the
// game's sound in the game folder.
#include <cstddef>
#include <cstdint>

#include "soundmill/game_sound.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_drive::WriteGameFile("chosen.sound", data, size);
    soundmill::convert_to_game_sound("C:\\tallowmere\\games\\chosen.sound", "C:\\tallowmere\\games\\game.wav");
    return 0;
}
