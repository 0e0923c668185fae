// Truevision Targa pictures: colour-mapped, true-colour and grey, plain or run-length
// coded, stored from either corner.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qtga {

// Size and the page's depth.
glib::ResultCode ReadTgaFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page: colour-mapped pictures at 8 bits with the map as palette, 8-bit grey with a
// grey palette, 15-, 16- and 24-bit colour at 24 bits, 32-bit colour and grey with alpha
// at 32 bits.
glib::ResultCode DecodeTga(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

}  // namespace qtga
