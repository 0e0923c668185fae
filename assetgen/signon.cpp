/*
 * Composes the installer's sign-on picture in layers: a vertical gradient, a star field from a
 * fixed-seed generator, shrunken copies of the three pictures, and titles on top. Titles use a
 * built-in 5 by 7 block font, drawn with a one-pixel black shadow. The fixed seed makes the stars
 * the same on every run. icon_images shrinks the fighter by 2, 4 and 8 for the package icon.
 */
#include "assetgen/signon.h"

#include <array>
#include <map>
#include <random>
#include <string>

namespace assetgen {

namespace {

// A 5 by 7 pixel font with the letters of the titles.
const std::map<char, std::array<const char*, 7>>& glyphs() {
  // Built once on the first call and shared after that. Each row string has 5 characters, and only
  // '#' marks a lit pixel. Characters not in the map are skipped when drawing.
  static const std::map<char, std::array<const char*, 7>> font = {
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
  };
  return font;
}

// Each glyph advances by 6: its 5 columns plus a one-column gap.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7, kGlyphAdvance = 6;

int text_width(const std::string& text, int scale) {
  // The gap after the last glyph is not counted: "SNAPDUEL" at scale 3 is (8 * 6 - 1) * 3 = 141
  // pixels.
  return (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}

// Draws the text centred on the canvas at row y, with a drop shadow.
template <class Paint>
void draw_title(Canvas& canvas, const std::string& text, int y, int scale, Paint paint) {
  // On the 175 wide sign-on canvas, "SNAPDUEL" gives left = (175 - 141) / 2 = 17.
  const int left = (canvas.width() - text_width(text, scale)) / 2;
  // The shadow pass runs first, one pixel right and down, so the text pass covers all of it except
  // the offset edge. The offset stays one pixel whatever the scale.
  for (int shadow = 1; shadow >= 0; --shadow) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto found = glyphs().find(text[i]);
      if (found == glyphs().end()) continue;
      for (int gy = 0; gy < kGlyphHeight; ++gy) {
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
          if (found->second[gy][gx] != '#') continue;
          // Each font pixel becomes a scale by scale square.
          const float x0 = float(left + (int(i) * kGlyphAdvance + gx) * scale + shadow);
          const float y0 = float(y + gy * scale + shadow);
          const auto inside = [](float, float) { return true; };
          // There are two branches because Solid and Paint are different types, so one expression
          // could not choose between them.
          if (shadow) {
            canvas.fill(x0, y0, x0 + scale, y0 + scale, inside, Solid{rgb(0, 0, 0)});
          } else {
            canvas.fill(x0, y0, x0 + scale, y0 + scale, inside, paint);
          }
        }
      }
    }
  }
}

}  // namespace

Canvas draw_signon(const Canvas& fighter, const Canvas& enemy, const Canvas& spaceship) {
  Canvas c(kSignonWidth, kSignonHeight);
  const auto everywhere = [](float, float) { return true; };
  c.fill(0, 0, kSignonWidth, kSignonHeight, everywhere,
         LinearGradient{{0, 0}, {0, kSignonHeight}, rgb(10, 12, 46), rgb(24, 4, 34)});
  // Fixed seed, so the stars fall in the same places on every run.
  std::minstd_rand random(5);
  for (int i = 0; i < 60; ++i) {
    const int x = static_cast<int>(random() % kSignonWidth);
    const int y = static_cast<int>(random() % kSignonHeight);
    // Brightness runs from 0.35 to 0.9935. Blue is lifted for dim stars: 0.35 gives blue 0.415.
    const float brightness = 0.35f + 0.65f * float(random() % 100) / 100;
    c.blend(x, y, Colour{brightness, brightness, brightness * 0.9f + 0.1f, 1}, 1);
  }

  // The pictures go on after the stars and before the titles. Shrinking by 4 and by 2 makes them a
  // quarter and half of their 128 pixel size.
  draw_canvas(c, shrink(spaceship, 4), 12, 62);
  draw_canvas(c, shrink(enemy, 2), 100, 58);
  draw_canvas(c, shrink(fighter, 2), 40, 112);

  // Scale 3 makes the text 7 * 3 = 21 rows tall: rows 10 to 31, the same span as its gradient.
  // "II" follows the same rule from row 36 to 57.
  draw_title(c, "SNAPDUEL", 10, 3,
             LinearGradient{{0, 10}, {0, 31}, rgb(255, 240, 120), rgb(240, 120, 20)});
  draw_title(c, "II", 36, 3,
             LinearGradient{{0, 36}, {0, 57}, rgb(255, 120, 100), rgb(190, 20, 20)});
  // At scale 1 the credit line fills rows 182 to 188, inside the 195 row canvas.
  draw_title(c, "TALLOWMERE", 182, 1, Solid{rgb(150, 170, 220)});
  return c;
}

std::vector<Canvas> icon_images(const Canvas& fighter) {
  return {shrink(fighter, 2), shrink(fighter, 4), shrink(fighter, 8)};
}

}  // namespace assetgen
