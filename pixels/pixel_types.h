// Pixels and colour values of the image model.
#pragma once

#include <cstdint>
#include <type_traits>

namespace glib {

// A 32-bit pixel: bytes B, G, R, A in memory; alpha 255 is opaque.
struct RGB32 {
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;

    friend bool operator==(const RGB32&, const RGB32&) = default;
};
static_assert(sizeof(RGB32) == 4 && std::is_trivial_v<RGB32>);

// A colour value: bytes R, G, B, A in memory, i.e. 0xAABBGGRR.
using ColourValue = std::uint32_t;

// The film's default background: white with alpha 0.
inline constexpr ColourValue kDefaultBackground = 0x00FFFFFF;

inline RGB32 PixelFromColour(ColourValue colour) {
    return RGB32{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                 static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 24)};
}

}  // namespace glib
