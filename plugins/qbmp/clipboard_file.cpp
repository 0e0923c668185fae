// Reading and writing clipboard files of the 16-bit Windows layout.
#include "plugins/qbmp/clipboard_file.h"

#include "plugins/support/byte_reader.h"

namespace qbmp {
namespace {

// The first word of a clipboard file.
constexpr std::uint16_t kClipboardFileId = 0xC350;
// The format id of the device-independent bitmap entry, the only one read or written.
constexpr std::uint16_t kDeviceIndependentBitmap = 8;
// The id word followed by the count of format entries.
constexpr std::size_t kFileHeaderBytes = 4;
constexpr std::size_t kFormatHeaderBytes = 89;  // id, length, offset, 79-byte name
constexpr std::size_t kBmpFileHeaderBytes = 14;

// Low byte first; only the low 16 bits of value are written.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

// Entries are walked in order and the first bitmap entry wins; other entries are skipped. A format
// count larger than the file makes an entry read overrun and gives BADI. The bounds test uses size
// - offset so that offset + length cannot overflow.
glib::ResultCode BmpFromClipboardFile(const std::uint8_t* bytes, std::size_t size,
                                      std::vector<std::uint8_t>& bmp) {
    plugin_support::ByteReader in(bytes, size);
    if (in.U16LE(0) != kClipboardFileId) return glib::BADI;
    const std::uint16_t formats = in.U16LE(2);
    for (std::size_t i = 0; i < formats; ++i) {
        const std::size_t at = kFileHeaderBytes + i * kFormatHeaderBytes;
        const std::uint16_t id = in.U16LE(at);
        const std::uint32_t length = in.U32LE(at + 2);
        const std::uint32_t offset = in.U32LE(at + 6);
        if (in.Overrun()) return glib::BADI;
        if (id != kDeviceIndependentBitmap) continue;
        if (length == 0 || offset >= size || length > size - offset) return glib::BADI;
        // Only the 'B' 'M' signature is set and the length and offset fields stay 0, so the pixels
        // must be placed after the colour table when this BMP is read.
        bmp.assign(kBmpFileHeaderBytes, 0);
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp.insert(bmp.end(), bytes + offset, bytes + offset + length);
        return glib::RCOK;
    }
    // No bitmap entry among the formats.
    return glib::BADI;
}

// The 14-byte file header of the BMP is dropped; bmp is expected to be at least that long, as a
// BMP that EncodeBmp produces is. The file is built as a count of 1, one entry, a zero name and
// the data.
std::vector<std::uint8_t> ClipboardFileFromBmp(const std::vector<std::uint8_t>& bmp) {
    const auto dibLength = static_cast<std::uint32_t>(bmp.size() - kBmpFileHeaderBytes);
    std::vector<std::uint8_t> file;
    PutU16(file, kClipboardFileId);
    PutU16(file, 1);
    PutU16(file, kDeviceIndependentBitmap);
    PutU32(file, dibLength);
    // The data starts at 4 + 89 = 93, right after the single entry.
    PutU32(file, static_cast<std::uint32_t>(kFileHeaderBytes + kFormatHeaderBytes));
    // At this point 14 bytes are written; zeros fill the entry's 79-byte name up to 93.
    file.resize(kFileHeaderBytes + kFormatHeaderBytes, 0);  // the name stays empty
    file.insert(file.end(), bmp.begin() + kBmpFileHeaderBytes, bmp.end());
    return file;
}

}  // namespace qbmp
