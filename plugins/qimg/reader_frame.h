// What every qimg reader shares: the information record, buffered reading of the
// source stream, checked sizes, pixel blocks from the exchange's allocator, the
// loading progress and the one page a load delivers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/plugin_contract.h"
#include "foundation/vstream.h"
#include "pixels/pixel_types.h"
#include "pixels/progress.h"
#include "plugins/support/byte_reader.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/pending_page.h"

namespace glib {

// qimg's information record: an ImageInfo of its own class, so that the converter
// destroys it with the library's code.
class IMGInfo : public ImageInfo {
  public:
    IMGInfo() : ImageInfo(0) {}
    ~IMGInfo() override = default;
};

}  // namespace glib

namespace glib::qimg {

// Reads a VStream in large blocks so that decoders take one byte at a time without a
// virtual call per byte. Byte() gives -1 once the data has ended. A few blocks are
// kept, so that a reader moving between places of the file (the channel planes of an
// SGI picture) finds the bytes it has read before without reading them again.
class ByteInput {
  public:
    explicit ByteInput(VStream& stream);
    ByteInput(const ByteInput&) = delete;
    ByteInput& operator=(const ByteInput&) = delete;

    int Byte() {
        if (next_ == end_ && !Refill()) return -1;
        return *next_++;
    }
    // Copies up to count bytes; the number copied.
    std::size_t Read(std::uint8_t* out, std::size_t count);
    // True when all count bytes were there.
    bool ReadAll(std::uint8_t* out, std::size_t count) { return Read(out, count) == count; }
    // Moves on by count bytes; false (and at the end) when the data is shorter.
    bool Skip(std::uint64_t count);
    // Moves to an offset from the start, clearing Ended(); false (and at the end) when
    // it lies beyond the data.
    bool SeekTo(std::uint64_t offset);
    std::uint64_t Position() const {
        return current_->start + static_cast<std::uint64_t>(next_ - current_->bytes.get());
    }
    std::uint64_t Length() const { return length_; }
    // Bytes from the position to the end of the data.
    std::uint64_t Remaining() const { return length_ - std::min(Position(), length_); }
    // True once a read or skip asked for bytes beyond the data.
    bool Ended() const { return ended_; }

  private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr int kBlockCount = 4;

    // Bytes [start, start + size) of the data; blocks read from the stream start at a
    // multiple of kBlockBytes.
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::uint64_t start = 0;
        std::size_t size = 0;
        std::uint64_t lastUse = 0;
    };

    bool Refill();
    // Makes the block holding offset the current one, reading it when no block holds
    // it; false when the stream cannot get there.
    bool MoveTo(std::uint64_t offset);
    Block& BlockToReplace();

    VStream& stream_;
    Block blocks_[kBlockCount];
    Block* current_;
    std::uint8_t* next_;
    std::uint8_t* end_;
    std::uint64_t streamPosition_;
    std::uint64_t length_;
    std::uint64_t uses_ = 0;
    bool ended_ = false;
};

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
