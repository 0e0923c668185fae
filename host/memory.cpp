// Pixel blocks from the page allocator.
#include "host/host.h"

#include <sys/mman.h>

namespace host {

// Anonymous pages come zero-filled. Zero bytes give null, as there is nothing to map.
void* allocate_pages(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void release_pages(void* block, std::size_t bytes) {
    if (block != nullptr && bytes != 0) munmap(block, bytes);
}

}  // namespace host
