// Mirroring: turning pixels upside down and swapping left and right, at every depth.
// The film level is Film::Mirror.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/layer.h"
#include "imaging/slide.h"

namespace glib {

// Flips width x height pixels of 1, 4, 8, 24 or 32 bits in place, rows rowBytes apart:
// left and right first, then upside down. Other depths are left alone. Always true.
bool FlipPixels(std::uint8_t* pixels, int bits, int width, int height, std::size_t rowBytes,
                bool vertical, bool horizontal);

// A metafile layer is brought to 32 bits first; a layer without pixels fails.
bool MirrorLayer(Layer& layer, bool vertical, bool horizontal);

// Mirrors every layer, stopping at the first that fails; the slide becomes stale when
// all succeeded.
bool MirrorSlide(Slide& slide, bool vertical, bool horizontal);

}  // namespace glib
