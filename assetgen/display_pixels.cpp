/*
 * Converts straight canvas colours into 5-6-5 pixels, darkening each channel by alpha as if over
 * black, and keeps 0 free as the transparent key.
 */
#include "assetgen/display_pixels.h"

namespace assetgen {

namespace {
// Scales to levels and rounds: channel 1 with alpha 0.6 at 31 levels gives 18.6 + 0.5, which
// truncates to 19.
int quantize(float channel, float alpha, int levels) {
  return std::clamp(static_cast<int>(channel * alpha * levels + 0.5f), 0, levels);
}
}  // namespace

std::uint16_t display_pixel(const Colour& colour) {
  if (colour.a < 0.5f) return 0;
  constexpr std::uint16_t kDarkestGrey = (1 << 11) | (1 << 5) | 1;
  const int r = quantize(colour.r, colour.a, 31);
  const int g = quantize(colour.g, colour.a, 63);
  const int b = quantize(colour.b, colour.a, 31);
  const auto pixel = static_cast<std::uint16_t>(r << 11 | g << 5 | b);
  // Setting 1 in each of the three fields keeps an opaque colour from being read as the key.
  return pixel == 0 ? kDarkestGrey : pixel;
}

std::vector<std::uint16_t> display_pixels(const Canvas& canvas) {
  std::vector<std::uint16_t> pixels;
  pixels.reserve(static_cast<size_t>(canvas.width()) * canvas.height());
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) pixels.push_back(display_pixel(canvas.at(x, y)));
  }
  return pixels;
}

}  // namespace assetgen
