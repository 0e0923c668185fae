// The film loop of rotate and filter: a large picture hands the film's progress
// callback down to the row work, a small one ticks once per slide instead.
#pragma once

#include <functional>

#include "imaging/film.h"
#include "pixels/progress.h"

namespace glib {

// The work on one slide, given the callback for its row loops (null: none) and the
// record whose text and user data they take ("Slide %d" when the range holds more
// than one slide, else empty).
using SlideRowWork = std::function<bool(Slide&, ProgressCallback, const ProgressInfo&)>;

// Runs the work on every slide of the range. With a callback and a range end above 1,
// a film extent too small for row ticks makes the film tick per slide (current =
// position in the range + 1, text `text`, -2 at the end) and the rows get no callback;
// otherwise the rows get the callback. False for an empty film or range, a slide that
// fails or a stop.
bool ForEachSlideWithRowProgress(Film& film, int first, int count, const char* text,
                                 const SlideRowWork& work);

}  // namespace glib
