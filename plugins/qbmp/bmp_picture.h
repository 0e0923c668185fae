// The picture of a source: a BMP file itself, or the bitmap inside a clipboard file.
// Its facts for a query and its load, for the library's served formats.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qbmp {

glib::ResultCode ReadBmpFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts);
glib::ResultCode LoadBmp(const plugin_support::SourceBytes& source,
                         glib::ImageDataExchange& exchange);

glib::ResultCode ReadClipboardFacts(const plugin_support::SourceBytes& source,
                                    plugin_support::PictureFacts& facts);
glib::ResultCode LoadClipboard(const plugin_support::SourceBytes& source,
                               glib::ImageDataExchange& exchange);

}  // namespace qbmp
