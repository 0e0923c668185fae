// Pixels onto a fixed palette: error diffusion of 32-bit pixels, and remapping 8-bit
// indices from one palette to another.
#pragma once

#include <cstdint>

#include "pixels/pixel_types.h"
#include "pixels/progress.h"

namespace glib {

// Error diffusion of width x height 32-bit pixels (alpha ignored) onto the first
// `count` (1 to 256) palette entries, into 8-bit indices whose rows are padded to 4
// bytes when aligned. The first and last pixel of a row keep their error; the others
// pass 7/16 ahead and 3/16, 5/16, 1/16 to the next row. Progress "dither..." per row.
// False when the work rows cannot be had or the callback asks to stop.
bool DitherToPalette(const RGB32* source, int width, int height, const RGB32* palette, int count,
                     std::uint8_t* output, bool aligned, ProgressCallback callback, void* userData);

// Replaces every index of width x height 8-bit indices (rows padded to 4 bytes) by the
// nearest of the first newCount entries of the new palette to its colour in the old
// one (256 entries). Progress "assign..." per row; its answer is not heeded, since a
// half-remapped picture would be no picture.
void RemapToPalette(std::uint8_t* indices, int width, int height, const RGB32* oldPalette,
                    const RGB32* newPalette, int newCount, ProgressCallback callback,
                    void* userData);

// The first of the `count` entries nearest to the colour (sum of squared differences
// of blue, green and red).
int NearestEntry(int blue, int green, int red, const RGB32* palette, int count);

}  // namespace glib
