// Little-endian reads from a byte range; reads past its end give 0 and mark the range
// as overrun, so callers check once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qbmp {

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
    std::uint16_t U16(std::size_t at) {
        return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8);
    }
    std::uint32_t U32(std::size_t at) {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
    std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }

    bool Overrun() const { return overrun_; }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    bool overrun_ = false;
};

}  // namespace qbmp
