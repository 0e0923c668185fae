// TIFF pictures through libtiff: the header facts and one page per directory.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qtif {

// The first page's size, depth and resolution, and the number of pages.
glib::ResultCode ReadTiffFacts(const plugin_support::SourceBytes& source,
                               plugin_support::PictureFacts& facts);

// One page per directory through libtiff's RGBA reading, or for floating-point samples
// through float_samples.h: grey pictures as 8 bits with a grey palette, pictures with
// alpha as 32 bits, the others as 24 bits.
glib::ResultCode DecodeTiff(const plugin_support::SourceBytes& source,
                            glib::ImageDataExchange& exchange);

}  // namespace qtif
