// libFuzzer target of the name files: the input, cut at its zero bytes, gives namefile
// and the six path name files, read as the game reads them at start.
#include <cstddef>
#include <cstdint>

#include "game/assets.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"namefile", "hatefile", "spacfile", "lovefile",
                                         "fire",     "expl",     "bg"};
    std::size_t at = 0;
    for (const char* name : kNames) {
        std::size_t end = at;
        while (end < size && data[end] != 0) ++end;
        fuzz_drive::WriteGameFile(name, data + at, end - at);
        at = end < size ? end + 1 : size;
    }
    game_assets = GameAssets{};
    read_player_name();
    resolve_asset_paths();
    return 0;
}
