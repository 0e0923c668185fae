/*
 * Turns a source into the bytes of a BMP file plus a checked header, then either copies the
 * header's facts for a query or decodes the pixels into the exchange. Two picture readers fill a
 * Picture: one takes the source as it stands, the other pulls the device-independent bitmap out of
 * a clipboard file and puts a file header in front of it. ReadFacts and Load are templates over
 * the reader. Both first pass through ReadPicture's length guard, so the four exported functions
 * share one checked path and differ only in where the BMP bytes come from.
 */
#include "plugins/qbmp/bmp_picture.h"

#include <cstdint>
#include <vector>

#include "plugins/qbmp/bmp_decoder.h"
#include "plugins/qbmp/bmp_header.h"
#include "plugins/qbmp/clipboard_file.h"

namespace qbmp {
namespace {

using plugin_support::PictureFacts;
using plugin_support::SourceBytes;

// No BMP or clipboard file is longer; a longer source read whole is refused.
constexpr std::uint64_t kLongestFile = 0xFFFFFFFFu;

// The picture of the source as the bytes of a BMP file: the source itself, or the
// bitmap of a clipboard file. Reads and checks its headers.
struct Picture {
    // Owns the BMP bytes made from a clipboard file; bytes then points into it, so the Picture
    // must stay alive until DecodeBmp returns, as Load arranges.
    std::vector<std::uint8_t> fromClipboard;
    const std::uint8_t* bytes = nullptr;
    std::size_t available = 0;
    BmpHeader header;
};

// The header is checked against source.length, the whole file, while only source.size bytes are at
// hand. A query may hand over fewer bytes than the file holds.
glib::ResultCode ReadBmpPicture(const SourceBytes& source, Picture& picture) {
    picture.bytes = source.bytes;
    picture.available = source.size;
    return ReadBmpHeader(source.bytes, source.size, source.length, picture.header);
}

// The BMP made from the clipboard file is complete, so its size is both the bytes at hand and the
// file length. Its zeroed file header holds no pixel offset, hence kAfterColourTable.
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

// An over-long source is refused before either reader touches it.
template <PictureReader readPicture>
glib::ResultCode ReadPicture(const SourceBytes& source, Picture& picture) {
    if (source.size > kLongestFile) return glib::BADI;
    return readPicture(source, picture);
}

// Only header facts are filled in; no pixels are decoded. A resolution of 0 or below reads as 72
// dpi.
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

// Decoding runs only after the same header checks that a query gets.
template <PictureReader readPicture>
glib::ResultCode Load(const SourceBytes& source, glib::ImageDataExchange& exchange) {
    Picture picture;
    if (const glib::ResultCode checked = ReadPicture<readPicture>(source, picture);
        checked != glib::RCOK)
        return checked;
    return DecodeBmp(picture.bytes, picture.available, picture.header, exchange);
}

}  // namespace

glib::ResultCode ReadBmpFacts(const SourceBytes& source, PictureFacts& facts) {
    return ReadFacts<ReadBmpPicture>(source, facts);
}

glib::ResultCode LoadBmp(const SourceBytes& source, glib::ImageDataExchange& exchange) {
    return Load<ReadBmpPicture>(source, exchange);
}

glib::ResultCode ReadClipboardFacts(const SourceBytes& source, PictureFacts& facts) {
    return ReadFacts<ReadClipboardPicture>(source, facts);
}

glib::ResultCode LoadClipboard(const SourceBytes& source, glib::ImageDataExchange& exchange) {
    return Load<ReadClipboardPicture>(source, exchange);
}

}  // namespace qbmp
