// Sheets for the game's animated objects, authored backward from its loader.
//
// The game keeps the last 32768 bytes of a picture file, turns its rows over and
// copies each object frame out of it byte by byte: `height` rows of `width` bytes, the
// picture's width serving as the source row length and width + row pad as the
// destination row length. On the 16-bit display two copied rows make one display row,
// so of a width x height frame only the top height/2 rows are written: the left width/2
// pixels from even copied rows and, from pixel (width + pad)/2 on, the odd ones.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assetgen/canvas.h"

namespace assetgen {

constexpr int kLoaderBytes = 32768;

int row_pad(int width);

struct Block {
  int x, y, width, height;
};

// The two blocks of a frame that the game's copy writes; everything else stays 0.
std::array<Block, 2> copied_blocks(int frame_width, int frame_height);

// An object frame as the game displays it: display pixels, top row first.
struct Frame {
  Frame(int frame_width, int frame_height);
  // Puts the canvas's display pixels with its top-left corner at (x, y).
  void place(const Canvas& art, int x, int y);

  int width;
  int height;
  std::vector<std::uint16_t> pixels;
};

// An 8-bit sheet picture, `width` bytes by `height` rows.
class FrameSheet {
 public:
  FrameSheet(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Lays the frame's bytes out so that the game's copy from cell (column, row), cells
  // of the frame's size with one-unit lines between them, gives back the frame.
  void put_cell(const Frame& frame, int column, int row);
  // The same for a copy from the absolute byte position (x, y).
  void put_at(const Frame& frame, int x, int y);

  // The file's last 32768 bytes: the sheet's rows bottom first, then zeros.
  std::vector<std::uint8_t> file_tail() const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> loaded_;  // the rows as the loader holds them, top first
};

}  // namespace assetgen
