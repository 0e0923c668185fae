// The converter's colour steps on films: the palette step, every slide turned into an
// 8-bit image that uses only a fixed palette's colours (palette_step.cpp), and the
// transparent-colour step (transparent_colour.cpp).
#pragma once

#include <cstdint>

#include "formats/plugin_contract.h"
#include "imaging/film.h"

namespace glib {

// Merges a slide's layers into its first when it has several; false when that fails.
bool MergeIntoOneLayer(Slide& slide);

// The value a palette's reserved transparent entry takes (bytes EF, CD, AB, 00).
inline constexpr RGB32 kTransparentEntry{0xEF, 0xCD, 0xAB, 0x00};

// Turns every slide (its layers merged first) into 8-bit indices into the first
// `count` entries: by nearest colour, or with diffusion by error diffusion of the
// slide's pixels. Pixels a 32-bit slide had fully transparent get index 255; with a
// full palette the lowest index no pixel uses takes entry 255's colour and entry 255
// becomes kTransparentEntry. transparentIndex is 255 when a slide was so marked, else
// -1. False when a slide fails: the slides before it stay converted, the failing one
// keeps its pixels (its layers merged, a drawing made 32-bit).
bool ApplyPalette(Film& film, const RGB32 entries[256], int count, bool diffusion,
                  int& transparentIndex);

// Reads the palette file and applies it; mode 1 maps by nearest colour, any other by
// error diffusion. The save options would receive the transparent index if they were
// a record with a transparency field; the BMP options have none. False for an
// unreadable palette file (the film untouched) or a failed slide.
bool PaletteFileStep(Film& film, const char* path, int mode, BaseFormatDesc* saveOptions);

// Makes every pixel of exactly this red, green and blue fully transparent, every slide
// merged into one 32-bit layer first. False when a merge or conversion fails.
bool ToTransparentStep(Film& film, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace glib
