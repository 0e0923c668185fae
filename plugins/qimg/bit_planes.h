// Pixel values from bit planes, as GEM IMG and ILBM store their lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glib::qimg {

// values[x] = sum over planes k of (bit x of plane k, most significant bit first) << k,
// plane k starting at row + k * planeBytes.
void CombinePlanes(const std::uint8_t* row, std::size_t planeBytes, int planes, int width,
                   std::uint32_t* values);

}  // namespace glib::qimg
