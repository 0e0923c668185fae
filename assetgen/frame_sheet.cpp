/*
 * Produces the sheet bytes that the game's copy turns back into frames. copied_blocks gives the
 * part of a frame the copy can reach, and Frame::place draws canvases there as display pixels.
 * FrameSheet::put_at checks that a frame uses only those blocks, then stores, for each byte the
 * copy reads, the byte of the display frame it must become. file_tail turns the rows over for the
 * bottom-first file.
 */
#include "assetgen/frame_sheet.h"

#include <algorithm>
#include <stdexcept>

#include "assetgen/display_pixels.h"

namespace assetgen {

// Pads a width up to a multiple of 8: 44 gets 4, 42 gets 6, and 18 gets 6.
int row_pad(int width) { return width % 8 ? 8 - width % 8 : 0; }

// For a 44 by 32 frame, half is 22 and odd_start is (44 + 4) / 2 = 24, giving blocks {0, 0, 22,
// 16} and {24, 0, 20, 16}.
std::array<Block, 2> copied_blocks(int frame_width, int frame_height) {
  const int half = frame_width / 2;
  const int odd_start = (frame_width + row_pad(frame_width)) / 2;
  return {Block{0, 0, half, frame_height / 2},
          Block{odd_start, 0, std::min(half, frame_width - odd_start), frame_height / 2}};
}

Frame::Frame(int frame_width, int frame_height)
    : width(frame_width),
      height(frame_height),
      pixels(static_cast<size_t>(frame_width) * frame_height) {}

// Art that converts to 0 leaves the frame pixel as it was, and later art overwrites earlier art.
void Frame::place(const Canvas& art, int x, int y) {
  for (int ay = 0; ay < art.height(); ++ay) {
    for (int ax = 0; ax < art.width(); ++ax) {
      const int fx = x + ax, fy = y + ay;
      if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
      const std::uint16_t pixel = display_pixel(art.at(ax, ay));
      if (pixel != 0) pixels[fy * width + fx] = pixel;
    }
  }
}

FrameSheet::FrameSheet(int width, int height)
    : width_(width), height_(height), loaded_(static_cast<size_t>(width) * height) {
  // The shot sheet, for example, is 272 bytes by 34 rows, which is 9248 bytes and within the
  // limit.
  if (width <= 0 || height <= 0 || width * height > kLoaderBytes) {
    throw std::invalid_argument("sheet larger than the game loads");
  }
}

void FrameSheet::put_cell(const Frame& frame, int column, int row) {
  // A one-unit line comes before each cell: cell (2, 1) of 44 by 32 frames starts at byte (91,
  // 34).
  put_at(frame, column * (frame.width + 1) + 1, row * (frame.height + 1) + 1);
}

namespace {
bool inside_copied_blocks(const Frame& frame, int x, int y) {
  for (const Block& b : copied_blocks(frame.width, frame.height)) {
    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return true;
  }
  return false;
}
}  // namespace

void FrameSheet::put_at(const Frame& frame, int x, int y) {
  if (x < 0 || y < 0 || x + frame.width > width_ || y + frame.height > height_) {
    throw std::logic_error("frame does not fit its sheet");
  }
  for (int fy = 0; fy < frame.height; ++fy) {
    for (int fx = 0; fx < frame.width; ++fx) {
      if (frame.pixels[fy * frame.width + fx] != 0 && !inside_copied_blocks(frame, fx, fy)) {
        throw std::logic_error("frame art lies where the game's copy never writes");
      }
    }
  }
  // Copied row r, byte c lands at byte r * (width + pad) + c of the display frame,
  // whose rows are (width + pad) pixels of two bytes.
  const int image_row_pixels = frame.width + row_pad(frame.width);
  for (int r = 0; r < frame.height; ++r) {
    for (int c = 0; c < frame.width; ++c) {
      // Copied byte (r, c) is byte offset r * (width + pad) + c of the display frame, and half of
      // that offset is the pixel index. With width 44, offset 48 from row 1, column 0 is pixel 24
      // of display row 0, low byte. An odd offset takes the high byte, and pixels in the pad give
      // 0.
      const int offset = r * image_row_pixels + c;
      const int px = (offset / 2) % image_row_pixels;
      const int py = (offset / 2) / image_row_pixels;
      const std::uint16_t pixel = px < frame.width ? frame.pixels[py * frame.width + px] : 0;
      loaded_[(y + r) * width_ + x + c] =
          static_cast<std::uint8_t>(offset % 2 ? pixel >> 8 : pixel & 0xFF);
    }
  }
}

// The sheet fills the first width * height bytes with its top row last, and the rest stays zero.
std::vector<std::uint8_t> FrameSheet::file_tail() const {
  std::vector<std::uint8_t> tail(kLoaderBytes);
  for (int row = 0; row < height_; ++row) {
    std::copy_n(loaded_.begin() + row * width_, width_,
                tail.begin() + (height_ - 1 - row) * width_);
  }
  return tail;
}

}  // namespace assetgen
