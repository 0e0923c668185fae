// Cutting images down: a layer to a rectangle, a slide's layers to a rectangle of the
// slide. The film level is Film::Crop.
#pragma once

#include "imaging/layer.h"
#include "imaging/slide.h"

namespace glib {

// Cuts the layer's image to the rectangle (x, y, width, height) in its own pixels; a
// negative x or y counts as 0 and the size is cut to the image. A metafile layer is
// brought to 32 bits first. False when the rectangle starts outside the image, is
// empty or is the whole image, or when memory runs out; the image then stays as it
// was. The bits and palette are kept; the caller places the layer.
bool CropLayer(Layer& layer, int x, int y, int width, int height);

// Cuts every layer to its part of the rectangle (x, y, width, height) of the slide and
// deletes the layers outside it; the remaining layers then move together so that the
// top-left one touches the slide's edges. False for a width or height <= 0 or a
// rectangle at least as large as the slide's extent both ways.
bool CropSlide(Slide& slide, int x, int y, int width, int height);

}  // namespace glib
