// JPEG pictures through libjpeg-turbo: the header facts and the decoded page.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace qjpg {

// Size, depth (8 for greyscale, 24 otherwise) and resolution from the headers.
glib::ResultCode ReadJpegFacts(const plugin_support::SourceBytes& source,
                               plugin_support::PictureFacts& facts);

// One page: 8 bits with a grey palette for greyscale, else 24 bits (CMYK and YCCK
// converted). Damaged or truncated data gives BADI.
glib::ResultCode DecodeJpeg(const plugin_support::SourceBytes& source,
                            glib::ImageDataExchange& exchange);

}  // namespace qjpg
