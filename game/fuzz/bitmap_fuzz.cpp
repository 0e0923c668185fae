// libFuzzer target of the picture loader: the input after its first eight bytes is a
// picture file; those bytes choose the blitter object's size and frames, the frame
// loaded (also one past the last) and where it is cut from, in cells or in pixels.
#include <cstddef>
#include <cstdint>

#include "game/bitmap.h"
#include "game/bob.h"
#include "test_support/fuzz_drive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const int width = 1 + data[0] % 160;
    const int height = 1 + data[1] % 160;
    const int frame_count = 1 + (data[2] & 3);
    const int frame = (data[2] >> 2) & 63;
    const int mode = data[3] & 1 ? BOB_ABSOLUTE_MODE : BOB_CELL_MODE;
    const int cx = static_cast<std::int8_t>(data[4]) * 4 + data[5] % 4;
    const int cy = static_cast<std::int8_t>(data[6]) * 4 + data[7] % 4;
    fuzz_drive::WriteGameFile("sheet.bmp", data + 8, size - 8);

    LoadedBitmap picture{};
    if (load_bitmap(&picture, "C:\\tallowmere\\games\\sheet.bmp")) {
        Bob bob{};
        if (create_bob(&bob, 0, 0, width, height, frame_count, BOB_MULTI_FRAME | BOB_VISIBLE))
            load_bob_frame(&bob, &picture, frame, cx, cy, mode);
        destroy_bob(&bob);
    }
    unload_bitmap(&picture);
    return 0;
}
