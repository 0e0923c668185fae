// The BMP library: its formats, queries, loads and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/plugin_contract.h"
#include "host/host.h"
#include "plugins/qbmp/bmp_decoder.h"
#include "plugins/qbmp/bmp_encoder.h"
#include "plugins/qbmp/bmp_header.h"
#include "plugins/qbmp/clipboard_file.h"
#include "plugins/support/library_exports.h"

namespace qbmp {
namespace {

using plugin_support::PictureFacts;
using plugin_support::SourceBytes;

bool Serves(std::int32_t formatId) {
    return formatId == glib::format_id::kBmp || formatId == glib::format_id::kClipboard;
}

// No BMP or clipboard file is longer; a longer source read whole is refused.
constexpr std::uint64_t kLongestFile = 0xFFFFFFFFu;

// Enough for every header and a full palette of a BMP file; a clipboard file's bitmap
// may lie anywhere, so a query reads it whole.
constexpr std::size_t kBmpFactsBytes = 4096;

glib::ResultCode WriteTarget(const char* path, glib::ImageDataExchange& exchange,
                             const std::vector<std::uint8_t>& bytes) {
    if (exchange.memSize != 0) {
        void* block = std::malloc(bytes.size());
        if (block == nullptr) return glib::OMEM;
        std::memcpy(block, bytes.data(), bytes.size());
        exchange.memData = block;
        exchange.memSize = static_cast<std::uint32_t>(bytes.size());
        return glib::RCOK;
    }
    if (path == nullptr) return glib::MISS;
    std::FILE* file = host::open_file(path, "wb");
    if (file == nullptr) return glib::MISS;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) {
        host::delete_file(path);  // no half-written picture stays behind
        return glib::MISS;
    }
    return glib::RCOK;
}

// The picture of the source as the bytes of a BMP file: the source itself, or the
// bitmap of a clipboard file. Reads and checks its headers.
struct Picture {
    std::vector<std::uint8_t> fromClipboard;
    const std::uint8_t* bytes = nullptr;
    std::size_t available = 0;
    BmpHeader header;
};

glib::ResultCode ReadBmpPicture(const SourceBytes& source, Picture& picture) {
    picture.bytes = source.bytes;
    picture.available = source.size;
    return ReadBmpHeader(source.bytes, source.size, source.length, picture.header);
}

glib::ResultCode ReadClipboardPicture(const SourceBytes& source, Picture& picture) {
    if (const glib::ResultCode found =
            BmpFromClipboardFile(source.bytes, source.size, picture.fromClipboard);
        found != glib::RCOK)
        return found;
    picture.bytes = picture.fromClipboard.data();
    picture.available = picture.fromClipboard.size();
    return ReadBmpHeader(picture.bytes, picture.available, picture.available, picture.header,
                         PixelPlacement::kAfterColourTable);
}

using PictureReader = glib::ResultCode (*)(const SourceBytes& source, Picture& picture);

template <PictureReader readPicture>
glib::ResultCode ReadPicture(const SourceBytes& source, Picture& picture) {
    if (source.size > kLongestFile) return glib::BADI;
    return readPicture(source, picture);
}

template <PictureReader readPicture>
glib::ResultCode ReadFacts(const SourceBytes& source, PictureFacts& facts) {
    Picture picture;
    if (const glib::ResultCode checked = ReadPicture<readPicture>(source, picture);
        checked != glib::RCOK)
        return checked;
    const BmpHeader& header = picture.header;
    facts.width = static_cast<std::uint32_t>(header.width);
    facts.height = static_cast<std::uint32_t>(header.height);
    facts.bitsPerPixel = static_cast<std::uint32_t>(header.bitsPerPixel);
    facts.dpiX = DotsPerInch(header.pixelsPerMeterX);
    facts.dpiY = DotsPerInch(header.pixelsPerMeterY);
    return glib::RCOK;
}

template <PictureReader readPicture>
glib::ResultCode Load(const SourceBytes& source, glib::ImageDataExchange& exchange) {
    Picture picture;
    if (const glib::ResultCode checked = ReadPicture<readPicture>(source, picture);
        checked != glib::RCOK)
        return checked;
    return DecodeBmp(picture.bytes, picture.available, picture.header, exchange);
}

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kBmp, "BMP - Windows Bitmap", ReadFacts<ReadBmpPicture>, Load<ReadBmpPicture>,
     kBmpFactsBytes},
    {glib::format_id::kClipboard, "CLP - Windows Clipboard File", ReadFacts<ReadClipboardPicture>,
     Load<ReadClipboardPicture>},
};

glib::ResultCode Save(const char* path, glib::ImageDataExchange& exchange,
                      const glib::BaseFormatDesc& options) {
    if (!Serves(options.formatId)) return glib::NSUP;
    // A single-picture file takes the first page.
    if (exchange.pages.empty() || exchange.pages[0] == nullptr) return glib::IERR;
    std::vector<std::uint8_t> bytes;
    ColourReduction reduction;
    reduction.colours = options.quantizeValue;
    reduction.dither = options.ditherFlag != 0;
    reduction.progress = exchange.progress;
    reduction.progressData = exchange.progressData;
    reduction.allocPixels = exchange.allocPixels;
    reduction.freePixels = exchange.freePixels;
    if (const glib::ResultCode encoded = EncodeBmp(*exchange.pages[0],
                                                   static_cast<int>(options.bitsPerPixel),
                                                   options.greyFlag != 0, reduction, bytes);
        encoded != glib::RCOK)
        return encoded;
    if (options.formatId == glib::format_id::kClipboard) bytes = ClipboardFileFromBmp(bytes);
    return WriteTarget(path, exchange, bytes);
}

}  // namespace
}  // namespace qbmp

const plugin_support::FormatLibrary plugin_support::kThisLibrary{"qbmp", qbmp::kServed, nullptr, nullptr,
                                                                 qbmp::Save};
