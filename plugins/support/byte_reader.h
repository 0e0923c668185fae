// Reads of little- and big-endian numbers from a byte range; a read past its end gives
// 0 and marks the range as overrun, so callers check once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plugin_support {

class ByteReader {
  public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::uint8_t U8(std::size_t at) {
        if (at >= size_) {
            overrun_ = true;
            return 0;
        }
        return bytes_[at];
    }
    std::uint16_t U16LE(std::size_t at) {
        return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
    }
    std::uint16_t U16BE(std::size_t at) {
        return static_cast<std::uint16_t>(U8(at) << 8 | U8(at + 1));
    }
    std::uint32_t U32LE(std::size_t at) {
        return U16LE(at) | static_cast<std::uint32_t>(U16LE(at + 2)) << 16;
    }
    std::int32_t I32LE(std::size_t at) { return static_cast<std::int32_t>(U32LE(at)); }
    std::uint32_t U32BE(std::size_t at) {
        return static_cast<std::uint32_t>(U16BE(at)) << 16 | U16BE(at + 2);
    }

    std::size_t Size() const { return size_; }
    bool Overrun() const { return overrun_; }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool overrun_ = false;
};

}  // namespace plugin_support
