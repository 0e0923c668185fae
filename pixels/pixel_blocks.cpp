// Pixel blocks from the host's page allocator.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "host/host.h"
#include "pixels/image_buffer.h"
#include "pixels/kept_block.h"
#include "pixels/page_budget.h"

namespace glib {
namespace {

// The block's mapping length sits in front of the pixels, so that a release needs
// nothing but the block, and with it the budget the block is counted in and the bytes
// counted. 64 bytes keep the pixels aligned for vector loads.
constexpr std::size_t kBlockHeader = 64;
struct BlockHeader {
    std::size_t mapped;
    PageBudget* budget;  // null: not counted
    std::uint64_t counted;
};
static_assert(sizeof(BlockHeader) <= kBlockHeader);

// The budget that this thread's large blocks are counted in, for which file, and whether
// they wait for it (CountedPixelBlocks).
thread_local PageBudget* thread_budget = nullptr;
thread_local std::size_t thread_file = 0;
thread_local bool thread_waits = true;

// Largest block handed out; anything bigger is a size no picture of ours can have.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t{1} << 40;

// A batch converts pictures of like sizes one after another. A released block of up to
// kKeptBlockBytes is kept for the next one: clearing it costs less than the page faults
// of a fresh mapping touched page by page. Of the larger blocks only the last one released
// is kept, and it goes back as soon as a large block of another size is asked for, so that
// the memory kept never adds to the peak of the next picture.
constexpr std::size_t kKeptBlockBytes = std::size_t{8} << 20;
constexpr std::size_t kKeptBlocks = 4;

std::size_t mapped_length(const std::uint8_t* base) { return *reinterpret_cast<const std::size_t*>(base); }

// Set once the kept blocks are gone; blocks released after that (at exit) go back at once.
// Atomic: a thread loading ahead may ask for a block while the module is being closed.
std::atomic<bool> kept_blocks_closed = false;

// Every module holding this code (the converter and each format library) has its own
// kept blocks; they go back to the system when the module is unloaded or the program ends.
struct KeptBlocks {
    std::mutex mutex;
    std::vector<std::uint8_t*> bases;  // each with its mapping length in its header
    std::uint8_t* large = nullptr;     // the last large block released, or null

    // Closes under the lock, so that a thread inside reuse_block or keep_block finishes
    // first and one coming later finds the blocks closed.
    ~KeptBlocks() {
        const std::lock_guard lock(mutex);
        kept_blocks_closed = true;
        for (std::uint8_t* base : bases) host::release_pages(base, mapped_length(base));
        bases.clear();
        if (large != nullptr) host::release_pages(large, mapped_length(large));
        large = nullptr;
    }
};

KeptBlocks& kept_blocks() {
    static KeptBlocks blocks;
    return blocks;
}

// The kept large block when it fits `mapped` bytes; otherwise it goes back.
std::uint8_t* reuse_large_block(std::size_t mapped) {
    KeptBlocks& kept = kept_blocks();
    std::uint8_t* base = nullptr;
    {
        const std::lock_guard lock(kept.mutex);
        if (kept_blocks_closed) return nullptr;
        base = kept.large;
        kept.large = nullptr;
    }
    if (base == nullptr) return nullptr;
    if (!KeptBlockFits(mapped_length(base), mapped)) {
        host::release_pages(base, mapped_length(base));
        return nullptr;
    }
    std::memset(base + kBlockHeader, 0, mapped - kBlockHeader);
    return base;
}

// A kept block of at least `mapped` bytes and at most twice that, cleared; null when none.
std::uint8_t* reuse_block(std::size_t mapped) {
    if (kept_blocks_closed) return nullptr;
    if (mapped > kKeptBlockBytes) return reuse_large_block(mapped);
    KeptBlocks& kept = kept_blocks();
    std::uint8_t* base = nullptr;
    {
        const std::lock_guard lock(kept.mutex);
        if (kept_blocks_closed) return nullptr;
        auto best = kept.bases.end();
        for (auto it = kept.bases.begin(); it != kept.bases.end(); ++it) {
            const std::size_t length = mapped_length(*it);
            if (KeptBlockFits(length, mapped) && (best == kept.bases.end() || length < mapped_length(*best))) {
                best = it;
            }
        }
        if (best == kept.bases.end()) return nullptr;
        base = *best;
        kept.bases.erase(best);
    }
    std::memset(base + kBlockHeader, 0, mapped - kBlockHeader);
    return base;
}

// Keeps a block for reuse; gives back the oldest kept one when there are too many, and
// the large one kept before when this one is large.
bool keep_block(std::uint8_t* base) {
    if (kept_blocks_closed) return false;
    KeptBlocks& kept = kept_blocks();
    std::uint8_t* released = nullptr;
    {
        const std::lock_guard lock(kept.mutex);
        if (kept_blocks_closed) return false;
        if (mapped_length(base) > kKeptBlockBytes) {
            released = kept.large;
            kept.large = base;
        } else {
            kept.bases.push_back(base);
            if (kept.bases.size() > kKeptBlocks) {
                released = kept.bases.front();
                kept.bases.erase(kept.bases.begin());
            }
        }
    }
    if (released != nullptr) host::release_pages(released, mapped_length(released));
    return true;
}

}  // namespace

CountedPixelBlocks::CountedPixelBlocks(PageBudget& budget, std::size_t file) : budget_(budget), file_(file) {
    budget_.enter(file_);
    thread_budget = &budget_;
    thread_file = file_;
    thread_waits = true;
}

CountedPixelBlocks::~CountedPixelBlocks() {
    thread_budget = nullptr;
    budget_.leave(file_);
}

void CountedPixelBlocks::stop_waiting() { thread_waits = false; }

void* AllocPixels(int width, int height, int bits) {
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 64) return nullptr;
    const std::uint64_t rowWords = (static_cast<std::uint64_t>(width) * bits + 31) >> 5;
    const std::uint64_t bytes = rowWords * 4 * static_cast<std::uint64_t>(height);
    if (bytes > kMaxBlockBytes) return nullptr;
    const std::size_t mapped = static_cast<std::size_t>(bytes) + kBlockHeader;
    PageBudget* const budget = mapped > kKeptBlockBytes ? thread_budget : nullptr;
    if (budget != nullptr) budget->take(thread_file, mapped, thread_waits);
    std::uint8_t* base = reuse_block(mapped);
    if (base == nullptr) {
        base = static_cast<std::uint8_t*>(host::allocate_pages(mapped));
        if (base == nullptr) {
            if (budget != nullptr) budget->give_back(mapped);
            return nullptr;
        }
        reinterpret_cast<BlockHeader*>(base)->mapped = mapped;
    }
    reinterpret_cast<BlockHeader*>(base)->budget = budget;
    reinterpret_cast<BlockHeader*>(base)->counted = mapped;
    return base + kBlockHeader;
}

void FreePixels(void* block) {
    if (block == nullptr) return;
    std::uint8_t* base = static_cast<std::uint8_t*>(block) - kBlockHeader;
    // A kept block is not counted: its bytes go back first.
    auto* header = reinterpret_cast<BlockHeader*>(base);
    if (header->budget != nullptr) {
        header->budget->give_back(header->counted);
        header->budget = nullptr;
    }
    if (!keep_block(base)) host::release_pages(base, mapped_length(base));
}

}  // namespace glib
