/*
 * libsndfile's virtual I/O callbacks over the std::FILE* passed as sf_open_virtual's user pointer:
 * each casts it back and calls the matching stdio function, with the length from
 * host::file_length.
 */
#include "soundmill/stdio_sound_io.h"

#include <cstdio>

#include "host/host.h"

namespace soundmill {
namespace {

std::FILE* stream(void* file) { return static_cast<std::FILE*>(file); }

sf_count_t length(void* file) { return host::file_length(stream(file)); }

sf_count_t seek(sf_count_t offset, int whence, void* file) {
    // Returns the new position, or -1 when fseek fails; the offset is narrowed to long.
    if (std::fseek(stream(file), static_cast<long>(offset), whence) != 0) return -1;
    return std::ftell(stream(file));
}

sf_count_t read(void* to, sf_count_t bytes, void* file) {
    return static_cast<sf_count_t>(std::fread(to, 1, static_cast<std::size_t>(bytes), stream(file)));
}

sf_count_t write(const void* from, sf_count_t bytes, void* file) {
    return static_cast<sf_count_t>(std::fwrite(from, 1, static_cast<std::size_t>(bytes), stream(file)));
}

sf_count_t tell(void* file) { return std::ftell(stream(file)); }

SF_VIRTUAL_IO operations{length, seek, read, write, tell};

}  // namespace

SF_VIRTUAL_IO* stdio_sound_io() { return &operations; }

}  // namespace soundmill
