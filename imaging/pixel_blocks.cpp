// Pixel blocks from the host's page allocator.
#include <cstdint>
#include <limits>

#include "host/host.h"
#include "imaging/image_buffer.h"

namespace glib {
namespace {

// The block's mapping length sits in front of the pixels, so that a release needs
// nothing but the block. 64 bytes keep the pixels aligned for vector loads.
constexpr std::size_t kBlockHeader = 64;

// Largest block handed out; anything bigger is a size no picture of ours can have.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{1} << 40;

}  // namespace

void* AllocPixels(int width, int height, int bits) {
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 64) return nullptr;
    const std::uint64_t rowWords = (static_cast<std::uint64_t>(width) * bits + 31) >> 5;
    const std::uint64_t bytes = rowWords * 4 * static_cast<std::uint64_t>(height);
    if (bytes > kMaxBlockBytes) return nullptr;
    const std::size_t mapped = static_cast<std::size_t>(bytes) + kBlockHeader;
    auto* base = static_cast<std::uint8_t*>(host::allocate_pages(mapped));
    if (base == nullptr) return nullptr;
    *reinterpret_cast<std::size_t*>(base) = mapped;
    return base + kBlockHeader;
}

void FreePixels(void* block) {
    if (block == nullptr) return;
    std::uint8_t* base = static_cast<std::uint8_t*>(block) - kBlockHeader;
    host::release_pages(base, *reinterpret_cast<std::size_t*>(base));
}

}  // namespace glib
