// Sizes computed from outside data: multiplied without overflow and held to what one
// picture may take.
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

// True for a width and height that a page can take.
inline bool PageSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= INT32_MAX / 32 && height <= INT32_MAX &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxPagePixels;
}

}  // namespace plugin_support
