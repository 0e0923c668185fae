// Little-endian byte output for the file encoders.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace assetgen {

// Collects bytes in memory. u16 and u32 are built from u8 calls low byte first, so u32(0x12345678)
// writes 78 56 34 12.
class ByteWriter {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
  }
  // Writes one byte per character of any length, with no terminator.
  void tag(std::string_view four_letters) {
    for (char c : four_letters) u8(static_cast<std::uint8_t>(c));
  }
  void append(const std::vector<std::uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  // Moves the collected bytes out instead of copying them.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace assetgen
