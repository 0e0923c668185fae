// The headers of a Windows bitmap file, read from its bytes with every size checked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/plugin_contract.h"

namespace qbmp {

enum class Compression : std::uint32_t {
    kNone = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

// One colour channel of a bit-field pixel: mask, where it starts and how many bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;  // mask >> shift
};

struct BmpHeader {
    std::uint64_t fileLength = 0;    // length of the whole file
    std::uint32_t dataOffset = 0;    // start of the pixel data
    std::uint32_t infoSize = 0;      // 12 (OS/2 core), 40, 52, 56, 64, 108 or 124
    int width = 0;
    int height = 0;                  // always positive; see topDown
    bool topDown = false;
    int bitsPerPixel = 0;            // 1, 4, 8, 16, 24 or 32
    Compression compression = Compression::kNone;
    std::uint32_t paletteCount = 0;  // entries read for 1, 4 and 8 bits (at most 256)
    glib::RGB32 palette[256] = {};
    Channel red, green, blue, alpha; // 16 and 32 bits
    bool hasAlphaMask = false;
    std::int32_t pixelsPerMeterX = 0;
    std::int32_t pixelsPerMeterY = 0;

    // Length of one stored row of uncompressed pixels.
    std::size_t RowBytes() const;
};

// Where the pixels start: at the file header's offset, or, for a device-independent
// bitmap without a file header of its own, right behind the colour table.
enum class PixelPlacement { kFileOffset, kAfterColourTable };

// Reads and checks the headers and palette of a BMP file from its first `available`
// bytes; the pixel data must lie within fileLength. RCOK, or BADI for anything that
// does not describe a picture inside the file.
glib::ResultCode ReadBmpHeader(const std::uint8_t* bytes, std::size_t available,
                               std::uint64_t fileLength, BmpHeader& header,
                               PixelPlacement placement = PixelPlacement::kFileOffset);

// Dots per inch for a pixels-per-metre value; 72.0 for 0 or a negative value.
double DotsPerInch(std::int32_t pixelsPerMeter);
std::int32_t PixelsPerMeter(double dotsPerInch);

}  // namespace qbmp
