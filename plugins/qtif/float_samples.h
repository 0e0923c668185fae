// Directories of floating-point samples: 16-, 32- and 64-bit IEEE numbers in strips or
// tiles, in one plane or a plane a sample, under every predictor libtiff decodes (none,
// horizontal differencing, the floating-point predictor); grey or RGB, with alpha.
// A sample's value maps onto a page byte as [0, 1] onto 0..255, rounded; a value below 0
// (-infinity too) gives 0, above 1 (+infinity too) 255, NaN 0. SMinSampleValue and
// SMaxSampleValue do not change the mapping.
#pragma once

#include <cstdint>

#include <tiffio.h>

#include "formats/plugin_contract.h"
#include "plugins/support/pending_page.h"

namespace qtif {

// How the current directory's samples are stored and where each goes in a page pixel.
struct FloatLayout {
    int bytesPerSample = 4;
    int samplesPerPixel = 1;
    bool separatePlanes = false;
    bool whiteIsZero = false;       // photometric MINISWHITE: 0 is white
    bool associatedAlpha = false;   // colour premultiplied by alpha
    int pageBytesPerPixel = 1;
    // Page bytes each of the first four samples is written to (-1: none); grey fills
    // the three colour bytes of a colour page.
    std::int8_t targets[4][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
};

// A colour byte premultiplied by alpha, made straight again (0 where alpha is 0).
inline std::uint8_t StraightColour(std::uint8_t colour, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    const int straight = (colour * 255 + alpha / 2) / alpha;
    return static_cast<std::uint8_t>(straight > 255 ? 255 : straight);
}

bool HasFloatSamples(TIFF* tiff);

// The layout of the current directory for a page of `pageBits`; false for one this
// reader does not take (another sample size, photometric or too few samples).
bool ReadFloatLayout(TIFF* tiff, int pageBits, FloatLayout& layout);

// Decodes the current directory's samples onto the allocated page. BADI when libtiff
// cannot decode a strip or tile; OMEM when a tile is larger than a page may be.
glib::ResultCode ReadFloatSamples(TIFF* tiff, const FloatLayout& layout,
                                  plugin_support::PendingPage& page, int width, int height);

}  // namespace qtif
