// Colour effects on 32-bit pixels: brightness, contrast, automatic levels, gamma,
// channel offsets, negative, mosaic and grey. The film level is Film::ColorEffect.
#pragma once

#include <cstddef>

#include "imaging/layer.h"
#include "pixels/pixel_types.h"
#include "imaging/slide.h"

namespace glib {

enum ColourEffectNumber {
    kBrightness = 0,  // p1: amount added to B, G and R
    kContrast = 1,    // p1: positive raises, negative lowers
    kAutoLevels = 2,
    kGamma = 3,           // p1: gamma
    kChannelOffsets = 4,  // p1 red, p2 green, p3 blue
    kNegative = 5,
    kMosaic = 6,  // p1 block width, p2 block height
    kGrey = 7,    // p1: 0 weighted luminance, otherwise the plain average
};

// The effect's parameters p1, p2, p3 (missing ones 0.0).
struct ColourEffectParameters {
    double values[3] = {0.0, 0.0, 0.0};
};

// Applies the effect to width x height pixels in place; alpha is kept except by the
// mosaic. False for an effect number outside 0..7.
bool ApplyColourEffectToPixels(RGB32* pixels, int width, int height, int effect,
                               const ColourEffectParameters& parameters);

// Brings the layer to 32 bits and applies the effect to it. False for an unknown
// effect or a failed conversion; a layer without pixels is left alone.
bool ApplyColorEffect(Layer& layer, int effect, const ColourEffectParameters& parameters);

// Brings every layer to 32 bits (stopping silently at one that cannot be), applies the
// effect to each layer once and marks the slide stale.
void ColourEffectSlide(Slide& slide, int effect, const ColourEffectParameters& parameters);

}  // namespace glib
