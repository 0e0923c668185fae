// Reading tags of an EXIF block's first image directory.
#include "plugins/qjpg/exif_tags.h"

#include <cstring>

#include "plugins/support/byte_reader.h"
#include "plugins/support/image_info.h"

namespace qjpg {
namespace {

// TIFF tag numbers and field type codes; ResolutionUnit 3 means centimetres, and 2, taken as the
// default, inches.
constexpr std::uint16_t kTagOrientation = 0x0112;
constexpr std::uint16_t kTagXResolution = 0x011A;
constexpr std::uint16_t kTagYResolution = 0x011B;
constexpr std::uint16_t kTagResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeRational = 5;
constexpr std::uint16_t kUnitCentimetre = 3;

// The TIFF structure inside the block, in its own byte order.
class TiffReader {
  public:
    // Offsets passed to U16 and U32 count from the start of the TIFF header, as TIFF offsets do.
    TiffReader(const std::uint8_t* bytes, std::size_t size, bool bigEndian)
        : reader_(bytes, size), bigEndian_(bigEndian) {}
    std::uint16_t U16(std::size_t at) { return bigEndian_ ? reader_.U16BE(at) : reader_.U16LE(at); }
    std::uint32_t U32(std::size_t at) { return bigEndian_ ? reader_.U32BE(at) : reader_.U32LE(at); }
    bool Overrun() const { return reader_.Overrun(); }

  private:
    plugin_support::ByteReader reader_;
    bool bigEndian_;
};

// Calls visit(reader, tag, type, entry offset) for every entry of the first image
// directory; false when the block is not EXIF or a read went past its end.
template <typename Visit>
bool VisitFirstDirectory(const std::uint8_t* block, std::size_t size, Visit visit) {
    constexpr std::size_t kExifHeader = 6;  // "Exif" and two zero bytes
    // Fourteen bytes cover the six-byte EXIF header plus the eight-byte TIFF header (byte order,
    // 42, directory offset) read below.
    if (size < kExifHeader + 8 || std::memcmp(block, "Exif\0\0", kExifHeader) != 0) return false;
    const std::uint8_t* tiff = block + kExifHeader;
    bool bigEndian;
    if (std::memcmp(tiff, "II*\0", 4) == 0)
        bigEndian = false;
    else if (std::memcmp(tiff, "MM\0*", 4) == 0)
        bigEndian = true;
    else
        return false;
    TiffReader reader(tiff, size - kExifHeader, bigEndian);
    const std::uint32_t directory = reader.U32(4);
    const std::uint16_t entries = reader.U16(directory);
    // Checking Overrun each pass stops a large entry count in a short block after the first read
    // past its end.
    for (std::uint32_t i = 0; i < entries && !reader.Overrun(); ++i) {
        // Each entry is 12 bytes: tag, type, count, then a 4-byte value or offset at +8. With the
        // directory at 8, entry 1 starts at 8 + 2 + 12 = 22. Size_t arithmetic keeps a directory
        // offset near 4 GiB from wrapping.
        const std::size_t entry = std::size_t{directory} + 2 + std::size_t{i} * 12;
        // A partly read last entry is still visited, but the false return then makes both callers
        // drop what it set.
        visit(reader, reader.U16(entry), reader.U16(entry + 2), entry);
    }
    return !reader.Overrun();
}

}  // namespace

std::optional<Resolution> ExifResolution(const std::uint8_t* block, std::size_t size) {
    double x = 0.0, y = 0.0;
    std::uint16_t unit = 2;  // inches
    const bool read = VisitFirstDirectory(
        block, size, [&](TiffReader& reader, std::uint16_t tag, std::uint16_t type, std::size_t entry) {
            if ((tag == kTagXResolution || tag == kTagYResolution) && type == kTypeRational) {
                // A rational is 8 bytes, too big for the value field, so that field holds its
                // offset; 72/1 gives 72.0, and a zero denominator gives 0, which leads to no
                // result.
                const std::uint32_t at = reader.U32(entry + 8);
                const std::uint32_t numerator = reader.U32(at);
                const std::uint32_t denominator = reader.U32(std::size_t{at} + 4);
                const double value = denominator != 0 ? double(numerator) / denominator : 0.0;
                (tag == kTagXResolution ? x : y) = value;
            } else if (tag == kTagResolutionUnit && type == kTypeShort) {
                // A short sits in the value field's first two bytes in either byte order.
                unit = reader.U16(entry + 8);
            }
        });
    if (!read || x <= 0.0 || y <= 0.0) return std::nullopt;
    // Any unit other than centimetres, including 1, is taken as inches.
    if (unit == kUnitCentimetre)
        return Resolution{plugin_support::PerCentimetreToDpi(x), plugin_support::PerCentimetreToDpi(y)};
    return Resolution{x, y};
}

int ExifOrientation(const std::uint8_t* block, std::size_t size) {
    int orientation = 1;
    const bool read = VisitFirstDirectory(
        block, size, [&](TiffReader& reader, std::uint16_t tag, std::uint16_t type, std::size_t entry) {
            if (tag == kTagOrientation && type == kTypeShort) orientation = reader.U16(entry + 8);
        });
    // When a tag repeats, the last entry wins; an unreadable block or a value outside 1 to 8 gives
    // 1.
    return read && orientation >= 1 && orientation <= 8 ? orientation : 1;
}

}  // namespace qjpg
