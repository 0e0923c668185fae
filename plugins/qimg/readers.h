// The readers of qimg: per format a header reader for queries, which fills the
// width, height, depth and compression of the record, and a picture reader for loads,
// which appends one page to the exchange.
#pragma once

#include "formats/plugin_contract.h"
#include "foundation/vstream.h"
#include "plugins/qimg/reader_frame.h"

namespace glib::qimg {

ResultCode ReadCutHeader(VStream& stream, IMGInfo& info);
ResultCode LoadCut(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadSunHeader(VStream& stream, IMGInfo& info);
ResultCode LoadSun(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadSgiHeader(VStream& stream, IMGInfo& info);
ResultCode LoadSgi(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadUtahRleHeader(VStream& stream, IMGInfo& info);
ResultCode LoadUtahRle(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadXbmHeader(VStream& stream, IMGInfo& info);
ResultCode LoadXbm(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadXpmHeader(VStream& stream, IMGInfo& info);
ResultCode LoadXpm(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadGemHeader(VStream& stream, IMGInfo& info);
ResultCode LoadGem(VStream& stream, ImageDataExchange& exchange);

ResultCode ReadIffHeader(VStream& stream, IMGInfo& info);
ResultCode LoadIff(VStream& stream, ImageDataExchange& exchange);

}  // namespace glib::qimg
