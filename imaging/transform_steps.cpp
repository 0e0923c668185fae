// The rotate, mirror, colour-effect, filter and transparency steps.
#include "imaging/transform_steps.h"

#include <cmath>

namespace glib {

bool RotateStep(Film& film, double angle, bool interpolate) {
    if (angle == 0.0 || !std::isfinite(angle)) return false;
    return film.Rotate(angle, interpolate, 0, -1);
}

bool MirrorStep(Film& film, bool vertical, bool horizontal) {
    if (!vertical && !horizontal) return false;
    return film.Mirror(vertical, horizontal, 0, -1);
}

bool ColorEffectStep(Film& film, double number, const ColourEffectParameters& parameters) {
    if (!std::isfinite(number) || number <= -2.0 || number >= 8.0) return false;
    const int effect = static_cast<int>(number);
    if (effect < kBrightness) return false;  // -1: no effect
    return film.ColorEffect(effect, parameters, 0, -1);
}

bool FilterStep(Film& film, int number) {
    if (number == -1) return false;
    return film.Filter(number, 0, -1);
}

}  // namespace glib
