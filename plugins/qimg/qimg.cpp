// The exports of qimg: its eight format entries, and queries and loads routed to the
// reader of the format the converter chose.
#include <memory>

#include "formats/plugin_contract.h"
#include "foundation/vmem_stream.h"
#include "foundation/vstdio_file_stream.h"
#include "plugins/qimg/readers.h"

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
    {19, "GEM Bit image", ReadGemHeader, LoadGem},
    {20, "Amiga Interchange File Format", ReadIffHeader, LoadIff},
    {21, "SUN Raster File", ReadSunHeader, LoadSun},
    {22, "Silicon Graphics Image", ReadSgiHeader, LoadSgi},
    {23, "X11 bitmap", ReadXbmHeader, LoadXbm},
    {24, "X11 pixmap", ReadXpmHeader, LoadXpm},
    {28, "Utah Raster", ReadUtahRleHeader, LoadUtahRle},
    {32, "CUT Dr. Halo", ReadCutHeader, LoadCut},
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

}  // namespace
}  // namespace glib::qimg

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    if (makeEntry == nullptr || table == nullptr) return;
    struct Entry {
        std::int32_t id;
        std::int32_t window;
        std::int32_t length;  // -1: zero-terminated
        const char* signature;
        const char* extensions;
        const char* description;
        bool weak;
    };
    static constexpr Entry kEntries[] = {
        {19, 2, 2, "\x00\x01", "img\ngem", "|IMG - GEM Bit image|*.img;*.gem", true},
        {20, 4, -1, "FORM", "iff\nlbm", "|IFF - Amiga Interchange File Format|*.iff;*.lbm", false},
        {21, 4, -1, "\x59\xA6\x6A\x95", "ras\nsun", "|SUN - SUN Raster File|*.ras;*.sun", false},
        {22, 2, -1, "\x01\xDA", "sgi\nrgb", "|SGI - Silicon Graphics Image|*.sgi;*.rgb", false},
        {23, 7, -1, "#define", "xbm", "|X11 bitmap|*.xbm", false},
        {24, 9, -1, "/* XPM */", "xpm", "|X11 pixmap|*.xpm", false},
        {28, 2, -1, "\x52\xCC", "rle", "|RLE - Utah Raster|*.rle", false},
        {32, 2, 2, "*9", "cut", "|CUT - Dr. Halo|*.cut", true},
    };
    for (const Entry& entry : kEntries) {
        glib::FilterFormatDesc* made = makeEntry(entry.id, entry.window, entry.length,
                                                 entry.signature, entry.extensions,
                                                 entry.description, "qimg");
        if (made == nullptr) continue;
        if (entry.weak) made->weakSignature = 1;
        table->append(made);
    }
}

glib::ResultCode GetFileInfo(const char* path, glib::ImageDataExchange* exchange,
                             glib::ImageInfo** out) {
    if (exchange == nullptr || out == nullptr) return glib::NSUP;
    const glib::qimg::Format* format = glib::qimg::FindFormat(exchange->formatId);
    if (format == nullptr) return glib::NSUP;
    const std::unique_ptr<VStream> stream = glib::qimg::OpenSource(path, *exchange);
    if (stream->IsNotOpen()) return glib::MISS;
    auto* info = new glib::IMGInfo;
    *out = info;
    const glib::ResultCode result = format->readHeader(*stream, *info);
    if (result != glib::RCOK) return result;
    info->formatId = format->id;
    info->fileSize = static_cast<std::uint32_t>(stream->Length());
    info->fileTime = stream->ModTime();
    info->SetFormatName(format->readableName);
    return glib::RCOK;
}

glib::ResultCode LoadImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    if (exchange == nullptr) return glib::NSUP;
    const glib::qimg::Format* format = glib::qimg::FindFormat(exchange->formatId);
    if (format == nullptr) return glib::NSUP;
    const std::unique_ptr<VStream> stream = glib::qimg::OpenSource(path, *exchange);
    if (stream->IsNotOpen()) return glib::MISS;
    return format->load(*stream, *exchange);
}

}  // extern "C"
