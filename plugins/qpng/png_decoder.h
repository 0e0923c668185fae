// PNG pictures through libpng: the header facts and the decoded page.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qpng {

// Size, the page's depth and the resolution of pHYs.
glib::ResultCode ReadPngFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page: palette and grey pictures without transparency as 8-bit indices, colour
// as 24 bits, anything transparent as 32 bits with alpha; 16-bit samples reduced to 8.
glib::ResultCode DecodePng(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

}  // namespace qpng
