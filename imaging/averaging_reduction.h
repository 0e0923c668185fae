// The averaging reduction of the smooth resize: every target pixel averages the
// truncated bilinear samples of its window of source pixels.
#pragma once

#include <cstdint>

#include "pixels/image_buffer.h"
#include "pixels/progress.h"

namespace glib {

// Which loops do the work: the widest the processor runs, those of sixteen or eight
// lanes (where the processor runs them, else the plain ones), or the plain ones every
// processor runs. All give the same bytes.
enum class ReductionKernels { kWidest, kSixteenLanes, kEightLanes, kPlain };

// Fills `target`, 32-bit pixels in rows of targetWidth x 4 bytes, from a source of
// 1, 4, 8, 24 or 32 bits. Reports "scaling..." row ticks; a stop leaves the rows not
// yet written as they were. False when working memory cannot be had.
bool AveragingReduction(const ImageBuffer& source, std::uint8_t* target, int targetWidth,
                        int targetHeight, ProgressCallback callback, void* userData,
                        ReductionKernels kernels = ReductionKernels::kWidest);

}  // namespace glib
