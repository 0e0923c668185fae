// Reading the source of a load or query into memory.
#include "plugins/support/source_bytes.h"

#include <cstdio>
#include <mutex>
#include <new>

#include "host/host.h"
#include "pixels/kept_block.h"

namespace plugin_support {
namespace {

// The block of the last file read by this library, waiting for the next one.
struct KeptFileBlock {
    std::mutex mutex;
    std::unique_ptr<std::uint8_t[]> block;
    std::size_t capacity = 0;
};

KeptFileBlock& kept_file_block() {
    static KeptFileBlock kept;
    return kept;
}

}  // namespace

FileBlock::~FileBlock() {
    if (block_ == nullptr) return;
    KeptFileBlock& kept = kept_file_block();
    const std::lock_guard lock(kept.mutex);
    kept.block = std::move(block_);  // one kept before goes back
    kept.capacity = capacity_;
}

std::uint8_t* FileBlock::Reserve(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (block_ != nullptr && glib::KeptBlockFits(capacity_, bytes)) return block_.get();
    block_.reset();
    capacity_ = 0;
    {
        KeptFileBlock& kept = kept_file_block();
        const std::lock_guard lock(kept.mutex);
        if (kept.block != nullptr && glib::KeptBlockFits(kept.capacity, bytes)) {
            block_ = std::move(kept.block);
            capacity_ = kept.capacity;
            kept.capacity = 0;
            return block_.get();
        }
        kept.block.reset();  // of another size: it goes before a new block is made
        kept.capacity = 0;
    }
    block_.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (block_ != nullptr) capacity_ = bytes;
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
