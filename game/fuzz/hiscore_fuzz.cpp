// libFuzzer target of the high-score board: the first four bytes are the kill total
// (little-endian), the rest is hs.txt, which the board reads and updates.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/assets.h"
#include "game/hiscore.h"
#include "game/world.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int32_t kills = 0;
    std::memcpy(&kills, data, 4);
    fuzz_drive::WriteGameFile("hs.txt", data + 4, size - 4);
    std::strcpy(game_assets.player_name, "fuzz");
    world.kill_total = kills;
    hiscore_reset();
    hiscore_board_step();
    hiscore_reset();
    return 0;
}
