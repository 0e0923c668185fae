// The fixed animation sheets of the game: the shot, the explosion and the bomb, each
// laid out for the game's frame cutting (see frame_sheet.h).
#pragma once

#include "assetgen/frame_sheet.h"

namespace assetgen {

// Six 44 by 32 frames in one row of cells.
FrameSheet shot_sheet();
// Fourteen 42 by 36 frames, six cells a row.
FrameSheet explosion_sheet();
// One 18 by 18 frame at the top-left byte.
FrameSheet bomb_sheet();

}  // namespace assetgen
