// Little- and big-endian numbers from bytes. The Load functions read bytes known to be
// there (a header read whole, a complete row); a ByteReader reads from a byte range,
// where a read past its end gives 0 for the missing bytes and marks the range as
// overrun, so callers check once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plugin_support {

inline std::uint16_t LoadU16LE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint16_t LoadU16BE(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t LoadU32LE(const std::uint8_t* p) {
    return LoadU16LE(p) | static_cast<std::uint32_t>(LoadU16LE(p + 2)) << 16;
}
inline std::uint32_t LoadU32BE(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(LoadU16BE(p)) << 16 | LoadU16BE(p + 2);
}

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
    std::uint16_t U16LE(std::size_t at) { return Number<2>(at, LoadU16LE); }
    std::uint16_t U16BE(std::size_t at) { return Number<2>(at, LoadU16BE); }
    std::uint32_t U32LE(std::size_t at) { return Number<4>(at, LoadU32LE); }
    std::int32_t I32LE(std::size_t at) { return static_cast<std::int32_t>(U32LE(at)); }
    std::uint32_t U32BE(std::size_t at) { return Number<4>(at, LoadU32BE); }

    std::size_t Size() const { return size_; }
    bool Overrun() const { return overrun_; }

  private:
    // The number of `count` bytes at `at`; bytes beyond the range count as 0.
    template <std::size_t count, typename Value>
    Value Number(std::size_t at, Value (*load)(const std::uint8_t*)) {
        const std::size_t left = at < size_ ? size_ - at : 0;
        if (left >= count) return load(bytes_ + at);
        overrun_ = true;
        std::uint8_t padded[count] = {};
        for (std::size_t i = 0; i < left; ++i) padded[i] = bytes_[at + i];
        return load(padded);
    }

    const std::uint8_t* bytes_;
    std::size_t size_;
    bool overrun_ = false;
};

}  // namespace plugin_support
