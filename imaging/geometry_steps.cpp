// The crop and resize steps: command-line values turned into film operations.
#include "imaging/geometry_steps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "imaging/resize.h"

namespace glib {
namespace {

// A measure in pixels; a percentage is taken of `size` in float arithmetic.
float Pixels(StepMeasure measure, int size) {
    return measure.percent ? measure.value * static_cast<float>(size) * 0.01f : measure.value;
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// Places every layer at (dx, dy) and gives it a canvas reaching width x height, so that
// the slide has exactly that extent with the image centred; the strips left and above
// stay uncovered and take the background when the slide is composited.
void CentreOnCanvas(Film& film, float width, float height) {
    const Extent stretched = film.GetExtent(-1);
    const int dx = TruncateToInt((width - static_cast<float>(stretched.width)) * 0.5f);
    const int dy = TruncateToInt((height - static_cast<float>(stretched.height)) * 0.5f);
    if (dx <= 0 && dy <= 0) return;
    for (int s = 0; s < film.GetSlideCount(); ++s) {
        Slide& slide = *film.GetSlide(s);
        for (Layer* layer : slide.layers) {
            layer->SetPosition(dx, dy);
            ResizeCanvas(*layer, TruncateToInt(width - static_cast<float>(layer->x)),
                         TruncateToInt(height - static_cast<float>(layer->y)));
        }
        slide.stale = 1;
    }
}

}  // namespace

int TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

bool CropStep(Film& film, const CropRequest& request) {
    const Extent extent = film.GetExtent(-1);
    const std::int64_t x0 = TruncateToInt(Pixels(request.left, extent.width));
    const std::int64_t y0 = TruncateToInt(Pixels(request.top, extent.height));
    std::int64_t x1 = TruncateToInt(Pixels(request.right, extent.width));
    std::int64_t y1 = TruncateToInt(Pixels(request.bottom, extent.height));
    if (request.margins) {
        x1 = extent.width - x1;
        y1 = extent.height - y1;
    }
    if (x0 >= x1 || y0 >= y1) return false;
    return film.Crop(static_cast<int>(x0), static_cast<int>(y0), ClampToInt(x1 - x0),
                     ClampToInt(y1 - y0), 0, film.GetSlideCount());
}

bool ResizeStep(Film& film, const ResizeRequest& request) {
    const Extent extent = film.GetExtent(-1);
    const float currentWidth = static_cast<float>(extent.width);
    const float currentHeight = static_cast<float>(extent.height);
    const float width = Pixels(request.width, extent.width);
    const float height = Pixels(request.height, extent.height);
    switch (request.condition) {
        case SizeCondition::kOnlyEnlarge:
            if (!(currentWidth < width && currentHeight < height)) return false;
            break;
        case SizeCondition::kOnlyShrink:
            if ((width != 0.0f && currentWidth <= width) ||
                (height != 0.0f && currentHeight <= height))
                return false;
            break;
        case SizeCondition::kNone: break;
    }
    if (width <= 0.0f && height <= 0.0f) return false;
    if (!film.Stretch(TruncateToInt(width), TruncateToInt(height), request.smooth,
                      request.keepProportions, 0, -1))
        return false;
    if (request.keepProportions && request.fill) CentreOnCanvas(film, width, height);
    return true;
}

}  // namespace glib
