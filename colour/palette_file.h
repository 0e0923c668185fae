// Palette files: ".act" colour tables and RIFF palettes.
#pragma once

#include "pixels/pixel_types.h"

namespace glib {

// Reads the palette file at the path (Windows form). A name ending in ".act" (any
// letter case) is 768 bytes of red, green, blue for 256 colours; anything else is a
// RIFF palette: "RIFF", a size, "PAL ", "data", a chunk size, version 0x0300, 1 to 256
// entries of red, green, blue and flags. Every one of the 256 entries gets alpha 255,
// those the file does not give are black. False for a missing, short or malformed
// file, with the entries untouched.
bool ReadPaletteFile(const char* path, RGB32 entries[256], int& count);

}  // namespace glib
