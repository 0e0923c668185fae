// Canvas colours as the game's 16-bit 5-6-5 display pixels, where 0 is the
// transparent colour key of every blit.
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/canvas.h"

namespace assetgen {

// A pixel less than half covered is transparent (0). Any other pixel is composited
// over black, the game's background, and never comes out as 0: opaque black becomes
// the darkest grey.
std::uint16_t display_pixel(const Colour& colour);

// The canvas as display pixels, top row first.
std::vector<std::uint16_t> display_pixels(const Canvas& canvas);

}  // namespace assetgen
