// Turning the pixel data of a BMP file into an exchange page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/plugin_contract.h"
#include "plugins/qbmp/bmp_header.h"

namespace qbmp {

// Decodes the picture the header describes from the whole file's bytes and appends
// one page to the exchange: 1, 4 and 8 bits (also run-length coded) keep their indices
// and palette, 16 and 24 bits become 24 bits, 32 bits stay 32 bits. RCOK, BADI for
// run-length data that leaves the picture or ends early, OMEM, or USRA.
glib::ResultCode DecodeBmp(const std::uint8_t* bytes, std::size_t size, const BmpHeader& header,
                           glib::ImageDataExchange& exchange);

}  // namespace qbmp
