// ZSoft Paintbrush pictures (PCX) and their multi-page container (DCX).
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qpcx {

// Size, the page's depth and the resolution of a PCX file.
glib::ResultCode ReadPcxFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page: 1 bit for monochrome, 4 bits for up to 16 colours (one plane of 2 or 4 bits,
// or up to four planes of 1 bit), 8 bits with the palette at the end of the file (grey
// without one), 24 bits for three planes of 8 bits and 32 bits for four.
glib::ResultCode DecodePcx(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

// The first page's facts and the number of pages of a DCX file.
glib::ResultCode ReadDcxFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);

// One page per PCX picture of the container.
glib::ResultCode DecodeDcx(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange);

}  // namespace qpcx
