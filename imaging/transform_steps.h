// The converter's rotate, mirror, colour-effect, filter and transparency steps on a
// film, with their values as the command line gives them.
#pragma once

#include "imaging/colour_effects.h"
#include "imaging/film.h"

namespace glib {

// Rotates every slide by the angle in degrees. False for an angle of 0 (also -0) or
// one that is not a finite number, and when the rotation fails.
bool RotateStep(Film& film, double angle, bool interpolate);

// Turns every slide upside down (vertical) and/or swaps its left and right
// (horizontal). False when neither is asked for or the film is empty.
bool MirrorStep(Film& film, bool vertical, bool horizontal);

// Applies colour effect `number` (truncated toward zero) to every slide. False for the
// number -1, one outside 0..7 or not a finite number, and an empty film.
bool ColorEffectStep(Film& film, double number, const ColourEffectParameters& parameters);

// Runs neighbourhood filter `number` (0..6) on every slide. False for -1, another
// number, an empty film or a stop.
bool FilterStep(Film& film, int number);

// Lays every slide over the film's default background: metafile layers are drawn at
// 72 dots per inch, layered slides merged, and a 32-bit result made opaque. False
// when a merge fails.
bool NoTransparencyStep(Film& film);

}  // namespace glib
