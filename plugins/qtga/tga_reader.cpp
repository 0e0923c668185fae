// The Targa header, the colour map, plain and run-length pixels, and the placing of
// rows and columns by the picture's origin.
#include "plugins/qtga/tga_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pixels/progress.h"
#include "plugins/support/byte_reader.h"
#include "plugins/support/pending_page.h"

namespace qtga {
namespace {

using glib::RGB32;

// The fixed part of a Targa header: the image ID of idLength bytes follows it, then the colour
// map, then the pixels, and ReadHeader derives both offsets from this.
constexpr std::size_t kHeaderBytes = 18;

// Chosen from the low three bits of the image type: 1 is kMapped, 2 kTrueColour, 3 kGrey.
enum class Kind { kMapped, kTrueColour, kGrey };

// The decoded header, plus the byte offsets of the colour map and the pixel data within the
// source; each later step reads only from this struct and the source bytes.
struct TgaHeader {
    Kind kind = Kind::kTrueColour;
    bool runLength = false;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int alphaBits = 0;
    bool topDown = false;
    bool rightToLeft = false;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    std::size_t mapOffset = 0;
    std::size_t dataOffset = 0;

    // Stored bytes per pixel, with bits rounded up: 15 gives 2, 24 gives 3, 32 gives 4.
    int PixelBytes() const { return (pixelBits + 7) / 8; }
    // Depth of the page: mapped is 8 (palette indices); 8-bit grey stays 8 and 16-bit grey (grey
    // and alpha) becomes 32; 32-bit colour stays 32, while 15, 16 and 24 become 24.
    int PageBits() const {
        if (kind == Kind::kMapped) return 8;
        if (kind == Kind::kGrey) return pixelBits == 8 ? 8 : 32;
        return pixelBits == 32 ? 32 : 24;
    }
};

glib::ResultCode ReadHeader(const plugin_support::SourceBytes& source, TgaHeader& header) {
    plugin_support::ByteReader reader(source.bytes, source.size);
    // Every field below lies within the first 18 bytes, so this one check covers all the reads.
    if (source.size < kHeaderBytes) return glib::BADI;
    const int idLength = reader.U8(0);
    const int mapType = reader.U8(1);
    const int imageType = reader.U8(2);
    header.mapFirst = reader.U16LE(3);
    header.mapLength = reader.U16LE(5);
    header.mapEntryBits = reader.U8(7);
    header.width = reader.U16LE(12);
    header.height = reader.U16LE(14);
    header.pixelBits = reader.U8(16);
    const int descriptor = reader.U8(17);
    // In the descriptor byte, the low four bits count alpha bits, bit 4 means columns are stored
    // right to left, and bit 5 means the first stored row is the top one.
    header.alphaBits = descriptor & 0x0F;
    header.rightToLeft = (descriptor & 0x10) != 0;
    header.topDown = (descriptor & 0x20) != 0;
    // After the check below limits the type to 1, 2, 3, 9, 10 or 11, this is true for the last
    // three only.
    header.runLength = imageType >= 9;
    // Only the low three bits pick the kind, so types 1 and 9 both give kMapped.
    switch (imageType & 7) {
        case 1: header.kind = Kind::kMapped; break;
        case 2: header.kind = Kind::kTrueColour; break;
        case 3: header.kind = Kind::kGrey; break;
        default: return glib::BADI;
    }
    // Only bits 0, 1 and 3 may be set; with the switch, this leaves types 1-3 and 9-11. A zero
    // width or height is refused, so every later loop and allocation has at least one pixel.
    if ((imageType & ~0x0B) != 0 || mapType > 1 || header.width == 0 || header.height == 0) return glib::BADI;
    const int bits = header.pixelBits;
    // The depths StoredRowToPageRow's switch is written for: mapped 8, grey 8 or 16, and true
    // colour 15, 16, 24 or 32.
    const bool knownDepth = header.kind == Kind::kMapped ? bits == 8
                            : header.kind == Kind::kGrey ? bits == 8 || bits == 16
                                                         : bits == 15 || bits == 16 || bits == 24 || bits == 32;
    if (!knownDepth) return glib::BADI;
    std::size_t mapBytes = 0;
    if (mapType == 1) {
        const int entry = header.mapEntryBits;
        if (entry != 15 && entry != 16 && entry != 24 && entry != 32) return glib::BADI;
        // For example, 256 entries of 24 bits take 256 x 3 = 768 bytes.
        mapBytes = static_cast<std::size_t>(header.mapLength) * ((entry + 7) / 8);
    } else if (header.kind == Kind::kMapped) {
        return glib::BADI;
    }
    header.mapOffset = kHeaderBytes + idLength;
    header.dataOffset = header.mapOffset + mapBytes;
    // The map lies before dataOffset, so this also keeps every map entry MapPalette reads inside
    // the source.
    if (header.dataOffset > source.size) return glib::BADI;
    return glib::RCOK;
}

// A 15- or 16-bit pixel (5 bits each of red, green and blue) to B, G, R.
void WidenFiveBits(const std::uint8_t* in, std::uint8_t* out) {
    // Little-endian, and bit 15 plays no part.
    const int value = in[0] | in[1] << 8;
    // The top bits are repeated in the low three, so 31 becomes 248 | 7 = 255, 16 becomes 128 | 4
    // = 132, and 0 stays 0.
    auto widen = [](int five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    out[0] = widen(value & 31);
    out[1] = widen(value >> 5 & 31);
    out[2] = widen(value >> 10 & 31);
}

// The colour map as the palette: entry i of the map is index mapFirst + i.
void MapPalette(const plugin_support::SourceBytes& source, const TgaHeader& header, RGB32* palette) {
    const int entryBytes = (header.mapEntryBits + 7) / 8;
    // Indices past 255 are dropped: a map starting at 200 with 100 entries fills 200..255 only.
    // Indices below mapFirst keep the zeroed entries from DecodeTga.
    for (int i = 0; i < header.mapLength && header.mapFirst + i < 256; ++i) {
        const std::uint8_t* entry = source.bytes + header.mapOffset + static_cast<std::size_t>(i) * entryBytes;
        RGB32& colour = palette[header.mapFirst + i];
        if (entryBytes == 2) {
            std::uint8_t bgr[3];
            WidenFiveBits(entry, bgr);
            colour = RGB32{bgr[0], bgr[1], bgr[2], 255};
        } else {
            // 24- and 32-bit entries are already B, G, R; a 32-bit entry's fourth byte is not
            // read, and alpha is 255.
            colour = RGB32{entry[0], entry[1], entry[2], 255};
        }
    }
}

// The file's pixels in stored order, plain or in run-length packets that may run on
// from one row into the next.
class PixelSource {
  public:
    PixelSource(const std::uint8_t* data, std::size_t size, int pixelBytes, bool runLength)
        : data_(data), size_(size), pixelBytes_(static_cast<std::size_t>(pixelBytes)), runLength_(runLength) {}

    // Writes count pixels to out, or returns false when the data runs out. In run-length mode,
    // left_, repeat_ and value_ survive between calls, so a packet started on one row carries on
    // into the next.
    bool Fill(std::uint8_t* out, int count) {
        if (!runLength_) {
            const std::size_t bytes = pixelBytes_ * static_cast<std::size_t>(count);
            // at_ never passes size_, so this subtraction cannot wrap.
            if (bytes > size_ - at_) return false;
            std::memcpy(out, data_ + at_, bytes);
            at_ += bytes;
            return true;
        }
        for (int filled = 0; filled < count; ++filled, out += pixelBytes_) {
            if (left_ == 0) {
                if (at_ >= size_) return false;
                const std::uint8_t packet = data_[at_++];
                // The low seven bits plus one give 1..128 pixels. With the high bit set, one
                // stored pixel is repeated; with it clear, that many literal pixels follow.
                left_ = (packet & 0x7F) + 1;
                repeat_ = (packet & 0x80) != 0;
                if (repeat_) {
                    // The repeated pixel is read once, and value_ keeps pointing at it for the
                    // rest of the packet.
                    if (pixelBytes_ > size_ - at_) return false;
                    value_ = data_ + at_;
                    at_ += pixelBytes_;
                }
            }
            // A literal packet takes a fresh pixel from the data for each output pixel.
            if (!repeat_) {
                if (pixelBytes_ > size_ - at_) return false;
                value_ = data_ + at_;
                at_ += pixelBytes_;
            }
            std::memcpy(out, value_, pixelBytes_);
            --left_;
        }
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pixelBytes_;
    bool runLength_;
    // at_ is the next unread byte; left_ counts the pixels still due from the current packet.
    std::size_t at_ = 0;
    int left_ = 0;
    bool repeat_ = false;
    const std::uint8_t* value_ = nullptr;
};

// One stored row to a page row, in left-to-right order.
void StoredRowToPageRow(const TgaHeader& header, const std::uint8_t* in, std::uint8_t* out) {
    const int inBytes = header.PixelBytes();
    const int outBytes = header.PageBits() / 8;
    const int width = header.width;
    for (int i = 0; i < width; ++i) {
        // Mirrors columns stored right to left: with width 4, stored pixel 0 lands at x 3.
        const int x = header.rightToLeft ? width - 1 - i : i;
        const std::uint8_t* pixel = in + static_cast<std::size_t>(i) * inBytes;
        std::uint8_t* target = out + static_cast<std::size_t>(x) * outBytes;
        switch (header.pixelBits) {
            // Palette index or grey byte, copied unchanged onto the 8-bit page.
            case 8: target[0] = pixel[0]; break;
            case 15:
            case 16:
                // 16-bit grey is a grey byte followed by an alpha byte, spread into a 32-bit B, G,
                // R, A page pixel.
                if (header.kind == Kind::kGrey) {
                    target[0] = target[1] = target[2] = pixel[0];
                    target[3] = pixel[1];
                } else {
                    WidenFiveBits(pixel, target);
                }
                break;
            // Stored 24-bit pixels are already in the page's B, G, R order.
            case 24: std::memcpy(target, pixel, 3); break;
            // Only 32 reaches this branch. With no alpha bits in the descriptor, the fourth byte
            // is ignored and the pixel is opaque.
            default:
                std::memcpy(target, pixel, 3);
                target[3] = header.alphaBits == 0 ? 255 : pixel[3];
                break;
        }
    }
}

// Alpha that every pixel leaves at 0 was never meant: such writers store no alpha.
void OpaqueWhenNoAlphaIsSet(plugin_support::PendingPage& page) {
    // Assumes 4 bytes per pixel; the only caller runs it on 32-bit pages.
    const std::size_t count = static_cast<std::size_t>(page.Width()) * page.Height();
    std::uint8_t* block = page.Block();
    for (std::size_t i = 0; i < count; ++i)
        if (block[4 * i + 3] != 0) return;
    for (std::size_t i = 0; i < count; ++i) block[4 * i + 3] = 255;
}

}  // namespace

// Reads the header only; the reported depth is the page depth, not the stored one.
glib::ResultCode ReadTgaFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    TgaHeader header;
    if (const glib::ResultCode read = ReadHeader(source, header); read != glib::RCOK) return read;
    facts.width = static_cast<std::uint32_t>(header.width);
    facts.height = static_cast<std::uint32_t>(header.height);
    facts.bitsPerPixel = static_cast<std::uint32_t>(header.PageBits());
    return glib::RCOK;
}

glib::ResultCode DecodeTga(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    TgaHeader header;
    if (const glib::ResultCode read = ReadHeader(source, header); read != glib::RCOK) return read;
    // Refuse data too short for the picture before allocating: a packet of its count
    // byte and one pixel gives at most 128 pixels.
    const std::uint64_t pixels = std::uint64_t(header.width) * std::uint64_t(header.height);
    // ReadHeader has already checked that dataOffset is at most size, so this subtraction cannot
    // wrap.
    const std::uint64_t dataBytes = source.size - header.dataOffset;
    // For example, 100x100 run-length at 24 bits: (10000 + 127) / 128 = 79 packets of 4 bytes, so
    // at least 316 bytes; plain data needs 30000.
    const std::uint64_t least = header.runLength ? (pixels + 127) / 128 * (1 + header.PixelBytes())
                                                 : pixels * header.PixelBytes();
    if (least > dataBytes) return glib::BADI;

    // Zeroed, so palette indices a colour map leaves unset are black with alpha 0. Pictures
    // without a map get FillGreyPalette's 256 entries.
    RGB32 palette[256] = {};
    if (header.kind == Kind::kMapped)
        MapPalette(source, header, palette);
    else
        plugin_support::FillGreyPalette(palette, 256);
    plugin_support::PendingPage page(exchange);
    if (const glib::ResultCode allocated = page.Allocate(header.width, header.height, header.PageBits());
        allocated != glib::RCOK)
        return allocated;
    PixelSource stored(source.bytes + header.dataOffset, dataBytes, header.PixelBytes(), header.runLength);
    // Holds one stored row and is reused for every row; Fill writes into it.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(header.width) * header.PixelBytes());
    glib::RowProgress progress(exchange.progress, exchange.progressData, "loading...", header.width,
                               header.height, glib::RowProgress::Numbering::kZeroBased);
    for (int r = 0; r < header.height; ++r) {
        if (!progress.BeforeRow(r)) return glib::USRA;
        // Returning here leaves the page unappended, since Append comes only after the loop.
        if (!stored.Fill(row.data(), header.width)) return glib::BADI;
        // Bottom-up files (bit 5 clear) put stored row 0 at page row height - 1.
        const int y = header.topDown ? r : header.height - 1 - r;
        StoredRowToPageRow(header, row.data(), page.Row(y));
    }
    progress.End();
    // Only when the descriptor declares alpha bits; without them, the 32-bit branch has already
    // written 255.
    if (header.PageBits() == 32 && header.alphaBits != 0) OpaqueWhenNoAlphaIsSet(page);
    // The palette is passed for every depth; resolution is 72 dpi on both axes.
    page.Append(palette, 72.0, 72.0);
    return glib::RCOK;
}

}  // namespace qtga
