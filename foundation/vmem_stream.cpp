/*
 * Serves reads from memory: bytes() and size() pick the viewed external block or the owned buffer
 * according to external_. Every read first checks remaining(), so a short read sets at_end_ and
 * yields zero or a partial copy instead of going past the data. Multi-byte values pass through
 * read_value and the base decode, so big_endian applies to them. Seek clears the end flag, and the
 * write operations do nothing.
 */
#include "foundation/vmem_stream.h"

#include <algorithm>
#include <cstring>

VMemStream::VMemStream() : external_(0) {}

VMemStream::VMemStream(const void* data, int size)
    : external_(1),
      external_data_(static_cast<const unsigned char*>(data)),
      external_size_(data == nullptr ? 0 : std::max(size, 0)) {}

const unsigned char* VMemStream::bytes() const {
    return external_ ? external_data_ : own_buffer_.data();
}

bool VMemStream::Seek(int offset, int origin) {
    // Computed in 64 bits so that an offset near INT_MAX added to the position or size cannot
    // overflow before the range check. For example, origin 2 with offset -4 on a 10-byte stream
    // lands at 6.
    std::int64_t target = offset;
    switch (origin) {
        case 0: break;
        case 1: target += position_; break;
        case 2: target += size(); break;
        default: return false;
    }
    if (target < 0 || target > size()) return false;
    position_ = static_cast<int>(target);
    at_end_ = 0;
    return true;
}

bool VMemStream::IsEof() const { return at_end_ != 0; }

bool VMemStream::IsNotOpen() const { return external_ && external_data_ == nullptr; }

int VMemStream::Tell() const { return position_; }

int VMemStream::size() const {
    return external_ ? external_size_ : static_cast<int>(own_buffer_.size());
}

int VMemStream::Length() const { return size(); }

int VMemStream::GetByte() {
    if (remaining() < 1) {
        at_end_ = 1;
        return 0;
    }
    return bytes()[position_++];
}

std::uint64_t VMemStream::read_value(int size) {
    // All or nothing: with 3 bytes left, a GetDword consumes none of them and returns 0.
    if (remaining() < size) {
        at_end_ = 1;
        return 0;
    }
    const std::uint64_t value = decode(bytes() + position_, size);
    position_ += size;
    return value;
}

std::uint16_t VMemStream::GetWord() { return static_cast<std::uint16_t>(read_value(2)); }

std::uint32_t VMemStream::GetDword() { return static_cast<std::uint32_t>(read_value(4)); }

std::uint64_t VMemStream::GetQword() { return read_value(8); }

int VMemStream::Read(void* buffer, int size, int count) {
    if (buffer == nullptr || size <= 0 || count <= 0) return 0;
    const std::int64_t wanted = std::int64_t{size} * count;
    const int copied = static_cast<int>(std::min<std::int64_t>(wanted, remaining()));
    if (copied < wanted) at_end_ = 1;
    if (copied > 0) std::memcpy(buffer, bytes() + position_, static_cast<std::size_t>(copied));
    position_ += copied;
    // Only whole items count. With size 4, count 3 and 10 bytes left, all 10 bytes are copied and
    // the position moves by 10, but the result is 2.
    return copied / size;
}

char* VMemStream::GetLine(char* buffer, int n) {
    if (buffer == nullptr || n <= 1) return nullptr;
    int stored = 0;
    while (stored < n - 1) {
        if (remaining() < 1) {
            at_end_ = 1;
            if (stored == 0) return nullptr;
            break;
        }
        const char c = static_cast<char>(GetByte());
        buffer[stored++] = c;
        if (c == '\r' || c == '\n') {
            // A second line break belongs to this line; at the very end there is none.
            if (remaining() > 0) {
                const char next = static_cast<char>(GetByte());
                // For "a\r\nb" the buffer gets "a\r" and the \n is consumed too. If the following
                // byte is not a break, the step back leaves it to start the next line.
                if (next != '\r' && next != '\n') --position_;
            }
            break;
        }
    }
    buffer[stored] = 0;
    return buffer;
}

int VMemStream::PutByte(int) { return 0; }

int VMemStream::PutWord(std::uint16_t) { return 0; }

int VMemStream::PutDword(std::uint32_t) { return 0; }

int VMemStream::PutQword(std::uint64_t) { return 0; }

int VMemStream::Write(const void*, int, int) { return 0; }

int VMemStream::PutString(const char*) { return 0; }

int VMemStream::Printf(const char*, ...) { return 0; }
