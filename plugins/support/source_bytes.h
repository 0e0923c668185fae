// The bytes a format library reads: the exchange's memory block, or the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "formats/plugin_contract.h"

namespace plugin_support {

// The block a file is read into. A batch reads files of like sizes one after another,
// so the library keeps the last block and hands it out again: a fresh block costs a page
// fault and a cleared page for every 4 KB it holds.
class FileBlock {
  public:
    FileBlock() = default;
    ~FileBlock();
    FileBlock(const FileBlock&) = delete;
    FileBlock& operator=(const FileBlock&) = delete;

    // At least `bytes` bytes of undefined contents, or null when there is no memory.
    std::uint8_t* Reserve(std::size_t bytes);

  private:
    std::unique_ptr<std::uint8_t[]> block_;
    std::size_t capacity_ = 0;
};

// A file read from its start to its end by the reader itself, closed when the source goes.
class OpenFile {
  public:
    OpenFile() = default;
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    void Take(std::FILE* file) { file_ = file; }
    std::FILE* Get() const { return file_; }
    void Close();

  private:
    std::FILE* file_ = nullptr;
};

// The bytes of a source, or for a format read in order (ServedFormat::readsInOrder) and
// a file source, the open file itself: then `bytes` is null and the reader reads `file`.
struct SourceBytes {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;             // bytes available at `bytes`
    std::uint64_t length = 0;         // length of the file or memory block
    std::int32_t modified = 0;        // seconds since 1970; 0 for a memory source
    FileBlock fileBytes;
    OpenFile file;
};

// Reads the memory source when the exchange has one, else the file (at most `limit`
// bytes when limit is not 0). MISS when the source cannot be opened or read, OMEM when
// there is no memory for it.
glib::ResultCode ReadSourceBytes(const char* path, const glib::ImageDataExchange& exchange,
                                 SourceBytes& source, std::size_t limit = 0);

// The memory source when the exchange has one, else the file opened for reading in
// order (its length and time known, nothing read yet). MISS when it cannot be opened.
glib::ResultCode OpenSourceInOrder(const char* path, const glib::ImageDataExchange& exchange,
                                   SourceBytes& source);

}  // namespace plugin_support
