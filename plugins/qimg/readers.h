// The readers of qimg: per format a header reader for queries, which gives the width,
// height, depth and compression of the picture, and a picture reader for loads, which
// appends one page to the exchange.
#pragma once

#include "formats/plugin_contract.h"
#include "plugins/qimg/reader_frame.h"

namespace glib::qimg {

ResultCode ReadCutHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadCut(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadSunHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadSun(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadSgiHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadSgi(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadUtahRleHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadUtahRle(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadXbmHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadXbm(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadXpmHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadXpm(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadGemHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadGem(const SourceBytes& source, ImageDataExchange& exchange);

ResultCode ReadIffHeader(const SourceBytes& source, PictureFacts& facts);
ResultCode LoadIff(const SourceBytes& source, ImageDataExchange& exchange);

}  // namespace glib::qimg
