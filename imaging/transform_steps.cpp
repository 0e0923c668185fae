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

}  // namespace glib
