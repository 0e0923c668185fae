// Compositing loops.
#include "imaging/composite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glib {
namespace {

// x / 255 for 0 <= x <= 65025, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// c + (l - c) * weight / 255, the product signed and the quotient truncated toward
// zero: the distance is divided as a magnitude and the sign put back.
inline std::uint32_t Toward(std::uint32_t c, std::uint32_t l, std::uint32_t weight) {
    const std::uint32_t up = l > c ? l - c : 0;
    const std::uint32_t down = c > l ? c - l : 0;
    return c + Div255(up * weight) - Div255(down * weight);
}

inline std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// One pixel c blended toward l with the weight, alpha set to `alpha`.
inline std::uint32_t BlendPixel(std::uint32_t c, std::uint32_t l, std::uint32_t weight,
                                std::uint32_t alpha) {
    return Toward(Channel(c, 0), Channel(l, 0), weight) |
           Toward(Channel(c, 8), Channel(l, 8), weight) << 8 |
           Toward(Channel(c, 16), Channel(l, 16), weight) << 16 | alpha << 24;
}

#if defined(__SSE2__)
// Two pixels widened to 16-bit lanes: each colour lane moves toward the layer by the
// layer's alpha (the same arithmetic as BlendPixel), the alpha lane becomes the layer's.
inline __m128i BlendTwoPixels(__m128i canvas, __m128i layer) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(layer, 0xFF), 0xFF);
    const __m128i one = _mm_set1_epi16(1);
    __m128i up = _mm_mullo_epi16(_mm_subs_epu16(layer, canvas), alpha);
    __m128i down = _mm_mullo_epi16(_mm_subs_epu16(canvas, layer), alpha);
    up = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(up, one), _mm_srli_epi16(up, 8)), 8);
    down = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(down, one), _mm_srli_epi16(down, 8)), 8);
    const __m128i colour = _mm_sub_epi16(_mm_add_epi16(canvas, up), down);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, alpha));
}

// Blends as many whole groups of four pixels as the row has; returns how many pixels.
inline int BlendFourAtATime(std::uint32_t* out, const std::uint32_t* in, int width) {
    const __m128i zero = _mm_setzero_si128();
    int column = 0;
    for (; column + 4 <= width; column += 4) {
        const __m128i layer = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + column));
        const __m128i canvas = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + column));
        const __m128i low = BlendTwoPixels(_mm_unpacklo_epi8(canvas, zero), _mm_unpacklo_epi8(layer, zero));
        const __m128i high = BlendTwoPixels(_mm_unpackhi_epi8(canvas, zero), _mm_unpackhi_epi8(layer, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + column), _mm_packus_epi16(low, high));
    }
    return column;
}
#else
inline int BlendFourAtATime(std::uint32_t*, const std::uint32_t*, int) { return 0; }
#endif

}  // namespace

void FillPixels(RGB32* pixels, std::size_t count, RGB32 pixel) {
    std::fill(pixels, pixels + count, pixel);
}

void BlendLayerOnto(RGB32* canvas, int canvasWidth, const RGB32* layer, int layerStride,
                    int width, int height, int x, int y) {
    for (int row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(canvas + static_cast<std::size_t>(y + row) * canvasWidth + x);
        const auto* in = reinterpret_cast<const std::uint32_t*>(layer + static_cast<std::size_t>(row) * layerStride);
        for (int column = BlendFourAtATime(out, in, width); column < width; ++column) {
            const std::uint32_t l = in[column];
            const std::uint32_t alpha = l >> 24;
            out[column] = BlendPixel(out[column], l, alpha, alpha);
        }
    }
}

void LayOverBackground(RGB32* pixels, std::size_t count, RGB32 background) {
    std::uint32_t backgroundWord;
    std::memcpy(&backgroundWord, &background, sizeof backgroundWord);
    auto* words = reinterpret_cast<std::uint32_t*>(pixels);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t alpha = words[i] >> 24;
        words[i] = BlendPixel(words[i], backgroundWord, 255 - alpha, alpha);
    }
}

}  // namespace glib
