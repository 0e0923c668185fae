// The game's picture loader and frame copy, written out from their byte rules, to
// check the generated files the way the game will read them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace assetgen_test {

constexpr int kLoaderBytes = 32768;

inline std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t u32_at(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

inline std::uint16_t u16_at(const std::vector<std::uint8_t>& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// What load_bitmap holds: the header's size fields and the last 32768 bytes of the
// file with `height` rows of width x bits/8 bytes turned over, top row first.
struct LoadedPicture {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  std::vector<std::uint8_t> pixels;
};

inline std::optional<LoadedPicture> load_bitmap(const std::string& path) {
  const std::vector<std::uint8_t> file = read_bytes(path);
  if (file.size() < 54 + kLoaderBytes || file[0] != 'B' || file[1] != 'M') return std::nullopt;
  LoadedPicture picture;
  picture.width = static_cast<std::int32_t>(u32_at(file, 18));
  picture.height = static_cast<std::int32_t>(u32_at(file, 22));
  picture.bits_per_pixel = u16_at(file, 28);
  if (picture.bits_per_pixel != 8 && picture.bits_per_pixel != 16) return std::nullopt;
  const long row = long(picture.bits_per_pixel / 8) * picture.width;
  if (picture.width <= 0 || picture.height <= 0 || row * picture.height > kLoaderBytes) {
    return std::nullopt;
  }
  picture.pixels.assign(file.end() - kLoaderBytes, file.end());
  for (int top = 0, bottom = picture.height - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(picture.pixels.begin() + top * row, picture.pixels.begin() + (top + 1) * row,
                     picture.pixels.begin() + bottom * row);
  }
  return picture;
}

inline int row_pad(int width) { return width % 8 ? 8 - width % 8 : 0; }

// A frame image after load_bob_frame: (width + pad) x height 16-bit pixels, rows not
// written by the copy left 0.
struct FrameImage {
  int width = 0;   // the object's width: the drawn part
  int height = 0;
  int pitch = 0;   // pixels per image row: width + pad
  std::vector<std::uint16_t> pixels;
  std::uint16_t at(int x, int y) const { return pixels[y * pitch + x]; }
};

enum class Cut { kCell, kAbsolute };

// The byte copy of load_bob_frame; nullopt when it would read outside the 32768 bytes.
inline std::optional<FrameImage> load_bob_frame(const LoadedPicture& picture, int width, int height,
                                                int cx, int cy, Cut mode) {
  if (mode == Cut::kCell) {
    cx = cx * (width + 1) + 1;
    cy = cy * (height + 1) + 1;
  }
  FrameImage image;
  image.width = width;
  image.height = height;
  image.pitch = width + row_pad(width);
  std::vector<std::uint8_t> bytes(static_cast<size_t>(image.pitch) * height * 2);
  long source = long(cy) * picture.width + cx;
  for (int r = 0; r < height; ++r, source += picture.width) {
    if (source < 0 || source + width > kLoaderBytes) return std::nullopt;
    std::memcpy(&bytes[static_cast<size_t>(r) * image.pitch], &picture.pixels[source], width);
  }
  image.pixels.resize(bytes.size() / 2);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return image;
}

}  // namespace assetgen_test
