// Reading the source of a load or query into memory.
#include "plugins/support/source_bytes.h"

#include <cstdio>

#include "host/host.h"

namespace plugin_support {

glib::ResultCode ReadSourceBytes(const char* path, const glib::ImageDataExchange& exchange,
                                 SourceBytes& source, std::size_t limit) {
    if (exchange.memSize != 0) {
        if (exchange.memData == nullptr) return glib::MISS;
        source.bytes = static_cast<const std::uint8_t*>(exchange.memData);
        source.length = exchange.memSize;
        source.size = limit != 0 && exchange.memSize > limit ? limit : exchange.memSize;
        return glib::RCOK;
    }
    if (path == nullptr) return glib::MISS;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return glib::MISS;
    const std::int64_t length = host::file_length(file);
    source.modified = static_cast<std::int32_t>(host::file_mod_time(file));
    if (length < 0 || static_cast<std::uint64_t>(length) > SIZE_MAX) {
        std::fclose(file);
        return glib::MISS;
    }
    source.length = static_cast<std::uint64_t>(length);
    std::size_t wanted = static_cast<std::size_t>(length);
    if (limit != 0 && wanted > limit) wanted = limit;
    source.fileBytes.resize(wanted);
    source.size = std::fread(source.fileBytes.data(), 1, wanted, file);
    std::fclose(file);
    if (source.size != wanted) return glib::MISS;
    source.bytes = source.fileBytes.data();
    return glib::RCOK;
}

}  // namespace plugin_support
