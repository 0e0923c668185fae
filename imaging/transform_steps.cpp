// The rotate, mirror, colour-effect, filter and transparency steps.
#include "imaging/transform_steps.h"

#include <cmath>
#include <cstddef>

#include "imaging/composite.h"

namespace glib {

bool RotateStep(Film& film, double angle, bool interpolate) {
    // A -0.0 angle also compares equal to 0.0. NaN and infinities are turned away before they
    // reach Film::Rotate.
    if (angle == 0.0 || !std::isfinite(angle)) return false;
    return film.Rotate(angle, interpolate, 0, -1);
}

bool MirrorStep(Film& film, bool vertical, bool horizontal) {
    if (!vertical && !horizontal) return false;
    return film.Mirror(vertical, horizontal, 0, -1);
}

bool ColorEffectStep(Film& film, double number, const ColourEffectParameters& parameters) {
    // The open range (-2, 8) is checked before the cast, so the conversion to int never overflows.
    // For example, 7.9 truncates to 7, and -1.5 truncates to -1, which the next check refuses.
    if (!std::isfinite(number) || number <= -2.0 || number >= 8.0) return false;
    const int effect = static_cast<int>(number);
    if (effect < kBrightness) return false;  // -1: no effect
    return film.ColorEffect(effect, parameters, 0, -1);
}

bool FilterStep(Film& film, int number) {
    if (number == -1) return false;
    return film.Filter(number, 0, -1);
}

// Every layer that holds only a metafile is first drawn into 32-bit pixels at 72 dots per inch.
// This means the merge below works on pixel layers only.
bool NoTransparencyStep(Film& film) {
    const int slides = film.GetSlideCount();
    for (int i = 0; i < slides; ++i)
        for (Layer* layer : film.GetSlide(i)->layers)
            if (layer->image.pixels == nullptr && layer->image.metafile != nullptr)
                layer->image.ToRGB32(72.0, 72.0);
    // The background is read once and used for every slide.
    const RGB32 background = PixelFromColour(film.GetBackground(-1));
    for (int i = 0; i < slides; ++i) {
        Slide& slide = *film.GetSlide(i);
        // A failed merge returns at once, and the slides before it stay changed.
        if (slide.LayerCount() > 1 && !slide.MergeLayers(0, -1)) return false;
        const Layer* first = slide.LayerAt(0);
        // Only a first layer with 32-bit pixels is blended and made opaque. Other depths stay as
        // the merge left them, yet their slide is still marked stale.
        if (first != nullptr && first->image.bits == 32 && first->image.pixels != nullptr) {
            auto* pixels = reinterpret_cast<RGB32*>(first->image.pixels);
            const std::size_t count = static_cast<std::size_t>(first->image.width) *
                                      static_cast<std::size_t>(first->image.height);
            LayOverBackground(pixels, count, background);
            for (std::size_t p = 0; p < count; ++p) pixels[p].a = 255;
        }
        slide.stale = 1;
    }
    return true;
}

}  // namespace glib
