// Reading the source of a load or query into memory.
#include "plugins/support/source_bytes.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <vector>

#include "host/host.h"
#include "pixels/kept_block.h"

namespace plugin_support {
namespace {

// Blocks of files read by this library, waiting for the next ones: one for each thread
// reading at once, up to kKeptFileBlocks of kKeptFileBytes in all; the last one always.
constexpr std::size_t kKeptFileBlocks = 4;
constexpr std::size_t kKeptFileBytes = std::size_t{32} << 20;

struct KeptFileBlocks {
    struct Kept {
        std::unique_ptr<std::uint8_t[]> block;
        std::size_t capacity = 0;
    };
    std::mutex mutex;
    std::vector<Kept> blocks;  // oldest first

    std::size_t bytes() const {
        std::size_t total = 0;
        for (const Kept& kept : blocks) total += kept.capacity;
        return total;
    }
};

KeptFileBlocks& kept_file_blocks() {
    static KeptFileBlocks kept;
    return kept;
}

// A new block holds a quarter more than asked, rounded to 64 KiB: the next file of a batch
// is often a little larger than the last one.
std::size_t capacity_with_room(std::size_t bytes) {
    constexpr std::size_t kRounding = 64 * 1024;
    const std::size_t room = bytes / 4;
    if (bytes > SIZE_MAX - room - kRounding) return bytes;
    return (bytes + room + kRounding - 1) / kRounding * kRounding;
}

}  // namespace

FileBlock::~FileBlock() {
    if (block_ == nullptr) return;
    KeptFileBlocks& kept = kept_file_blocks();
    const std::lock_guard lock(kept.mutex);
    kept.blocks.push_back({std::move(block_), capacity_});
    while (kept.blocks.size() > kKeptFileBlocks || (kept.blocks.size() > 1 && kept.bytes() > kKeptFileBytes))
        kept.blocks.erase(kept.blocks.begin());
}

std::uint8_t* FileBlock::Reserve(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (block_ != nullptr && glib::KeptBlockFits(capacity_, bytes)) return block_.get();
    block_.reset();
    capacity_ = 0;
    {
        KeptFileBlocks& kept = kept_file_blocks();
        const std::lock_guard lock(kept.mutex);
        for (auto it = kept.blocks.end(); it != kept.blocks.begin();) {
            --it;  // the newest first
            if (glib::KeptBlockFits(it->capacity, bytes)) {
                block_ = std::move(it->block);
                capacity_ = it->capacity;
                kept.blocks.erase(it);
                return block_.get();
            }
        }
        // Of other sizes: they go before a new block is made.
        kept.blocks.clear();
    }
    // The room is a saving, not a need: without memory for it the file gets just its size.
    for (const std::size_t capacity : {capacity_with_room(bytes), bytes}) {
        block_.reset(new (std::nothrow) std::uint8_t[capacity]);
        if (block_ != nullptr) {
            capacity_ = capacity;
            break;
        }
    }
    return block_.get();
}

OpenFile::~OpenFile() { Close(); }

void OpenFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

namespace {

// Opens the file and notes its length and time; MISS when it cannot be opened or measured.
glib::ResultCode OpenSourceFile(const char* path, SourceBytes& source) {
    if (path == nullptr) return glib::MISS;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return glib::MISS;
    source.file.Take(file);
    const std::int64_t length = host::file_length(file);
    source.modified = static_cast<std::int32_t>(host::file_mod_time(file));
    if (length < 0 || static_cast<std::uint64_t>(length) > SIZE_MAX) return glib::MISS;
    source.length = static_cast<std::uint64_t>(length);
    return glib::RCOK;
}

glib::ResultCode UseMemorySource(const glib::ImageDataExchange& exchange, SourceBytes& source,
                                 std::size_t limit) {
    if (exchange.memData == nullptr) return glib::MISS;
    source.bytes = static_cast<const std::uint8_t*>(exchange.memData);
    source.length = exchange.memSize;
    source.size = limit != 0 && exchange.memSize > limit ? limit : exchange.memSize;
    return glib::RCOK;
}

// Readers in order ask for small pieces; a large stream buffer keeps the reads few.
constexpr std::size_t kInOrderBufferBytes = 256 * 1024;

}  // namespace

glib::ResultCode OpenSourceInOrder(const char* path, const glib::ImageDataExchange& exchange,
                                   SourceBytes& source) {
    if (exchange.memSize != 0) return UseMemorySource(exchange, source, 0);
    if (const glib::ResultCode opened = OpenSourceFile(path, source); opened != glib::RCOK)
        return opened;
    std::setvbuf(source.file.Get(), nullptr, _IOFBF, kInOrderBufferBytes);
    return glib::RCOK;
}

glib::ResultCode ReadSourceBytes(const char* path, const glib::ImageDataExchange& exchange,
                                 SourceBytes& source, std::size_t limit) {
    if (exchange.memSize != 0) return UseMemorySource(exchange, source, limit);
    if (const glib::ResultCode opened = OpenSourceFile(path, source); opened != glib::RCOK)
        return opened;
    std::size_t wanted = static_cast<std::size_t>(source.length);
    if (limit != 0 && wanted > limit) wanted = limit;
    std::uint8_t* block = source.fileBytes.Reserve(wanted);
    if (block == nullptr) return glib::OMEM;
    source.size = std::fread(block, 1, wanted, source.file.Get());
    source.file.Close();
    if (source.size != wanted) return glib::MISS;
    source.bytes = block;
    return glib::RCOK;
}

}  // namespace plugin_support
