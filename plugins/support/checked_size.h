// Sizes computed from outside data: multiplied without overflow, held to what one
// picture may take and to what the file's data can fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace plugin_support {

// The product of the factors, or nothing when it does not fit in a size_t.
inline std::optional<std::size_t> CheckedProduct(std::initializer_list<std::uint64_t> factors) {
    std::size_t product = 1;
    for (std::uint64_t factor : factors) {
        if (factor > SIZE_MAX) return std::nullopt;
        if (__builtin_mul_overflow(product, static_cast<std::size_t>(factor), &product))
            return std::nullopt;
    }
    return product;
}

// The most pixels one page may hold (1 GiB at 32 bits): a header declaring more is
// refused before anything is allocated, so a tiny file cannot exhaust the machine.
inline constexpr std::uint64_t kMaxPagePixels = std::uint64_t{1} << 28;

// The bytes of the largest page (kMaxPagePixels at 32 bits). A reader's work buffers
// serve one page, so none is larger.
inline constexpr std::uint64_t kMaxPageBytes = kMaxPagePixels * 4;

// The product of the factors when it is at most kMaxPageBytes: the size of a work buffer
// that follows a header; nothing otherwise.
inline std::optional<std::size_t> CheckedBufferBytes(
    std::initializer_list<std::uint64_t> factors) {
    const std::optional<std::size_t> bytes = CheckedProduct(factors);
    if (!bytes || *bytes > kMaxPageBytes) return std::nullopt;
    return bytes;
}

// True for a width and height that a page can take.
inline bool PageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= INT32_MAX / 32 && height <= INT32_MAX &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxPagePixels;
}

// Pages up to this size (4 million pixels at 32 bits) are made whatever the file holds;
// a larger page only when the file's data can fill it, counted by the most compact form
// of its format, so that a few bytes declaring a huge picture cost nothing.
inline constexpr std::uint64_t kUnbackedPageBytes = std::uint64_t{16} << 20;

// bytes * factor, held at UINT64_MAX.
inline std::uint64_t Expanded(std::uint64_t bytes, std::uint64_t factor) {
    std::uint64_t product = 0;
    return __builtin_mul_overflow(bytes, factor, &product) ? UINT64_MAX : product;
}

// The bytes of a page of width x height at the bits, rows padded to 4 bytes; held at
// UINT64_MAX.
inline std::uint64_t PageBytes(std::uint64_t width, std::uint64_t height, int bits) {
    const std::uint64_t rowBits = Expanded(width, static_cast<std::uint64_t>(bits));
    if (rowBits > UINT64_MAX - 31) return UINT64_MAX;
    return Expanded((rowBits + 31) / 32 * 4, height);
}

// Whether a page of pageBytes may be made for data that needs `needed` units (bytes,
// bits, blocks: the format's own) of which the file gives at most `fillable`: always up
// to kUnbackedPageBytes, above only when the data can fill it. A picture whose data
// needs nothing at all is not filled by the file.
inline bool PageBackedByData(std::uint64_t pageBytes, std::uint64_t needed, std::uint64_t fillable) {
    return pageBytes <= kUnbackedPageBytes || (needed != 0 && needed <= fillable);
}

}  // namespace plugin_support
