// Compositing loops.
#include "imaging/composite.h"

#include <algorithm>

namespace glib {
namespace {

// c + (l - c) * weight / 255, the product signed and the quotient truncated toward zero.
inline std::uint8_t Toward(int c, int l, int weight) {
    return static_cast<std::uint8_t>(c + (l - c) * weight / 255);
}

}  // namespace

void FillPixels(RGB32* pixels, std::size_t count, RGB32 pixel) {
    std::fill(pixels, pixels + count, pixel);
}

void BlendLayerOnto(RGB32* canvas, int canvasWidth, const RGB32* layer, int layerStride,
                    int width, int height, int x, int y) {
    for (int row = 0; row < height; ++row) {
        RGB32* out = canvas + static_cast<std::size_t>(y + row) * canvasWidth + x;
        const RGB32* in = layer + static_cast<std::size_t>(row) * layerStride;
        for (int column = 0; column < width; ++column) {
            const RGB32 l = in[column];
            const RGB32 c = out[column];
            out[column] = RGB32{Toward(c.b, l.b, l.a), Toward(c.g, l.g, l.a),
                                Toward(c.r, l.r, l.a), l.a};
        }
    }
}

void LayOverBackground(RGB32* pixels, std::size_t count, RGB32 background) {
    for (std::size_t i = 0; i < count; ++i) {
        const RGB32 c = pixels[i];
        const int weight = 255 - c.a;
        pixels[i] = RGB32{Toward(c.b, background.b, weight), Toward(c.g, background.g, weight),
                          Toward(c.r, background.r, weight), c.a};
    }
}

}  // namespace glib
