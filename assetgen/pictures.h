// The three default 128 by 128 pictures: the player's fighter (nose up), the enemy
// (a beetle coming down) and the spaceship (a saucer crossing left to right).
#pragma once

#include "assetgen/canvas.h"

namespace assetgen {

constexpr int kPictureSize = 128;

Canvas draw_fighter();
Canvas draw_enemy();
Canvas draw_spaceship();

}  // namespace assetgen
