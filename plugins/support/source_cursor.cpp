/*
 * Moves a position through a source's bytes in memory and clamps every read, skip, seek and line
 * at the data's end, setting the end flag instead of failing. A source whose bytes are null, as
 * for a file read in order, gives a cursor of length zero, so every read ends at once.
 */
#include "plugins/support/source_cursor.h"

#include <cstring>

namespace plugin_support {

std::size_t SourceCursor::Read(std::uint8_t* out, std::size_t count) {
    const std::size_t copied = std::min(count, size_ - at_);
    if (copied != 0) std::memcpy(out, bytes_ + at_, copied);
    at_ += copied;
    if (copied < count) ended_ = true;
    return copied;
}

bool SourceCursor::SeekTo(std::uint64_t offset) {
    at_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
    ended_ = offset > size_;
    return !ended_;
}

bool SourceCursor::Skip(std::uint64_t count) {
    if (count > Remaining()) {
        at_ = size_;
        ended_ = true;
        return false;
    }
    at_ += static_cast<std::size_t>(count);
    ended_ = false;
    return true;
}

char* SourceCursor::Line(char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return nullptr;
    std::size_t stored = 0;
    // One byte is kept for the closing zero: with size 4, at most 3 bytes are stored.
    while (stored + 1 < size) {
        if (at_ == size_) {
            ended_ = true;
            if (stored == 0) return nullptr;
            break;
        }
        const char c = static_cast<char>(bytes_[at_++]);
        buffer[stored++] = c;
        if (c == '\n') break;
    }
    buffer[stored] = 0;
    return buffer;
}

}  // namespace plugin_support
