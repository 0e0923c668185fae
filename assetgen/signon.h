// The installer's sign-on picture and the package icon, made from the default pictures.
#pragma once

#include <vector>

#include "assetgen/canvas.h"

namespace assetgen {

constexpr int kSignonWidth = 175, kSignonHeight = 195;

// Title, a star field, the enemy above and the fighter below.
Canvas draw_signon(const Canvas& fighter, const Canvas& enemy, const Canvas& spaceship);

// The fighter at 64, 32 and 16 pixels square.
std::vector<Canvas> icon_images(const Canvas& fighter);

}  // namespace assetgen
