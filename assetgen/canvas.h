// A small floating-point drawing surface for the default pictures: shapes are
// filled with anti-aliased coverage and composited back to front.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) colour, every channel 0..1.
struct Colour {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr Colour rgb(int r, int g, int b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour mix(const Colour& from, const Colour& to, float t);

struct Point {
  float x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const Colour& at(int x, int y) const { return pixels_[y * width_ + x]; }
  Colour& at(int x, int y) { return pixels_[y * width_ + x]; }

  // Composites `colour` over the pixel with the given extra coverage.
  void blend(int x, int y, const Colour& colour, float coverage);

  // Fills the shape for which `inside(x, y)` holds, sampled 4 by 4 per pixel inside
  // the box [x0, x1) x [y0, y1); the colour comes from `paint(x, y)` at the pixel centre.
  template <class Inside, class Paint>
  void fill(float x0, float y0, float x1, float y1, Inside inside, Paint paint) {
    constexpr int kSamples = 4;
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
          }
        }
        if (hits > 0) {
          blend(x, y, paint(x + 0.5f, y + 0.5f), hits / float(kSamples * kSamples));
        }
      }
    }
  }

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// Paints that give one colour everywhere, or blend between two along a line or
// outward from a centre.
struct Solid {
  Colour colour;
  Colour operator()(float, float) const { return colour; }
};

struct LinearGradient {
  Point from, to;
  Colour start, end;
  Colour operator()(float x, float y) const;
};

struct RadialGradient {
  Point centre;
  float radius;
  Colour inner, outer;
  Colour operator()(float x, float y) const;
};

// Shapes. Every shape takes a paint: any callable giving a Colour for (x, y).
template <class Paint>
void fill_ellipse(Canvas& canvas, Point c, float rx, float ry, Paint paint) {
  canvas.fill(c.x - rx, c.y - ry, c.x + rx, c.y + ry,
              [&](float x, float y) {
                const float dx = (x - c.x) / rx, dy = (y - c.y) / ry;
                return dx * dx + dy * dy <= 1.0f;
              },
              paint);
}

bool polygon_contains(const std::vector<Point>& polygon, float x, float y);

template <class Paint>
void fill_polygon(Canvas& canvas, const std::vector<Point>& polygon, Paint paint) {
  float x0 = polygon[0].x, x1 = x0, y0 = polygon[0].y, y1 = y0;
  for (const Point& p : polygon) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  canvas.fill(x0, y0, x1, y1,
              [&](float x, float y) { return polygon_contains(polygon, x, y); }, paint);
}

float distance_to_segment(Point a, Point b, float x, float y);

// A line of the given width with round ends.
template <class Paint>
void stroke_line(Canvas& canvas, Point a, Point b, float width, Paint paint) {
  const float r = width / 2;
  canvas.fill(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
              std::max(a.y, b.y) + r,
              [&](float x, float y) { return distance_to_segment(a, b, x, y) <= r; }, paint);
}

// The polygon mirrored about the vertical centre line of a picture `width` wide.
std::vector<Point> mirrored(const std::vector<Point>& polygon, float width);

// Composites `source` over `target` with its top-left corner at (x, y).
void draw_canvas(Canvas& target, const Canvas& source, int x, int y);

// Averages `factor` by `factor` blocks into one pixel (alpha-weighted).
Canvas shrink(const Canvas& source, int factor);

}  // namespace assetgen
