/*
 * Implements the colour, paint, geometry and compositing helpers declared with Canvas.
 * Canvas::blend is the single compositing step that fill and draw_canvas go through. Because
 * colours are straight rather than premultiplied, each blend weights the channels by alpha and
 * divides by the resulting alpha. Both gradients turn a point into a parameter that mix clamps to
 * 0..1, so beyond their ends they keep the end colours.
 */
#include "assetgen/canvas.h"

namespace assetgen {

Colour mix(const Colour& from, const Colour& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
          from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

// Source-over compositing: out_a = src_a + dst_a * (1 - src_a). Each channel is the alpha-weighted
// sum divided by out_a. Half-covered white over opaque black gives out_a = 1 and r = 0.5. When
// both alphas are 0, the pixel is reset to all zeros.
void Canvas::blend(int x, int y, const Colour& colour, float coverage) {
  Colour& dst = at(x, y);
  const float src_a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
  const float out_a = src_a + dst.a * (1 - src_a);
  if (out_a <= 0) {
    dst = {};
    return;
  }
  auto channel = [&](float s, float d) { return (s * src_a + d * dst.a * (1 - src_a)) / out_a; };
  dst = {channel(colour.r, dst.r), channel(colour.g, dst.g), channel(colour.b, dst.b), out_a};
}

// t is the point's projection onto from→to: 0 at from and 1 at to. A zero-length line gives start
// everywhere.
Colour LinearGradient::operator()(float x, float y) const {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length2 = dx * dx + dy * dy;
  const float t = length2 > 0 ? ((x - from.x) * dx + (y - from.y) * dy) / length2 : 0;
  return mix(start, end, t);
}

Colour RadialGradient::operator()(float x, float y) const {
  return mix(inner, outer, std::hypot(x - centre.x, y - centre.y) / radius);
}

// Even-odd crossing test that toggles for each edge straddling the horizontal line through y to
// the right of x. j trails i, so the closing edge from the last point to the first is tested as
// well. A straddling edge has a.y != b.y, so the division never sees zero.
bool polygon_contains(const std::vector<Point>& polygon, float x, float y) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point& a = polygon[i];
    const Point& b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// Clamping the projection to 0..1 measures the distance to the nearest endpoint beyond the
// segment's ends, which gives stroke_line its round caps.
float distance_to_segment(Point a, Point b, float x, float y) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

std::vector<Point> mirrored(const std::vector<Point>& polygon, float width) {
  std::vector<Point> result;
  result.reserve(polygon.size());
  for (const Point& p : polygon) result.push_back({width - p.x, p.y});
  return result;
}

void draw_canvas(Canvas& target, const Canvas& source, int x, int y) {
  for (int sy = 0; sy < source.height(); ++sy) {
    for (int sx = 0; sx < source.width(); ++sx) {
      const int tx = x + sx, ty = y + sy;
      if (tx >= 0 && ty >= 0 && tx < target.width() && ty < target.height()) {
        target.blend(tx, ty, source.at(sx, sy), 1.0f);
      }
    }
  }
}

// The result size rounds down, so a width of 33 with factor 4 gives 8 and drops the last column.
// Colour is averaged by alpha weight so that transparent samples do not darken it, while alpha is
// the plain mean over factor * factor samples. Fully transparent blocks stay all zero.
Canvas shrink(const Canvas& source, int factor) {
  Canvas result(source.width() / factor, source.height() / factor);
  const float samples = float(factor * factor);
  for (int y = 0; y < result.height(); ++y) {
    for (int x = 0; x < result.width(); ++x) {
      Colour sum;
      for (int sy = 0; sy < factor; ++sy) {
        for (int sx = 0; sx < factor; ++sx) {
          const Colour& c = source.at(x * factor + sx, y * factor + sy);
          sum.r += c.r * c.a;
          sum.g += c.g * c.a;
          sum.b += c.b * c.a;
          sum.a += c.a;
        }
      }
      if (sum.a > 0) {
        result.at(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / samples};
      }
    }
  }
  return result;
}

}  // namespace assetgen
