// Rotation by any angle in degrees: a pixel block, a layer, a slide; the film level
// is Film::Rotate. A positive angle turns the picture clockwise on screen.
#pragma once

#include <cstdint>

#include "foundation/gen_string.h"
#include "imaging/layer.h"
#include "pixels/pixel_types.h"
#include "pixels/progress.h"
#include "imaging/slide.h"

namespace glib {

template <typename Pixel>
class RotateImage;

// Rotates 32-bit pixel blocks, with or without interpolation, reporting row ticks.
template <>
class RotateImage<RGB32> {
  public:
    // `text` is the caller's progress text; the rows report "<text>; rotate", or
    // "rotate" when it is empty or null.
    RotateImage(bool interpolate, ProgressCallback callback, void* userData, const char* text);
    virtual ~RotateImage() = default;
    RotateImage(const RotateImage&) = delete;
    RotateImage& operator=(const RotateImage&) = delete;

    // Turns width x height pixels by the angle into a new block of the bounding size
    // (turns of 0, 90, 180 and 270 degrees exactly; uncovered corners get the
    // background). False, with *out untouched, for no pixels, a size <= 0, an angle
    // that is not a finite number, a block that cannot be had, or a stop.
    bool RotatePixels(const RGB32* pixels, int width, int height, double angle, RGB32** out,
                      int* outWidth, int* outHeight, RGB32 background);

  private:
    bool Turn(const RGB32* pixels, int width, int height, int quarterTurns, RGB32* target,
              ProgressCallback callback);
    bool Sample(const RGB32* pixels, int width, int height, double angle, RGB32* target,
                int targetWidth, int targetHeight, RGB32 background);

    std::uint8_t interpolate_;
    ProgressCallback callback_;
    void* userData_;
    gen::basic_string<char> text_;
};

// The size of a width x height picture turned by the angle (degrees, any finite value).
Extent RotatedSize(int width, int height, double angle);

// Brings the layer to 32 bits and turns it about its own centre, keeping its position;
// uncovered corners take the slide's background. A layer without pixels is left alone
// (true). False when the layer cannot be brought to 32 bits, the angle is not finite,
// memory runs out or the callback stops the rows; the layer then stays as it was.
bool RotateLayer(Layer& layer, double angle, bool interpolate, ProgressCallback callback,
                 const ProgressInfo& record);

// Brings every layer to 32 bits and rotates each; the slide becomes stale. False at the
// first layer that fails.
bool RotateSlide(Slide& slide, double angle, bool interpolate, ProgressCallback callback,
                 const ProgressInfo& record);

}  // namespace glib
