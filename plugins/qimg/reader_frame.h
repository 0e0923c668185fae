// What every qimg reader shares: the facts of a query, checked sizes, pixel blocks from
// the exchange's allocator, the loading progress and the one page a load delivers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/plugin_contract.h"
#include "pixels/pixel_types.h"
#include "pixels/progress.h"
#include "plugins/support/byte_reader.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/image_info.h"
#include "plugins/support/pending_page.h"
#include "plugins/support/source_cursor.h"

namespace glib::qimg {

using plugin_support::PictureFacts;
using plugin_support::SourceBytes;
using plugin_support::SourceCursor;

// The facts of a query. qimg's records give no resolution (0), so the converter keeps
// that of each page it loads.
void DescribePicture(PictureFacts& facts, std::uint32_t width, std::uint32_t height,
                     std::uint32_t bitsPerPixel, bool compressed);

// bytes * factor, held at UINT64_MAX.
using plugin_support::Expanded;

// Whether a width x height block at the given bits may be made: OMEM when its width or
// height cannot be a page's at all; then BADI when it is larger than
// plugin_support::kUnbackedPageBytes and the picture's stored data (neededBytes, every
// row of the layout) is more than the rest of the file can give at most (fillableBytes,
// by the layout's most compact form) or nothing at all (rows of no bytes); then OMEM
// when it is beyond the page limit (plugin_support::PageSizeAllowed); RCOK otherwise.
ResultCode CheckBlockBacked(std::uint64_t width, std::uint64_t height, int bits,
                            std::uint64_t neededBytes, std::uint64_t fillableBytes);

// A zero-filled work buffer from operator new; null when it cannot be had. Sizes that
// follow the header are held to plugin_support::kMaxPageBytes (CheckedBufferBytes).
using WorkBuffer = std::unique_ptr<std::uint8_t[]>;
WorkBuffer MakeWorkBuffer(std::size_t bytes);

// The one page of a load, the formats libraries' pending page, its block asked for at
// once: a size that is not allowed, or an allocator answering null, leaves it empty
// (freePixels then saw null, as the contract asks). Unless delivered, the block goes back.
class PixelBlock : public plugin_support::PendingPage {
  public:
    PixelBlock(ImageDataExchange& exchange, std::uint64_t width, std::uint64_t height, int bits);

    explicit operator bool() const { return HasBlock(); }
    RGB32* Row32(int y) { return reinterpret_cast<RGB32*>(Row(y)); }
};

// Appends the one page of a load, holding the block (not owned by the page), at 72 dpi.
void DeliverPage(ImageDataExchange& exchange, PixelBlock& block, const RGB32* palette = nullptr);

// The loading progress of a reader: "loading..." over the picture's rows.
class LoadProgress : public RowProgress {
  public:
    LoadProgress(const ImageDataExchange& exchange, int width, int height,
                 Numbering numbering = Numbering::kZeroBased)
        : RowProgress(exchange.progress, exchange.progressData, "loading...", width, height,
                      numbering) {}
};

}  // namespace glib::qimg
