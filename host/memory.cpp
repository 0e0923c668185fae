// Pixel blocks from the page allocator.
#include "host/host.h"

#include <sys/mman.h>

namespace host {
namespace {
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
}  // namespace

// Anonymous pages come zero-filled. Zero bytes give null, as there is nothing to map.
void* allocate_pages(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    // Large pixel blocks are filled right after allocation; huge pages make that first
    // touch several times cheaper than one fault per 4 KB page.
    if (bytes >= kHugePageBytes) madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void release_pages(void* block, std::size_t bytes) {
    if (block != nullptr && bytes != 0) munmap(block, bytes);
}

}  // namespace host
