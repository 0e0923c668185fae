// The converter's rotate, mirror, colour-effect, filter and transparency steps on a
// film, with their values as the command line gives them.
#pragma once

#include "imaging/film.h"

namespace glib {

// Rotates every slide by the angle in degrees. False for an angle of 0 (also -0) or
// one that is not a finite number, and when the rotation fails.
bool RotateStep(Film& film, double angle, bool interpolate);

// Turns every slide upside down (vertical) and/or swaps its left and right
// (horizontal). False when neither is asked for or the film is empty.
bool MirrorStep(Film& film, bool vertical, bool horizontal);

}  // namespace glib
