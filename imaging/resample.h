// Resampling: filling a new pixel block from an image at another size.
#pragma once

#include <cstdint>

#include "pixels/image_buffer.h"
#include "pixels/progress.h"

namespace glib {

// Fills `target`, a zero-filled block of targetWidth x targetHeight with aligned rows,
// from the source's pixels. Without smooth the target has the source's depth and
// takes the nearest pixels; with smooth it is 32-bit and gets a bilinear enlargement
// when the image grows both ways, an averaging reduction otherwise. Reports
// "scaling..." row ticks; a stop leaves the rows not yet written zero.
// False, with the target untouched, when the source has no pixels of 1, 4, 8, 24 or 32
// bits, a size is not positive or working memory cannot be had.
bool Resample(const ImageBuffer& source, std::uint8_t* target, int targetWidth, int targetHeight,
              bool smooth, ProgressCallback callback, void* userData);

}  // namespace glib
