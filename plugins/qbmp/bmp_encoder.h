// Writing one exchange page as a BMP file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/plugin_contract.h"

namespace qbmp {

// The depth code that asks for 16 bits in the 5-6-5 layout with bit-field masks.
inline constexpr int kDepth565 = 16565;

// How a colour page is reduced to 8 bits or fewer: the wanted colours (0 or more than
// the depth holds: as many as it holds), error diffusion, and the reduction's progress.
struct ColourReduction {
    int colours = 0;
    bool dither = false;
    glib::ProgressCallback progress = nullptr;
    void* progressData = nullptr;
    // The converter's pixel blocks: the reduction's copy of the page comes from there.
    glib::AllocPixelsFn allocPixels = nullptr;
    glib::FreePixelsFn freePixels = nullptr;
};

// Builds the bytes of a BMP file of the page at the depth code: 1, 4 and 8 bits from
// palette pages whose indices fit, as grey levels from grey pages (any page with the
// grey flag), and from any other page through the colour reduction; 16 (5-5-5), 24, 32
// and kDepth565 from any page; 0 keeps the page's own depth. Rows are written bottom
// first and the pixel data ends the file.
// RCOK; BADA for other depth codes; IERR for an empty page; OMEM when a metafile page
// cannot be drawn or the colours cannot be reduced.
glib::ResultCode EncodeBmp(const glib::ImageDataExchange::Page& page, int depthCode,
                           bool greyFlag, const ColourReduction& reduction,
                           std::vector<std::uint8_t>& file);

}  // namespace qbmp
