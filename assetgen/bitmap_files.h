// Encoders of the picture files the package ships: BMP in the three layouts the game,
// the front-end and the installer read, the icon, and the desktop menu's icon (PNG).
#pragma once

#include <cstdint>
#include <vector>

#include "assetgen/canvas.h"
#include "assetgen/frame_sheet.h"

namespace assetgen {

// A 16-bit BMP with 5-6-5 colour masks, rows bottom first, pixels at the end of the
// file: what the converter writes for the game. A 128 by 128 picture therefore has
// exactly its 32768 pixel bytes as the file's last 32768 bytes.
std::vector<std::uint8_t> display_bmp(const std::vector<std::uint16_t>& top_first_pixels,
                                      int width, int height);

// An 8-bit BMP of the sheet (grey palette) whose last 32768 bytes are the bytes the
// game cuts its frames from.
std::vector<std::uint8_t> sheet_bmp(const FrameSheet& sheet);

// A 24-bit BMP of the canvas composited over black.
std::vector<std::uint8_t> true_colour_bmp(const Canvas& canvas);

// An icon file holding each canvas as a 32-bit image with its transparency mask.
std::vector<std::uint8_t> icon_file(const std::vector<Canvas>& images);

// A PNG file of the canvas, 8 bits a channel with its transparency.
std::vector<std::uint8_t> png_file(const Canvas& canvas);

}  // namespace assetgen
