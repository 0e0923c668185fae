/*
 * Rebuilds pixel values from bit planes eight pixels at a time: one byte from each plane, with
 * plane k's bit set at bit k of every value.
 */
#include "plugins/qimg/bit_planes.h"

#include <algorithm>

namespace glib::qimg {

void CombinePlanes(const std::uint8_t* row, std::size_t planeBytes, int planes, int width,
                   std::uint32_t* values) {
    // Eight pixels at a time: one byte of each plane.
    for (int x = 0; x < width; x += 8) {
        std::uint32_t eight[8] = {};
        const std::uint8_t* byte = row + x / 8;
        for (int k = 0; k < planes; ++k, byte += planeBytes) {
            const unsigned bits = *byte;
            if (bits == 0) continue;
            for (int i = 0; i < 8; ++i) eight[i] |= ((bits >> (7 - i)) & 1u) << k;
        }
        // The last group copies only width - x values, so a width of 10 writes 8 values and then
        // 2.
        std::copy_n(eight, std::min(8, width - x), values + x);
    }
}

}  // namespace glib::qimg
