// Portable bitmaps, greymaps and pixmaps (PBM, PGM, PPM) in their plain (text) and raw
// (binary) forms, and netpbm's arbitrary maps (PAM) of every tuple type it defines.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qppm {

// Size and the page's depth: 1 for bitmaps, 8 for greymaps, 24 for pixmaps, 32 for
// maps with alpha.
glib::ResultCode ReadPnmFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page: bitmaps at 1 bit (PBM: 0 white, 1 black; PAM: 0 black, 1 white), greymaps
// at 8 bits with a grey palette, pixmaps at 24 bits, maps with alpha at 32 bits (alpha
// as it stands, not premultiplied); samples scaled from the file's maximum to 255.
glib::ResultCode DecodePnm(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

}  // namespace qppm
