// qimg: its eight formats, and queries and loads routed to the reader of the format
// the converter chose.
#include <memory>

#include "formats/plugin_contract.h"
#include "foundation/vmem_stream.h"
#include "foundation/vstdio_file_stream.h"
#include "plugins/qimg/readers.h"
#include "plugins/support/library_exports.h"

namespace glib::qimg {
namespace {

using HeaderReader = ResultCode (*)(VStream& stream, IMGInfo& info);
using PictureReader = ResultCode (*)(VStream& stream, ImageDataExchange& exchange);

struct Format {
    std::int32_t id;
    const char* readableName;
    HeaderReader readHeader;
    PictureReader load;
};

constexpr Format kFormats[] = {
    {format_id::kGemImg, "GEM Bit image", ReadGemHeader, LoadGem},
    {format_id::kIff, "Amiga Interchange File Format", ReadIffHeader, LoadIff},
    {format_id::kSunRaster, "SUN Raster File", ReadSunHeader, LoadSun},
    {format_id::kSgi, "Silicon Graphics Image", ReadSgiHeader, LoadSgi},
    {format_id::kXbm, "X11 bitmap", ReadXbmHeader, LoadXbm},
    {format_id::kXpm, "X11 pixmap", ReadXpmHeader, LoadXpm},
    {format_id::kUtahRle, "Utah Raster", ReadUtahRleHeader, LoadUtahRle},
    {format_id::kCut, "CUT Dr. Halo", ReadCutHeader, LoadCut},
};

const Format* FindFormat(std::int32_t id) {
    for (const Format& format : kFormats)
        if (format.id == id) return &format;
    return nullptr;
}

// The source of a call: the exchange's memory block when it has one, else the file.
std::unique_ptr<VStream> OpenSource(const char* path, const ImageDataExchange& exchange) {
    if (exchange.memSize != 0)
        return std::make_unique<VMemStream>(exchange.memData, static_cast<int>(exchange.memSize));
    auto file = std::make_unique<VStdioFileStream>();
    if (path != nullptr) file->Open(path, "rb");
    return file;
}

ResultCode Query(const char* path, ImageDataExchange& exchange, ImageInfo** out) {
    const Format* format = FindFormat(exchange.formatId);
    if (format == nullptr) return NSUP;
    const std::unique_ptr<VStream> stream = OpenSource(path, exchange);
    if (stream->IsNotOpen()) return MISS;
    auto* info = new IMGInfo;
    *out = info;
    const ResultCode result = format->readHeader(*stream, *info);
    if (result != RCOK) return result;
    info->formatId = format->id;
    info->fileSize = static_cast<std::uint32_t>(stream->Length());
    info->fileTime = stream->ModTime();
    info->SetFormatName(format->readableName);
    return RCOK;
}

ResultCode Load(const char* path, ImageDataExchange& exchange) {
    const Format* format = FindFormat(exchange.formatId);
    if (format == nullptr) return NSUP;
    const std::unique_ptr<VStream> stream = OpenSource(path, exchange);
    if (stream->IsNotOpen()) return MISS;
    return format->load(*stream, exchange);
}

}  // namespace
}  // namespace glib::qimg

// qimg reads through its stream, so it answers queries and loads itself.
const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qimg", .served = {}, .query = glib::qimg::Query, .load = glib::qimg::Load, .severalThreadsAtOnce = true};
