/*
 * Builds the three default pictures by painting shapes onto a kPictureSize square Canvas from back
 * to front, so each later fill covers what came before it. The helpers pair each shape with its
 * mirror image about the vertical line x = kSize / 2. This lets the fighter and the beetle be
 * given as one half and still come out left-right symmetric. A paint is a Solid colour, a linear
 * or radial gradient, or a lambda that maps (x, y) to a Colour. Each draw function makes and
 * returns its own canvas, and the functions share no state.
 */
#include "assetgen/pictures.h"

namespace assetgen {

namespace {

// Float copy of the picture size used by the mirror helpers: a point at x maps to kSize - x, so 58
// becomes 70 and the centre line at 64 maps to itself.
constexpr float kSize = kPictureSize;

// Draws the shape twice: as given and mirrored about the picture's centre line.
template <class Paint>
void fill_polygon_pair(Canvas& canvas, const std::vector<Point>& left, Paint paint) {
  fill_polygon(canvas, left, paint);
  fill_polygon(canvas, mirrored(left, kSize), paint);
}

// Both ends are mirrored and the width is kept, so the stroke from (57, 46) to (8, 90) gets a twin
// from (71, 46) to (120, 90).
template <class Paint>
void stroke_line_pair(Canvas& canvas, Point a, Point b, float width, Paint paint) {
  stroke_line(canvas, a, b, width, paint);
  stroke_line(canvas, {kSize - a.x, a.y}, {kSize - b.x, b.y}, width, paint);
}

// Only the centre moves: reflecting about a vertical line leaves an axis-aligned ellipse's radii
// unchanged.
template <class Paint>
void fill_ellipse_pair(Canvas& canvas, Point c, float rx, float ry, Paint paint) {
  fill_ellipse(canvas, c, rx, ry, paint);
  fill_ellipse(canvas, {kSize - c.x, c.y}, rx, ry, paint);
}

// A glow that fades out to nothing at its rim.
RadialGradient glow(Point centre, float radius, Colour colour) {
  Colour rim = colour;
  // The rim keeps the hue and loses only alpha, so the gradient fades the colour out instead of
  // shading it towards another colour.
  rim.a = 0;
  return {centre, radius, colour, rim};
}

}  // namespace

Canvas draw_fighter() {
  Canvas c(kPictureSize, kPictureSize);

  // Exhaust flames under the tail.
  for (float x : {60.5f, 67.5f}) {
    // The two x values are themselves a mirror pair (128 - 60.5 = 67.5), but they are drawn
    // directly because the gradient centre must move with each flame.
    fill_ellipse(c, {x, 121}, 3.2f, 6.8f,
                 RadialGradient{{x, 117}, 11, rgb(255, 255, 230), rgb(255, 110, 10, 0.55f)});
  }

  // Wings with a bright leading edge, missiles under the tips, tail planes and fins.
  fill_polygon_pair(c, {{58, 44}, {58, 98}, {14, 102}, {6, 96}, {8, 90}},
                    LinearGradient{{64, 60}, {8, 100}, rgb(118, 138, 178), rgb(52, 64, 96)});
  // Drawn after the wing fill so the bright edge lies on top of it.
  stroke_line_pair(c, {57, 46}, {8, 90}, 2, Solid{rgb(196, 210, 235)});
  stroke_line_pair(c, {22, 76}, {22, 97}, 3.5f, Solid{rgb(205, 208, 215)});
  // Red tips sit at the upper end of the missile strokes, from (22, 76) to (22, 97).
  fill_ellipse_pair(c, {22, 75}, 1.8f, 2.5f, Solid{rgb(230, 40, 30)});
  fill_polygon_pair(c, {{57, 100}, {57, 116}, {36, 123}, {33, 117}},
                    LinearGradient{{57, 108}, {33, 120}, rgb(100, 118, 158), rgb(48, 58, 88)});
  stroke_line_pair(c, {54, 98}, {50, 121}, 3, Solid{rgb(64, 74, 96)});

  // Fuselage, shaded like a cylinder lit from the upper left.
  const std::vector<Point> fuselage = {{64, 4},   {68, 14},  {71, 30},  {73, 56},
                                       {74, 100}, {71, 118}, {57, 118}, {54, 100},
                                       {55, 56},  {57, 30},  {60, 14}};
  // The lambda ignores y. t is the distance from x = 62 in steps of 11 pixels, so the light peaks
  // left of the centre line. At x = 62 it gives 1.05, clamped to 1. At x = 55 it gives about 0.75,
  // and at x = 73 it gives 0.30, clamped to 0.35.
  fill_polygon(c, fuselage, [](float x, float) {
    const float t = (x - 62) / 11;
    const float light = std::clamp(1.05f - 0.75f * t * t, 0.35f, 1.0f);
    return Colour{0.72f * light, 0.77f * light, 0.86f * light, 1};
  });
  // A thin, partly transparent seam drawn over the shading along the centre line.
  stroke_line(c, {64, 52}, {64, 112}, 0.8f, Solid{rgb(80, 90, 112, 0.7f)});
  fill_polygon_pair(c, {{55, 52}, {51, 57}, {51, 70}, {55, 70}}, Solid{rgb(28, 32, 44)});
  // Centred on the same x values as the exhaust flames, at their top.
  fill_ellipse_pair(c, {60.5f, 116.5f}, 3, 2.2f, Solid{rgb(45, 45, 52)});
  stroke_line(c, {64, 1.5f}, {64, 8}, 1.5f, Solid{rgb(215, 215, 225)});

  // Canopy with its reflection.
  fill_ellipse(c, {64, 36}, 4.8f, 11.5f,
               RadialGradient{{62.5f, 30}, 13, rgb(175, 238, 255), rgb(14, 52, 84)});
  // Offset up and left of the canopy centre, to match the lighting, and drawn after the canopy so
  // it lies over the gradient.
  fill_ellipse(c, {62.6f, 30.5f}, 1.2f, 3.8f, Solid{rgb(255, 255, 255, 0.8f)});

  // Roundels.
  fill_ellipse_pair(c, {30, 88}, 5, 5, Solid{rgb(200, 32, 32)});
  // The three fills are stacked largest first, which leaves rings: red from radius 5 to 3.3, white
  // from 3.3 to 1.7, and a red centre.
  fill_ellipse_pair(c, {30, 88}, 3.3f, 3.3f, Solid{rgb(240, 240, 240)});
  fill_ellipse_pair(c, {30, 88}, 1.7f, 1.7f, Solid{rgb(200, 32, 32)});
  return c;
}

Canvas draw_enemy() {
  Canvas c(kPictureSize, kPictureSize);

  // Three jointed legs a side, behind the shell.
  const std::vector<std::vector<Point>> legs = {
      {{42, 46}, {18, 36}, {9, 56}}, {{36, 62}, {13, 64}, {7, 86}}, {{40, 78}, {20, 90}, {17, 112}}};
  // Each leg is a polyline. Every segment is stroked wide and dark, then narrow and bright, which
  // gives a 1.5 pixel outline on each side.
  for (const auto& leg : legs) {
    // Written as i + 1 < size so that a leg with no points cannot wrap the unsigned index. Three
    // points give two segments.
    for (size_t i = 0; i + 1 < leg.size(); ++i) {
      stroke_line_pair(c, leg[i], leg[i + 1], 5, Solid{rgb(34, 56, 18)});
      stroke_line_pair(c, leg[i], leg[i + 1], 2, Solid{rgb(96, 140, 44)});
    }
  }

  // Shell: two wing cases with a seam, spots and a soft sheen.
  fill_ellipse(c, {64, 50}, 35, 41,
               RadialGradient{{52, 34}, 52, rgb(168, 236, 76), rgb(26, 74, 16)});
  // The dark seam is drawn over the shell gradient, from near its top (50 - 41 = 9) to where the
  // head will cover it.
  stroke_line(c, {64, 11}, {64, 88}, 1.8f, Solid{rgb(18, 42, 8)});
  const std::vector<std::pair<Point, float>> spots = {
      {{50, 32}, 5.5f}, {{45, 54}, 4.5f}, {{54, 73}, 3.8f}};
  // Each spot is mirrored and flattened to 0.8 of its radius vertically: radius 5.5 gives 5.5 by
  // 4.4.
  for (const auto& [centre, radius] : spots) {
    fill_ellipse_pair(c, centre, radius, radius * 0.8f,
                      RadialGradient{centre, radius, rgb(252, 250, 170), rgb(196, 204, 56)});
  }
  // The glow radius equals the ellipse's taller radius of 14, so the sheen fades to nothing at its
  // top and bottom ends.
  fill_ellipse(c, {50, 28}, 9, 14, glow({50, 28}, 14, rgb(255, 255, 255, 0.35f)));

  // Head with mandibles and glowing eyes, facing down at the player.
  fill_polygon_pair(c, {{52, 102}, {43, 112}, {46, 125}, {51, 118}, {57, 108}},
                    LinearGradient{{52, 104}, {46, 124}, rgb(226, 214, 170), rgb(130, 110, 70)});
  // Drawn after the mandibles so the head covers their roots.
  fill_ellipse(c, {64, 96}, 22, 15,
               RadialGradient{{60, 90}, 24, rgb(128, 58, 140), rgb(42, 10, 52)});
  // The eye is a gradient, a thin dark slit pupil and an up-left catch-light, in that order, each
  // on top of the last.
  fill_ellipse_pair(c, {55, 96}, 5.5f, 4.5f,
                    RadialGradient{{55, 96}, 5.5f, rgb(255, 236, 120), rgb(224, 24, 10)});
  fill_ellipse_pair(c, {55, 96}, 1, 3, Solid{rgb(30, 0, 0)});
  fill_ellipse_pair(c, {53.6f, 94.4f}, 0.9f, 0.9f, Solid{rgb(255, 255, 255)});
  return c;
}

Canvas draw_spaceship() {
  Canvas c(kPictureSize, kPictureSize);

  // Glow of the bomb bay under the hull.
  fill_ellipse(c, {64, 90}, 20, 7, glow({64, 88}, 20, rgb(255, 190, 70, 0.9f)));

  // Hull: the lower bowl, the disc and its rim with running lights.
  fill_ellipse(c, {64, 80}, 40, 10,
               LinearGradient{{64, 72}, {64, 90}, rgb(100, 104, 122), rgb(40, 42, 56)});
  // The disc is drawn after the lower bowl, so it hides the bowl's top half.
  fill_ellipse(c, {64, 71}, 62, 13,
               LinearGradient{{64, 58}, {64, 84}, rgb(232, 236, 246), rgb(84, 90, 106)});
  // A dark band across the disc, on which the lights sit.
  fill_ellipse(c, {64, 75}, 60, 4.5f, Solid{rgb(58, 62, 78)});
  const Colour lights[] = {rgb(255, 230, 80), rgb(255, 64, 64), rgb(80, 230, 255)};
  // Seven lights run from x = 14 to 14 + 6 * 16.67 ≈ 114. Their colours cycle with i % 3, so
  // lights 0, 3 and 6 share the first colour. Each light is a soft glow under a small core that
  // fades from white to its colour.
  for (int i = 0; i < 7; ++i) {
    const Point at{14.0f + i * 16.67f, 75};
    fill_ellipse(c, at, 5, 5, glow(at, 5, lights[i % 3]));
    fill_ellipse(c, at, 2.2f, 2.2f, RadialGradient{at, 2.2f, rgb(255, 255, 255), lights[i % 3]});
  }

  // Dome: its pilot seen through tinted glass.
  const auto in_dome = [](float x, float y) {
    const float dx = (x - 64) / 27, dy = (y - 62) / 24;
    // Only the upper half of an ellipse centred at (64, 62), with radii 27 across and 24 up. Its
    // bounding box is x 37..91 and y 38..62, which the fills below use.
    return y <= 62 && dx * dx + dy * dy <= 1;
  };
  c.fill(37, 38, 91, 62, in_dome, Solid{rgb(18, 46, 76)});
  fill_ellipse(c, {64, 54}, 8, 9, RadialGradient{{62, 50}, 10, rgb(150, 230, 120), rgb(50, 120, 40)});
  // Shoulders: an ellipse centred at (64, 64), 12 by 6, cut by the dome test, so only the part
  // above y = 62 shows. The box 52..76, 58..62 covers exactly that part.
  c.fill(52, 58, 76, 62, [&](float x, float y) {
    const float dx = (x - 64) / 12, dy = (y - 64) / 6;
    return in_dome(x, y) && dx * dx + dy * dy <= 1;
  }, Solid{rgb(50, 120, 40)});
  fill_ellipse(c, {60.8f, 53}, 2, 2.8f, Solid{rgb(10, 10, 10)});
  fill_ellipse(c, {67.2f, 53}, 2, 2.8f, Solid{rgb(10, 10, 10)});
  // The glass tint is laid over the pilot with translucent colours, so the pilot still shows
  // through.
  c.fill(37, 38, 91, 62, in_dome,
         RadialGradient{{54, 46}, 34, rgb(190, 240, 255, 0.45f), rgb(40, 110, 170, 0.35f)});
  fill_ellipse(c, {53, 48}, 4.5f, 8, Solid{rgb(255, 255, 255, 0.5f)});
  stroke_line(c, {37, 62}, {91, 62}, 2.5f, Solid{rgb(150, 156, 172)});

  // Antenna with its beacon.
  stroke_line(c, {64, 38}, {64, 30}, 1.5f, Solid{rgb(170, 170, 180)});
  // Glow first and a bright core on top, the same layering as the running lights.
  fill_ellipse(c, {64, 29}, 4.5f, 4.5f, glow({64, 29}, 4.5f, rgb(255, 60, 40)));
  fill_ellipse(c, {64, 29}, 1.8f, 1.8f, Solid{rgb(255, 200, 190)});
  return c;
}

}  // namespace assetgen
