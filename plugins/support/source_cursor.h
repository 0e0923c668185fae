// A reading position in a source's bytes, for readers that take their data a byte, a
// block or a line at a time and move between places of the file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "plugins/support/source_bytes.h"

namespace plugin_support {

class SourceCursor {
  public:
    explicit SourceCursor(const SourceBytes& source)
        : bytes_(source.bytes), size_(source.bytes != nullptr ? source.size : 0) {}

    // The next byte, or -1 (and Ended()) once the data has ended.
    int Byte() {
        if (at_ < size_) return bytes_[at_++];
        ended_ = true;
        return -1;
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
    // The next line, up to and with its '\n', of at most size - 1 bytes (a longer line
    // comes in pieces), ended by a zero byte; null when the data has ended before it.
    // Reaching the end of the data before '\n' or a full buffer sets Ended().
    char* Line(char* buffer, std::size_t size);

    std::uint64_t Position() const { return at_; }
    std::uint64_t Length() const { return size_; }
    // Bytes from the position to the end of the data.
    std::uint64_t Remaining() const { return size_ - at_; }
    // True once a read, skip or line asked for bytes beyond the data.
    bool Ended() const { return ended_; }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

}  // namespace plugin_support
