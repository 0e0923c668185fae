// Neighbourhood filters on 32-bit pixels: 3 x 3 convolutions (blur, sharpen, emboss)
// and rank filters (median, maximum, minimum). The film level is Film::Filter.
#pragma once

#include "imaging/layer.h"
#include "pixels/pixel_types.h"
#include "pixels/progress.h"
#include "imaging/slide.h"

namespace glib {

enum FilterNumber {
    kBlur = 0,
    kSharpen = 1,
    kEmboss = 2,
    kMedianSharpen = 3,
    kMedian = 4,
    kMaximum = 5,
    kMinimum = 6,
};

// Where a filter's row loop reports: the callback (may be null), its user data and the
// caller's text; the rows report "<text>; processing", or "processing" without a text.
struct FilterContext {
    ProgressCallback callback = nullptr;
    void* userData = nullptr;
    const char* text = nullptr;
};

// For B, G and R of every pixel: clamp(trunc(s x scale + offset + 0.5), 0, 255) with s
// the kernel (row by row from the top-left) over the 3 x 3 neighbourhood; a missing
// neighbour beyond the first or last column is the pixel itself, a missing row the
// same row again. Alpha becomes the integer mean of the nine alphas. False, with
// nothing changed, for a side below 3 or weights whose magnitudes add up to more than
// 128; false when the callback stops the rows (the rows done keep their new values).
bool Convolve3x3(RGB32* pixels, int width, int height, const int kernel[9], double scale,
                 double offset, const FilterContext& context);

// Every pixel off the outer frame becomes the neighbour at sorted position `position`
// (0 darkest .. 8 brightest) of its 3 x 3 neighbourhood, by the key (B + G + R) / 3.
// Pictures narrower or lower than 3 are left alone. False when the callback stops
// the rows or the position is outside 0..8.
bool RankFilter3x3(RGB32* pixels, int width, int height, int position,
                   const FilterContext& context);

// Brings the layer to 32 bits and runs filter 0..6 on it. False for another number, a
// failed conversion or a stop.
bool ApplyFilter(Layer& layer, int number, ProgressCallback callback, const ProgressInfo& record);

// Brings every layer to 32 bits, filters each (stopping at the first that fails) and
// marks the slide stale.
bool FilterSlide(Slide& slide, int number, ProgressCallback callback, const ProgressInfo& record);

}  // namespace glib
