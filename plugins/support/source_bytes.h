// The bytes a format library reads: the exchange's memory block, or the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/plugin_contract.h"

namespace plugin_support {

struct SourceBytes {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;             // bytes available at `bytes`
    std::uint64_t length = 0;         // length of the file or memory block
    std::int32_t modified = 0;        // seconds since 1970; 0 for a memory source
    std::vector<std::uint8_t> fileBytes;
};

// Reads the memory source when the exchange has one, else the file (at most `limit`
// bytes when limit is not 0). MISS when the source cannot be opened or read.
glib::ResultCode ReadSourceBytes(const char* path, const glib::ImageDataExchange& exchange,
                                 SourceBytes& source, std::size_t limit = 0);

}  // namespace plugin_support
