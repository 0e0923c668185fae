// Writing one exchange page as a BMP file.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/plugin_contract.h"

namespace qbmp {

// The depth code that asks for 16 bits in the 5-6-5 layout with bit-field masks.
inline constexpr int kDepth565 = 16565;

// Builds the bytes of a BMP file of the page at the depth code: 1, 4 and 8 bits from
// palette pages whose indices fit, or as grey levels from grey pages (any page with
// the grey flag); 16 (5-5-5), 24, 32 and kDepth565 from any page; 0 keeps the page's
// own depth. Rows are written bottom first and the pixel data ends the file.
// RCOK; NSUP for colour pages asked for 8 bits or fewer; BADA for other depth codes;
// IERR for an empty page; OMEM when a metafile page cannot be drawn.
glib::ResultCode EncodeBmp(const glib::ImageDataExchange::Page& page, int depthCode,
                           bool greyFlag, std::vector<std::uint8_t>& file);

}  // namespace qbmp
