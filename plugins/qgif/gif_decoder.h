// GIF pictures through giflib: the header facts and one page per frame.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qgif {

// The logical screen's size, the number of frames and the pages' depth: 8 bits for a
// single frame that fills the screen without a transparent colour, else 32.
glib::ResultCode ReadGifFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page per frame, each the screen as a viewer shows it after that frame (the
// previous frame disposed of as it asks), transparent colour as alpha 0, the frame's
// delay in hundredths of a second. A single frame that fills the screen without a
// transparent colour is an 8-bit page with its colour map.
glib::ResultCode DecodeGif(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

}  // namespace qgif
