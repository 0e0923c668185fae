// Dr. Halo CUT: 8-bit pictures in byte packets, shown with a grey ramp since the
// palette file beside them is not read.
#include <algorithm>
#include <cstring>

#include "plugins/qimg/readers.h"

namespace glib::qimg {
namespace {

struct CutHeader {
    int width = 0;
    int height = 0;
};

bool ReadHeader(SourceCursor& input, CutHeader& header) {
    std::uint8_t bytes[8];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    header.width = fields.U16LE(0);
    header.height = fields.U16LE(2);
    return header.width != 0 && header.height != 0;
}

// Fills out[0, size) from the packets; false when the data ends first.
bool DecodePackets(SourceCursor& input, std::uint8_t* out, std::size_t size) {
    std::size_t produced = 0;
    while (produced < size) {
        const int c = input.Byte();
        if (c < 0) return false;
        if (c == 0) {
            input.Skip(2);  // the next line's byte count
            continue;
        }
        const std::size_t count = std::min<std::size_t>(c & 0x7F, size - produced);
        if (c & 0x80) {
            const int value = input.Byte();
            if (value < 0) return false;
            std::memset(out + produced, value, count);
        } else {
            if (!input.ReadAll(out + produced, count)) return false;
        }
        produced += count;
    }
    return true;
}

}  // namespace

ResultCode ReadCutHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    CutHeader header;
    if (!ReadHeader(input, header)) return BADI;
    DescribePicture(facts, static_cast<std::uint32_t>(header.width),
                    static_cast<std::uint32_t>(header.height), 8, true);
    return RCOK;
}

ResultCode LoadCut(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    CutHeader header;
    if (!ReadHeader(input, header)) return BADI;

    // The packets fill a packed work block, which is then laid out in aligned rows.
    const std::size_t width = static_cast<std::size_t>(header.width);
    // A packet of two bytes gives at most 127 pixels.
    const ResultCode backed = CheckBlockBacked(header.width, header.height, 8,
                                               Expanded(width, header.height),
                                               Expanded(input.Remaining(), 64));
    if (backed != RCOK) return backed;
    PixelBlock work(exchange, header.width, header.height, 8);
    if (!work) return OMEM;
    if (!DecodePackets(input, work.Row(0), width * header.height)) return BADI;

    PixelBlock block(exchange, header.width, header.height, 8);
    if (!block) return OMEM;
    for (int y = 0; y < header.height; ++y)
        std::memcpy(block.Row(y), work.Row(0) + y * width, width);
    RGB32 grey[256];
    plugin_support::FillGreyPalette(grey, 256);
    DeliverPage(exchange, block, grey);
    return RCOK;
}

}  // namespace glib::qimg
