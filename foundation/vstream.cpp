/*
 * Default answers for the optional stream operations, and the byte-order conversion that every
 * stream's integer reads and writes use.
 */
#include "foundation/vstream.h"

bool VStream::Open(const char*, const char*) { return true; }

bool VStream::HasError() const { return false; }

int VStream::ModTime() const { return 0; }

std::uint64_t VStream::decode(const unsigned char* bytes, int size) const {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        // For big_endian with size 4, byte 0 is the most significant: bytes 12 34 56 78 give
        // 0x12345678, or 0x78563412 in little-endian order.
        const int significance = big_endian ? size - 1 - i : i;
        value |= std::uint64_t{bytes[i]} << (8 * significance);
    }
    return value;
}

void VStream::encode(std::uint64_t value, unsigned char* bytes, int size) const {
    for (int i = 0; i < size; ++i) {
        const int significance = big_endian ? size - 1 - i : i;
        bytes[i] = static_cast<unsigned char>(value >> (8 * significance));
    }
}
