// The pixel loops of compositing: filling a canvas, drawing a layer onto it and laying
// pixels over a background colour.
#pragma once

#include <cstddef>

#include "pixels/pixel_types.h"

namespace glib {

void FillPixels(RGB32* pixels, std::size_t count, RGB32 pixel);

// Draws width x height pixels of a layer (rows layerStride pixels apart) onto the
// canvas at (x, y), which must lie inside it: for B, G and R
// c' = c + (l - c) * la / 255 (truncating toward zero); the canvas alpha becomes the
// layer's.
void BlendLayerOnto(RGB32* canvas, int canvasWidth, const RGB32* layer, int layerStride,
                    int width, int height, int x, int y);

// For B, G and R c' = c + (255 - a) * (bg - c) / 255 (truncating toward zero); alpha
// unchanged.
void LayOverBackground(RGB32* pixels, std::size_t count, RGB32 background);

}  // namespace glib
