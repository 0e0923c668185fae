// Reading and checking BMP headers.
#include "plugins/qbmp/bmp_header.h"

#include <bit>
#include <cmath>

#include "plugins/support/byte_reader.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/image_info.h"

namespace qbmp {
namespace {

// The BMP file header in front of the info header, so the info header's fields start at 14: its
// size at 14, the width at 18 and the depth at 28 (24 in the 12-byte layout).
constexpr std::size_t kFileHeaderBytes = 14;
// Sizes that choose a layout: 12 selects the core layout with 16-bit width and height and 3-byte
// palette entries; 40 to kLargestInfoHeader share the 40-byte layout; 64 is refused bit-field
// codings.
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kOs2HeaderBytes = 64;
// A larger info size is refused outright, which also bounds paletteStart to at most 14 + 4096 + 16
// bytes.
constexpr std::uint32_t kLargestInfoHeader = 4096;

// Turns dots per inch into pixels per metre when writing.
constexpr double kMetersPerInch = 0.0254;

// The shift is the count of trailing zero bits and the maximum is the mask moved down to bit 0.
// For example, 0x07E0 gives shift 5 and maximum 63. A zero mask leaves shift and maximum at 0,
// which marks the channel as absent.
Channel MakeChannel(std::uint32_t mask) {
    Channel channel;
    channel.mask = mask;
    if (mask != 0) {
        channel.shift = std::countr_zero(mask);
        channel.maximum = mask >> channel.shift;
    }
    return channel;
}

bool IsValidDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Each run-length coding is allowed only at its own depth, and bit fields only at 16 or 32 bits.
bool CompressionFits(Compression compression, int bits, std::uint32_t infoSize) {
    switch (compression) {
        case Compression::kNone: return true;
        case Compression::kRle8: return bits == 8;
        case Compression::kRle4: return bits == 4;
        case Compression::kBitFields:
        case Compression::kAlphaBitFields:
            // OS/2 headers use these numbers for other codings.
            return (bits == 16 || bits == 32) && infoSize != kOs2HeaderBytes;
    }
    // Reached for compression words outside the enum, such as 4 or 5, because the header word is
    // cast to Compression without a range check; these give BADI.
    return false;
}

}  // namespace

// Rows are padded to whole 32-bit words; the size_t cast keeps width × bits from overflowing int.
// For example, 37 pixels at 24 bits: (888 + 31) / 32 = 28 words, which is 112 bytes for 111 bytes
// of pixels.
std::size_t BmpHeader::RowBytes() const {
    return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// For example, 2835 pixels per metre reads as about 72.009 dpi.
double DotsPerInch(std::int32_t pixelsPerMeter) {
    return pixelsPerMeter > 0 ? plugin_support::PerMetreToDpi(pixelsPerMeter) : 72.0;
}

// The negated comparison also refuses NaN. Values above 1e6 give 0 so that the rounded result
// stays inside int32. For example, 300 dpi → 300 / 0.0254 = 11811.02 → 11811, and 150 → 5905.5 →
// 5906.
std::int32_t PixelsPerMeter(double dotsPerInch) {
    if (!(dotsPerInch > 0.0) || dotsPerInch > 1e6) return 0;
    return static_cast<std::int32_t>(std::lround(dotsPerInch / kMetersPerInch));
}

// Out-of-range reads from ByteReader return 0 and set a flag, so each group of reads is followed
// by one Overrun check. The order of checks is: signature, layout by info size, geometry, page
// limit, depth, coding, masks, palette, and finally where the pixel data lies against fileLength.
glib::ResultCode ReadBmpHeader(const std::uint8_t* bytes, std::size_t available,
                               std::uint64_t fileLength, BmpHeader& header,
                               PixelPlacement placement) {
    plugin_support::ByteReader in(bytes, available);
    // Too few bytes read as 0 here, so a short source fails this first test.
    if (in.U8(0) != 'B' || in.U8(1) != 'M') return glib::BADI;
    header.fileLength = fileLength;
    // The file header's own pixel offset; it is replaced below for kAfterColourTable.
    header.dataOffset = in.U32LE(10);
    header.infoSize = in.U32LE(14);
    std::int64_t height = 0;
    std::size_t paletteEntryBytes = 4;
    std::uint32_t colorsUsed = 0;
    // Width and height are unsigned 16-bit here, so a core-header picture is never top-down.
    if (header.infoSize == kCoreHeaderBytes) {
        header.width = in.U16LE(18);
        height = in.U16LE(20);
        header.bitsPerPixel = in.U16LE(24);
        paletteEntryBytes = 3;
    } else if (header.infoSize >= kInfoHeaderBytes && header.infoSize <= kLargestInfoHeader) {
        header.width = in.I32LE(18);
        height = in.I32LE(22);
        header.bitsPerPixel = in.U16LE(28);
        header.compression = static_cast<Compression>(in.U32LE(30));
        header.pixelsPerMeterX = in.I32LE(38);
        header.pixelsPerMeterY = in.I32LE(42);
        colorsUsed = in.U32LE(46);
    } else {
        return glib::BADI;
    }
    if (in.Overrun()) return glib::BADI;

    // INT32_MIN has no positive int counterpart, so it is refused. Holding the height in int64
    // lets every other negative height be negated without overflow.
    if (header.width <= 0 || height == 0 || height == INT32_MIN) return glib::BADI;
    header.topDown = height < 0;
    header.height = static_cast<int>(height < 0 ? -height : height);
    // The page limit gives OMEM rather than BADI, and it is checked before the palette or any
    // sizes that depend on the data.
    if (!plugin_support::PageSizeAllowed(header.width, header.height)) return glib::OMEM;
    if (!IsValidDepth(header.bitsPerPixel)) return glib::BADI;
    if (!CompressionFits(header.compression, header.bitsPerPixel, header.infoSize))
        return glib::BADI;
    const bool runLength =
        header.compression == Compression::kRle8 || header.compression == Compression::kRle4;
    if (runLength && header.topDown) return glib::BADI;  // run-length pictures are bottom-up

    // Colour masks of 16- and 32-bit pixels: in the header from 52 bytes on, otherwise
    // right behind a 40-byte header.
    std::size_t paletteStart = kFileHeaderBytes + header.infoSize;
    // Both bit-field codings read masks at offset 54 (14 + 40). For the longer headers that offset
    // lies inside the header; for a 40-byte header it lies right behind it.
    const bool bitFields = header.compression == Compression::kBitFields ||
                           header.compression == Compression::kAlphaBitFields;
    if (bitFields) {
        const std::size_t masks = kFileHeaderBytes + kInfoHeaderBytes;
        // An alpha mask is read for the alpha coding, or when the header is at least 56 bytes long
        // and so holds a fourth mask.
        const bool alphaStored = header.compression == Compression::kAlphaBitFields ||
                                 header.infoSize >= 56;
        header.red = MakeChannel(in.U32LE(masks));
        header.green = MakeChannel(in.U32LE(masks + 4));
        header.blue = MakeChannel(in.U32LE(masks + 8));
        if (alphaStored) header.alpha = MakeChannel(in.U32LE(masks + 12));
        // Only a 40-byte header keeps its masks outside itself. For example, with kBitFields the
        // palette then starts at 14 + 40 + 12 = 66.
        if (header.infoSize == kInfoHeaderBytes) paletteStart += alphaStored ? 16 : 12;
        if (in.Overrun()) return glib::BADI;
        // A picture whose colour masks are all zero has no colour to show; an alpha mask alone
        // does not count.
        if (header.red.mask == 0 && header.green.mask == 0 && header.blue.mask == 0)
            return glib::BADI;
    } else if (header.bitsPerPixel == 16) {
        // The unmasked 16-bit layout is 5-5-5 with the top bit unused: red shift 10, green 5, blue
        // 0, each channel with maximum 31.
        header.red = MakeChannel(0x7C00);
        header.green = MakeChannel(0x03E0);
        header.blue = MakeChannel(0x001F);
    } else if (header.bitsPerPixel == 32) {
        // The fourth byte counts as alpha only when some pixel sets it (see the decoder).
        header.red = MakeChannel(0x00FF0000);
        header.green = MakeChannel(0x0000FF00);
        header.blue = MakeChannel(0x000000FF);
        header.alpha = MakeChannel(0xFF000000);
    }
    // True for every unmasked 32-bit header and for bit-field headers that stored a nonzero alpha
    // mask.
    header.hasAlphaMask = header.alpha.mask != 0;

    // True-colour pictures may carry a colour table too; it is skipped.
    std::uint64_t colourTableEntries = colorsUsed;
    // A colorsUsed of 0 means the full table for the depth, for example 16 entries at 4 bits. The
    // cap of 256 keeps every index inside palette[256].
    if (header.bitsPerPixel <= 8) {
        std::uint32_t count = colorsUsed != 0 ? colorsUsed : 1u << header.bitsPerPixel;
        if (count > 256) return glib::BADI;
        header.paletteCount = count;
        colourTableEntries = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Entries are 3 bytes (core header) or 4 bytes. A fourth stored byte is ignored and
            // every entry is made opaque.
            const std::size_t at = paletteStart + i * paletteEntryBytes;
            header.palette[i] = glib::RGB32{in.U8(at), in.U8(at + 1), in.U8(at + 2), 255};
        }
        // For example, colorsUsed 200 in a file that stores only 16 entries runs past the bytes
        // and is refused here.
        if (in.Overrun()) return glib::BADI;
    }
    // Without a usable file header, the pixels are taken to follow the colour table. For true
    // colour the table length is colorsUsed, since that table is skipped. For example, a 40-byte
    // header at 8 bits with 256 entries gives 14 + 40 + 1024 = 1078.
    if (placement == PixelPlacement::kAfterColourTable) {
        const std::uint64_t dataStart = paletteStart + colourTableEntries * paletteEntryBytes;
        // The 64-bit start is checked against the file before it is narrowed to 32 bits.
        if (dataStart >= fileLength) return glib::BADI;
        header.dataOffset = static_cast<std::uint32_t>(dataStart);
    }

    if (header.dataOffset >= fileLength) return glib::BADI;
    // Every stored row of uncompressed data must lie in the file. For example, a 4 × 2 picture at
    // 8 bits starting at 118 needs 118 + 4 × 2 = 126 bytes; removing 3 bytes gives BADI.
    if (!runLength &&
        header.dataOffset + static_cast<std::uint64_t>(header.RowBytes()) * header.height >
            fileLength)
        return glib::BADI;
    // A large run-length picture must be one its codes can draw: a run of two bytes
    // gives at most 255 pixels.
    if (runLength) {
        // The least code length is two bytes per 255 pixels, rounded up. For example, 400 × 400 =
        // 160000 pixels → 628 runs → 1256 bytes, which is weighed against the bytes after the data
        // offset.
        const std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * header.height;
        if (!plugin_support::PageBackedByData(
                plugin_support::PageBytes(header.width, header.height, header.bitsPerPixel),
                (pixels + 254) / 255 * 2, fileLength - header.dataOffset))
            return glib::BADI;
    }
    return glib::RCOK;
}

}  // namespace qbmp
