// Changing sizes: a layer's image resized, its canvas enlarged, a slide stretched.
// The film level is Film::Stretch.
#pragma once

#include "imaging/layer.h"
#include "pixels/progress.h"
#include "imaging/slide.h"

namespace glib {

// Resizes the layer's image to width x height. A size <= 0 is missing: both missing
// keep the current size; one missing follows the other in proportion (with
// keepProportions) or stays as it is. With keepProportions the image is fitted inside
// the size. Smooth resizing makes the layer 32-bit. A metafile layer only records the
// new size. False for an empty layer or when memory runs out (the layer unchanged);
// true also when the progress callback stopped the resampling.
bool Resize(Layer& layer, int width, int height, bool smooth, bool keepProportions,
            ProgressCallback callback, void* userData);

// The size Resize gives an image of currentWidth x currentHeight when asked for
// width x height.
Extent ResizedSize(int currentWidth, int currentHeight, int width, int height,
                   bool keepProportions);

// Gives the layer a canvas of width x height with the old image in its top-left
// corner; the rest takes the slide's background (palette entry 0 for indexed images).
// A metafile layer only records the size. False for a size <= 0, an empty layer or
// when memory runs out.
bool ResizeCanvas(Layer& layer, int width, int height);

// Stretches the slide's layers so that its extent becomes width x height, keeping
// their relative placement. A slide without extent is left alone. False when a layer
// cannot be resized.
bool StretchSlide(Slide& slide, int width, int height, bool smooth, bool keepProportions,
                  ProgressCallback callback, void* userData);

}  // namespace glib
