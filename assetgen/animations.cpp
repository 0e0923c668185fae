#include "assetgen/animations.h"

#include <cstdint>
#include <numbers>

namespace assetgen {

namespace {

constexpr int kShotWidth = 44, kShotHeight = 32, kShotFrames = 6;
constexpr int kExplosionWidth = 42, kExplosionHeight = 36, kExplosionFrames = 14;
constexpr int kExplosionColumns = 6;
constexpr int kBombSize = 18;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// A sheet just large enough for `columns` x `rows` cells and their lines, rows kept
// to a multiple of four bytes.
FrameSheet sheet_for_cells(int cell_width, int cell_height, int columns, int rows) {
  const int width = columns * (cell_width + 1) + 1;
  return FrameSheet((width + 3) / 4 * 4, rows * (cell_height + 1) + 1);
}

// A plasma bolt. The shot leaves the fighter 50 pixels right of its left edge, so the
// bolt's centre line at x = 14 is the fighter's nose; it lies in the left block the
// game's copy fills (22 by 16 pixels).
Frame shot_frame(int index) {
  const float phase = kTwoPi * index / kShotFrames;
  const Block block = copied_blocks(kShotWidth, kShotHeight)[0];
  Canvas art(block.width, block.height);
  const float cx = 14;
  const float head_y = 5.5f;
  const float head_radius = 4.2f + 0.4f * std::cos(2 * phase);
  const float tail_end = 14.6f + 0.8f * std::sin(phase);

  const float glow_width = 6.6f + 0.8f * std::sin(phase + 1);
  fill_ellipse(art, {cx, 8.6f}, glow_width, 7.2f,
               RadialGradient{{cx, head_y + 1}, 11, rgb(90, 160, 255), rgb(30, 60, 255, 0.2f)});
  fill_polygon(art, {{cx - head_radius, head_y}, {cx + head_radius, head_y}, {cx, tail_end}},
               LinearGradient{{cx, head_y}, {cx, tail_end}, rgb(130, 225, 255), rgb(40, 90, 255)});
  fill_ellipse(art, {cx, head_y}, head_radius, head_radius,
               RadialGradient{{cx, head_y}, head_radius, rgb(255, 255, 255), rgb(110, 210, 255)});
  stroke_line(art, {cx, head_y}, {cx, tail_end - 4}, 1.8f, Solid{rgb(235, 250, 255)});
  Frame frame(kShotWidth, kShotHeight);
  frame.place(art, block.x, block.y);
  return frame;
}

// Colour of burning gas by its heat, 1 white hot to 0 cold smoke.
Colour fire_colour(float heat) {
  struct Stop {
    float heat;
    Colour colour;
  };
  static const Stop stops[] = {{0.0f, rgb(64, 58, 56)},    {0.12f, rgb(112, 36, 18)},
                               {0.28f, rgb(214, 56, 12)},  {0.45f, rgb(255, 142, 24)},
                               {0.65f, rgb(255, 222, 84)}, {0.85f, rgb(255, 255, 214)}};
  heat = std::clamp(heat, 0.0f, 1.0f);
  for (size_t i = 1; i < std::size(stops); ++i) {
    if (heat <= stops[i].heat) {
      return mix(stops[i - 1].colour, stops[i].colour,
                 (heat - stops[i - 1].heat) / (stops[i].heat - stops[i - 1].heat));
    }
  }
  return stops[std::size(stops) - 1].colour;
}

// Smooth value noise, 0..1, with features about one unit apart.
float value_noise(float x, float y, std::uint32_t seed) {
  const auto lattice = [seed](int ix, int iy) {
    std::uint32_t h = static_cast<std::uint32_t>(ix) * 374761393u +
                      static_cast<std::uint32_t>(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
  };
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
  const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

// Billows of burning gas: two octaves of noise that drift as the fireball ages.
float turbulence(float x, float y, float age, std::uint32_t seed) {
  return 0.65f * value_noise(x / 3.5f + 0.4f * age, y / 3.5f - 0.3f * age, seed) +
         0.35f * value_noise(x / 1.6f - 0.5f * age, y / 1.6f, seed + 1);
}

// One fireball `age` frames after it started: it swells fast, cools from white to red
// and ends as smoke that breaks up.
Canvas fireball(int width, int height, float max_radius, int age, std::uint32_t seed) {
  Canvas art(width, height);
  if (age < 0) return art;
  const Point centre{width / 2.0f, height / 2.0f};
  const float radius = 2.5f + (max_radius - 2.5f) * (1 - std::exp(-age / 2.2f));
  const float heat = std::exp(-age / 4.5f);
  const float breakup = std::max(0.0f, (age - 5) / 10.0f);
  // The rim bulges where the noise around the circle is high.
  const auto rim = [&](float x, float y) {
    const float angle = std::atan2(y - centre.y, x - centre.x);
    return radius * (0.8f + 0.35f * value_noise(1.8f * std::cos(angle) + 0.25f * age,
                                                1.8f * std::sin(angle), seed + 2));
  };
  art.fill(
      0, 0, float(width), float(height),
      [&](float x, float y) {
        return std::hypot(x - centre.x, y - centre.y) <= rim(x, y) &&
               turbulence(x, y, float(age), seed + 3) >= breakup;
      },
      [&](float x, float y) {
        const float rho = std::hypot(x - centre.x, y - centre.y) / rim(x, y);
        const float billow = turbulence(x, y, float(age), seed) - 0.5f;
        return fire_colour(heat * (1.15f - 0.8f * rho) + 0.3f * billow);
      });
  return art;
}

// A main fireball in the left block of the frame and a smaller second one, two frames
// later, in the right block: the copy leaves the columns between them empty.
Frame explosion_frame(int index) {
  const auto blocks = copied_blocks(kExplosionWidth, kExplosionHeight);
  Frame frame(kExplosionWidth, kExplosionHeight);
  frame.place(fireball(blocks[0].width, blocks[0].height, 7.0f, index, 1), blocks[0].x,
              blocks[0].y);
  frame.place(fireball(blocks[1].width, blocks[1].height, 6.5f, index - 2, 7), blocks[1].x,
              blocks[1].y);
  return frame;
}

// A glowing round bomb in the left block (9 by 9 pixels) of the 18 by 18 frame.
Frame bomb_frame() {
  const Block block = copied_blocks(kBombSize, kBombSize)[0];
  Canvas art(block.width, block.height);
  const Point centre{block.width / 2.0f, block.height / 2.0f};
  fill_ellipse(art, centre, 3.7f, 3.7f,
               RadialGradient{{3.4f, 3.4f}, 6.5f, rgb(255, 214, 120), rgb(150, 18, 8)});
  fill_ellipse(art, {3.4f, 3.4f}, 1.1f, 1.1f, Solid{rgb(255, 255, 235)});
  Frame frame(kBombSize, kBombSize);
  frame.place(art, block.x, block.y);
  return frame;
}

}  // namespace

FrameSheet shot_sheet() {
  FrameSheet sheet = sheet_for_cells(kShotWidth, kShotHeight, kShotFrames, 1);
  for (int i = 0; i < kShotFrames; ++i) sheet.put_cell(shot_frame(i), i, 0);
  return sheet;
}

FrameSheet explosion_sheet() {
  const int rows = (kExplosionFrames + kExplosionColumns - 1) / kExplosionColumns;
  FrameSheet sheet = sheet_for_cells(kExplosionWidth, kExplosionHeight, kExplosionColumns, rows);
  for (int i = 0; i < kExplosionFrames; ++i) {
    sheet.put_cell(explosion_frame(i), i % kExplosionColumns, i / kExplosionColumns);
  }
  return sheet;
}

FrameSheet bomb_sheet() {
  FrameSheet sheet = sheet_for_cells(kBombSize, kBombSize, 1, 1);
  sheet.put_at(bomb_frame(), 0, 0);
  return sheet;
}

}  // namespace assetgen
