// Reducing image buffers to palette images: the octree quantization of true-colour
// pixels, and the conversions of a buffer to 8, 4, 1 and 24 bits.
#pragma once

#include "pixels/image_buffer.h"

namespace glib {

// Quantizes a 24- or 32-bit buffer to at most `colours` (1 to 256) palette entries with
// the buffer's dither setting; the buffer then holds 8-bit indices (rows padded to 4
// bytes when aligned) and the colour map as its palette. Progress "Quantize...", total
// 100. The number of map entries, or -1 (buffer untouched) for another depth, a failed
// allocation or a stop.
int QuantizeBuffer(ImageBuffer& buffer, int colours, bool aligned);

// Brings a buffer to 8-bit indices: true colour and metafiles (drawn at the given
// resolutions) through the quantizer with the buffer's colours as the wanted count;
// 1- and 4-bit indices unpacked; an 8-bit buffer of fewer than 256 colours quantized
// again. Stores the colours made. False, with the buffer as it was, on failure or stop.
bool ConvertTo8(ImageBuffer& buffer, bool aligned, double resolutionForWidth,
                double resolutionForHeight);

// Brings a buffer to 1 or 4 bits with aligned rows: indices that fit are repacked,
// anything else is reduced to 2 or 16 colours first. A buffer already of that depth
// only gets aligned rows. False, with the buffer as it was, on failure or stop.
bool ConvertToIndexed(ImageBuffer& buffer, int bits, double resolutionForWidth,
                      double resolutionForHeight);

// Brings a buffer to 24-bit B, G, R rows (aligned); alpha is dropped.
bool ConvertTo24(ImageBuffer& buffer, double resolutionForWidth, double resolutionForHeight);

}  // namespace glib
