// Reading ".act" and RIFF palette files.
#include "colour/palette_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "host/host.h"

namespace glib {
namespace {

// Deleter for the unique_ptr below; unique_ptr calls it only for a non-null handle, so every
// return after a successful open closes the file exactly once.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool EndsWithAct(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view tail = path.substr(path.size() - 4);
    // OR-ing 0x20 turns an ASCII capital into its lower case, so ".ACT" and ".Act" match as well;
    // the dot is compared as it is.
    return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'c' &&
           (tail[3] | 0x20) == 't';
}

std::uint32_t Le16(const std::uint8_t* bytes) {
    // Little-endian: the bytes 0x00, 0x03 give 0x0300.
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::size_t kActBytes = 768;
constexpr std::size_t kRiffHeaderBytes = 24;
constexpr std::uint32_t kRiffVersion = 0x0300;

}  // namespace

bool ReadPaletteFile(const char* path, RGB32 entries[256], int& count) {
    if (path == nullptr) return false;
    const std::unique_ptr<std::FILE, FileCloser> file(host::open_file(path, "rb"));
    if (file == nullptr) return false;
    RGB32 read[256];
    // Entries the file does not give stay opaque black.
    std::fill(std::begin(read), std::end(read), RGB32{0, 0, 0, 255});
    int entryCount = 0;
    if (EndsWithAct(path)) {
        std::uint8_t bytes[kActBytes];
        if (std::fread(bytes, 1, kActBytes, file.get()) != kActBytes) return false;
        // The file gives red first and RGB32 is filled blue first, so each triple is reversed;
        // bytes past the 768th are never read.
        for (int i = 0; i < 256; ++i) read[i] = RGB32{bytes[3 * i + 2], bytes[3 * i + 1], bytes[3 * i], 255};
        entryCount = 256;
    } else {
        std::uint8_t header[kRiffHeaderBytes];
        if (std::fread(header, 1, kRiffHeaderBytes, file.get()) != kRiffHeaderBytes) return false;
        // Bytes 4 to 7 and 16 to 19, the two sizes, are not checked; the count at 22 is read
        // before the tests, and they reject it outside 1 to 256.
        entryCount = static_cast<int>(Le16(header + 22));
        if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "PAL ", 4) != 0 ||
            std::memcmp(header + 12, "data", 4) != 0 || Le16(header + 20) != kRiffVersion ||
            entryCount < 1 || entryCount > 256)
            return false;
        std::uint8_t bytes[256 * 4];
        const std::size_t wanted = static_cast<std::size_t>(entryCount) * 4;
        if (std::fread(bytes, 1, wanted, file.get()) != wanted) return false;
        for (int i = 0; i < entryCount; ++i)
            read[i] = RGB32{bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i], 255};
    }
    // Copied only after every read has succeeded, so a failure leaves the caller's entries and
    // count as they were.
    std::copy(std::begin(read), std::end(read), entries);
    count = entryCount;
    return true;
}

}  // namespace glib
