#include "plugins/qimg/reader_frame.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pixels/image_buffer.h"

namespace glib::qimg {

ByteInput::ByteInput(VStream& stream)
    : stream_(stream),
      current_(&blocks_[0]),
      streamPosition_(static_cast<std::uint64_t>(std::max(stream.Tell(), 0))),
      length_(static_cast<std::uint64_t>(std::max(stream.Length(), 0))) {
    blocks_[0].bytes.reset(new std::uint8_t[kBlockBytes]);
    blocks_[0].start = streamPosition_;
    next_ = end_ = blocks_[0].bytes.get();
}

bool ByteInput::Refill() {
    if (!MoveTo(Position()) || next_ == end_) {
        ended_ = true;
        return false;
    }
    return true;
}

ByteInput::Block& ByteInput::BlockToReplace() {
    Block* oldest = nullptr;
    for (Block& block : blocks_)
        if (block.bytes && (oldest == nullptr || block.lastUse < oldest->lastUse)) oldest = &block;
    if (oldest->size == 0) return *oldest;
    for (Block& block : blocks_) {
        if (block.bytes) continue;
        // Without memory for another block the oldest one is read over.
        block.bytes.reset(new (std::nothrow) std::uint8_t[kBlockBytes]);
        if (block.bytes) return block;
        break;
    }
    return *oldest;
}

bool ByteInput::MoveTo(std::uint64_t offset) {
    Block* holder = nullptr;
    for (Block& block : blocks_)
        if (block.bytes && offset >= block.start && offset - block.start < block.size) holder = &block;
    if (holder == nullptr) {
        holder = &BlockToReplace();
        const std::uint64_t start = offset - offset % kBlockBytes;
        if (start != streamPosition_ && !stream_.Seek(static_cast<int>(start), 0)) {
            streamPosition_ = UINT64_MAX;
            return false;
        }
        const int got = stream_.Read(holder->bytes.get(), 1, static_cast<int>(kBlockBytes));
        const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
        streamPosition_ = start + size;
        // Data that ends before offset leaves an empty block there.
        holder->start = offset - start < size ? start : offset;
        holder->size = offset - start < size ? size : 0;
    }
    holder->lastUse = ++uses_;
    current_ = holder;
    next_ = holder->bytes.get() + (offset - holder->start);
    end_ = holder->bytes.get() + holder->size;
    return true;
}

std::size_t ByteInput::Read(std::uint8_t* out, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        if (next_ == end_ && !Refill()) break;
        const std::size_t part = std::min(count - copied, static_cast<std::size_t>(end_ - next_));
        std::memcpy(out + copied, next_, part);
        next_ += part;
        copied += part;
    }
    return copied;
}

bool ByteInput::SeekTo(std::uint64_t offset) {
    const std::uint64_t target = std::min(offset, length_);
    if (target >= current_->start && target - current_->start <= current_->size) {
        next_ = current_->bytes.get() + (target - current_->start);
    } else if (!MoveTo(target)) {
        ended_ = true;
        return false;
    }
    ended_ = offset > length_;
    return !ended_;
}

bool ByteInput::Skip(std::uint64_t count) {
    const std::uint64_t target = Position() + count;
    if (target > length_) {
        SeekTo(length_);
        ended_ = true;
        return false;
    }
    return SeekTo(target);
}

ResultCode CheckBlockBacked(std::uint64_t width, std::uint64_t height, int bits,
                            std::uint64_t neededBytes, std::uint64_t fillableBytes) {
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return OMEM;
    // Rows that take no data (no planes, no channels) are filled by nothing.
    if (!plugin_support::PageBackedByData(plugin_support::PageBytes(width, height, bits),
                                          neededBytes, fillableBytes))
        return BADI;
    return plugin_support::PageSizeAllowed(static_cast<std::int64_t>(width),
                                           static_cast<std::int64_t>(height))
               ? RCOK
               : OMEM;
}

WorkBuffer MakeWorkBuffer(std::size_t bytes) {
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
