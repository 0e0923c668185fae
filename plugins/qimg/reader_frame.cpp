/*
 * Gives every qimg reader its query facts, a size gate that settles OMEM or BADI before any block
 * exists, zero-filled work buffers that are null on failure, and the pixel block a load allocates
 * through the exchange and appends as its page.
 */
#include "plugins/qimg/reader_frame.h"

#include <algorithm>
#include <new>

#include "pixels/image_buffer.h"

namespace glib::qimg {

void DescribePicture(PictureFacts& facts, std::uint32_t width, std::uint32_t height,
                     std::uint32_t bitsPerPixel, bool compressed) {
    facts.width = width;
    facts.height = height;
    facts.bitsPerPixel = bitsPerPixel;
    facts.compressed = compressed;
    facts.dpiX = 0.0;
    facts.dpiY = 0.0;
}

ResultCode CheckBlockBacked(std::uint64_t width, std::uint64_t height, int bits,
                            std::uint64_t neededBytes, std::uint64_t fillableBytes) {
    // Sides of zero, or beyond the int range of a page, can make no page at all, so OMEM comes
    // before the data check.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return OMEM;
    // Rows that take no data (no planes, no channels) are filled by nothing.
    if (!plugin_support::PageBackedByData(plugin_support::PageBytes(width, height, bits),
                                          neededBytes, fillableBytes))
        return BADI;
    // The page limit is checked last, so a large picture the file cannot back gives BADI rather
    // than OMEM.
    return plugin_support::PageSizeAllowed(static_cast<std::int64_t>(width),
                                           static_cast<std::int64_t>(height))
               ? RCOK
               : OMEM;
}

WorkBuffer MakeWorkBuffer(std::size_t bytes) {
    // At least one byte, so an empty request still gives a non-null buffer that callers take as
    // success; the trailing () zero-fills it.
    return WorkBuffer(new (std::nothrow) std::uint8_t[std::max<std::size_t>(bytes, 1)]());
}

PixelBlock::PixelBlock(ImageDataExchange& exchange, std::uint64_t width, std::uint64_t height,
                       int bits)
    : PendingPage(exchange) {
    if (width <= INT32_MAX && height <= INT32_MAX) {
        Allocate(static_cast<int>(width), static_cast<int>(height), bits);
    } else if (exchange.freePixels != nullptr) {
        exchange.freePixels(nullptr);
    }
}

void DeliverPage(ImageDataExchange&, PixelBlock& block, const RGB32* palette) {
    block.Append(palette, 72.0, 72.0);
}

}  // namespace glib::qimg
