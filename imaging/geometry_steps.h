// The converter's geometry steps on a film: crop, auto-crop and resize, with their
// values as the command line gives them.
#pragma once

#include "imaging/film.h"
#include "pixels/pixel_types.h"

namespace glib {

// A size or position: pixels, or a percentage of the film's extent.
struct StepMeasure {
    bool percent = false;
    float value = 0.0f;
};

struct CropRequest {
    StepMeasure left;
    StepMeasure top;
    StepMeasure right;   // exclusive edge, or the right margin
    StepMeasure bottom;  // exclusive edge, or the bottom margin
    bool margins = false;
};

enum class SizeCondition { kNone, kOnlyEnlarge, kOnlyShrink };

struct ResizeRequest {
    StepMeasure width;   // 0: follows the height
    StepMeasure height;  // 0: follows the width
    bool smooth = false;
    bool keepProportions = false;
    SizeCondition condition = SizeCondition::kNone;
    bool fill = false;  // with keepProportions: centred on a canvas of the asked size
};

// Keeps a rectangle or cuts margins off every slide. False when the rectangle is
// empty or the crop refuses it.
bool CropStep(Film& film, const CropRequest& request);

// Cuts every layer down to the pixels whose colour differs from the colour's R, G
// and B, and places it at (0, 0). Always true.
bool AutoCropStep(Film& film, ColourValue colour);

// Resizes every slide; false when the size condition rules it out, no size is asked
// for or a slide cannot be stretched.
bool ResizeStep(Film& film, const ResizeRequest& request);

// trunc(value) as an int; values beyond int's range stop at its ends, NaN gives 0.
int TruncateToInt(float value);

}  // namespace glib
