// PCX header, run-length scanlines and the planes of a scanline; DCX page tables.
#include "plugins/qpcx/pcx_reader.h"

#include <algorithm>
#include <vector>

#include "pixels/progress.h"
#include "plugins/support/byte_reader.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/pending_page.h"

namespace qpcx {
namespace {

using glib::RGB32;

// The fixed header: ReadHeader refuses files shorter than this, and the picture data starts right
// after it.
constexpr std::size_t kHeaderBytes = 128;
// PagePalette looks for it only on one-plane 8-bit pages in files of at least 128 + 769 bytes, and
// the marker byte sits exactly 769 bytes before the end.
constexpr std::size_t kEndPaletteBytes = 769;  // the byte 12, then 256 R, G, B triples
// The first four bytes of a DCX file, read little-endian, must equal this; it is stored as B1 68
// DE 3A, which is why the tests write those bytes and the fuzz target picks DCX on a first byte of
// 0xB1.
constexpr std::uint32_t kDcxMagic = 987654321;
// The offset table stops at a zero entry or after this many entries, so it never reads past byte 4
// + 4 × 1023.
constexpr std::size_t kDcxMaxPages = 1023;

// ReadHeader overwrites every field except the resolution, which keeps 72 when the header gives a
// zero.
struct PcxHeader {
    bool encoded = true;
    int bitsPerPlane = 8;
    int planes = 1;
    int bytesPerLine = 0;
    int width = 0;
    int height = 0;
    double dpiX = 72.0;
    double dpiY = 72.0;
    RGB32 headerPalette[16] = {};

    // Assumes KnownLayout accepted the layout: 8-bit planes give 8, 24 or 32, a single 1-bit plane
    // gives 1, and all others become 4-bit indices (for example three 1-bit planes).
    int PageBits() const {
        if (bitsPerPlane == 8) return planes == 1 ? 8 : planes == 3 ? 24 : 32;
        return bitsPerPlane == 1 && planes == 1 ? 1 : 4;
    }
    // The decoded bytes per row, padding included, for example 3 planes × 38 bytes = 114.
    std::size_t ScanlineBytes() const { return static_cast<std::size_t>(planes) * bytesPerLine; }
};

// The only plane layouts ScanlineToRow and PageBits handle; every other combination makes the
// header BADI.
bool KnownLayout(int bitsPerPlane, int planes) {
    switch (bitsPerPlane) {
        case 1: return planes >= 1 && planes <= 4;
        case 2:
        case 4: return planes == 1;
        case 8: return planes == 1 || planes == 3 || planes == 4;
        default: return false;
    }
}

// Offsets used: 0 is the 0x0A marker, 2 is the encoding, 3 is bits per plane, 4–11 is the window,
// 12–15 is the resolution, 16–63 is the 16-colour palette, 65 is planes and 66 is bytes per line.
glib::ResultCode ReadHeader(const std::uint8_t* bytes, std::size_t size, PcxHeader& header) {
    plugin_support::ByteReader reader(bytes, size);
    // The size test comes first, so every later read lies inside the 128 header bytes; an encoding
    // above 1 is refused.
    if (size < kHeaderBytes || reader.U8(0) != 0x0A || reader.U8(2) > 1) return glib::BADI;
    header.encoded = reader.U8(2) == 1;
    header.bitsPerPlane = reader.U8(3);
    header.planes = reader.U8(65);
    header.bytesPerLine = reader.U16LE(66);
    const int left = reader.U16LE(4), top = reader.U16LE(6), right = reader.U16LE(8), bottom = reader.U16LE(10);
    if (right < left || bottom < top || !KnownLayout(header.bitsPerPlane, header.planes)) return glib::BADI;
    // The edges are inclusive: left 0 and right 36 give a width of 37.
    header.width = right - left + 1;
    header.height = bottom - top + 1;
    // A plane's line must hold width × bits per plane bits; a width of 37 at 1 bit needs at least
    // 5 bytes (40 bits).
    if (static_cast<std::int64_t>(header.bytesPerLine) * 8 < std::int64_t{header.width} * header.bitsPerPlane)
        return glib::BADI;
    const int dpiX = reader.U16LE(12), dpiY = reader.U16LE(14);
    // If either value is zero, both keep the default of 72.
    if (dpiX > 0 && dpiY > 0) header.dpiX = dpiX, header.dpiY = dpiY;
    // The file stores red, green, blue; RGB32 takes them in reverse order with alpha 255, as
    // PagePalette does for the end palette.
    for (int i = 0; i < 16; ++i)
        header.headerPalette[i] = RGB32{reader.U8(16 + 3 * i + 2), reader.U8(16 + 3 * i + 1), reader.U8(16 + 3 * i), 255};
    return glib::RCOK;
}

// The scanline bytes of the picture, decoded run by run; runs may carry over from one
// scanline into the next.
class ScanlineSource {
  public:
    ScanlineSource(const std::uint8_t* data, std::size_t size, bool encoded)
        : data_(data), size_(size), encoded_(encoded) {}

    // Writes exactly count bytes or returns false when the data ends, and run state survives
    // between calls. For example, C5 20 yields five 0x20 bytes; with count 3, two stay in runLeft_
    // for the next scanline. In encoded mode, a literal of 0xC0 or above has to come as a run of
    // length 1.
    bool Fill(std::uint8_t* out, std::size_t count) {
        std::size_t filled = 0;
        while (filled < count) {
            if (runLeft_ == 0) {
                if (at_ >= size_) return false;
                const std::uint8_t byte = data_[at_++];
                if (encoded_ && byte >= 0xC0) {  // a run; one of length 0 writes nothing
                    // A run marker as the last data byte has no value to repeat, so it fails.
                    if (at_ >= size_) return false;
                    runLeft_ = byte & 0x3F;
                    runValue_ = data_[at_++];
                    // With a length-0 run, the loop goes back and reads another byte.
                    continue;
                }
                // Literal bytes, and every byte of unencoded data, are handled as runs of one.
                runLeft_ = 1;
                runValue_ = byte;
            }
            out[filled++] = runValue_;
            --runLeft_;
        }
        return true;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool encoded_;
    std::size_t at_ = 0;
    // Copies of runValue_ still owed, carried over from call to call.
    int runLeft_ = 0;
    std::uint8_t runValue_ = 0;
};

// One decoded scanline (planes one after the other) to a page row.
void ScanlineToRow(const PcxHeader& header, const std::uint8_t* line, std::uint8_t* row) {
    const int width = header.width;
    const std::size_t plane = static_cast<std::size_t>(header.bytesPerLine);
    // These layouts already match the page's packed rows; only PackedRowBytes bytes are copied,
    // which drops the line padding. The bytesPerLine check makes the line long enough.
    if (header.planes == 1 && (header.bitsPerPlane == 1 || header.bitsPerPlane == 4 || header.bitsPerPlane == 8)) {
        std::copy(line, line + glib::PackedRowBytes(width, header.bitsPerPlane), row);
    } else if (header.bitsPerPlane == 8) {  // R, G, B (and A) planes to B, G, R (, A)
        const int step = header.planes;
        for (int x = 0; x < width; ++x) {
            // Example: x = 2, step 3, plane 38 gives row[6] = line[78] (the third plane), row[7] =
            // line[40], row[8] = line[2].
            row[x * step] = line[2 * plane + x];
            row[x * step + 1] = line[plane + x];
            row[x * step + 2] = line[x];
            if (step == 4) row[x * step + 3] = line[3 * plane + x];
        }
    } else {  // planes of 1 bit, or one plane of 2 bits: 4-bit indices
        for (int x = 0; x < width; ++x) {
            int index = 0;
            if (header.bitsPerPlane == 2) {
                // Four pixels per byte, leftmost in the top bits: x = 5 reads byte 1 shifted right
                // by 4.
                index = line[x >> 2] >> (6 - 2 * (x & 3)) & 3;
            } else {
                // Plane p gives bit p of the index; planes reading 1, 0, 1, 1 give index 13.
                for (int p = 0; p < header.planes; ++p)
                    index |= (line[p * plane + (x >> 3)] >> (7 - (x & 7)) & 1) << p;
            }
            // Even x goes in the high nibble and odd x in the low one. This ORs into the row, so
            // it relies on the row's bytes starting at zero.
            row[x >> 1] = static_cast<std::uint8_t>(row[x >> 1] | index << ((x & 1) ? 0 : 4));
        }
    }
}

// The palette of the page: the header's 16 colours (black and white when a monochrome
// header leaves them equal), the 256 colours behind the data, or greys without those.
void PagePalette(const PcxHeader& header, const std::uint8_t* bytes, std::size_t size, RGB32* palette,
                 std::size_t& dataEnd) {
    // The whole file counts as data unless an end palette is found.
    dataEnd = size;
    if (header.PageBits() == 8) {
        // Both the length and the marker 12 are required; otherwise the page is grey and the tail
        // stays scanline data.
        if (size >= kHeaderBytes + kEndPaletteBytes && bytes[size - kEndPaletteBytes] == 12) {
            const std::uint8_t* colours = bytes + size - kEndPaletteBytes + 1;
            for (int i = 0; i < 256; ++i)
                palette[i] = RGB32{colours[3 * i + 2], colours[3 * i + 1], colours[3 * i], 255};
            // Cutting the palette off keeps ScanlineSource from decoding its bytes as pixels.
            dataEnd = size - kEndPaletteBytes;
        } else {
            plugin_support::FillGreyPalette(palette, 256);
        }
        return;
    }
    std::copy(header.headerPalette, header.headerPalette + 16, palette);
    // Equal entries 0 and 1, such as an all-zero header palette, would make a single-colour
    // picture.
    if (header.PageBits() == 1 && palette[0] == palette[1]) {
        palette[0] = RGB32{0, 0, 0, 255};
        palette[1] = RGB32{255, 255, 255, 255};
    }
}

glib::ResultCode DecodePicture(const std::uint8_t* bytes, std::size_t size, glib::ImageDataExchange& exchange) {
    PcxHeader header;
    if (const glib::ResultCode read = ReadHeader(bytes, size, header); read != glib::RCOK) return read;
    RGB32 palette[256] = {};
    std::size_t dataEnd = size;
    // Must run before the size test, because it can shorten dataEnd.
    PagePalette(header, bytes, size, palette, dataEnd);
    // Refuse data too short for the picture before allocating: a run gives at most 63
    // bytes for its two.
    const std::size_t dataBytes = dataEnd - kHeaderBytes;
    const auto total = plugin_support::CheckedProduct({header.ScanlineBytes(), static_cast<std::uint64_t>(header.height)});
    // dataEnd is at least 128 here, so dataBytes does not wrap. Example: 114 bytes × 23 rows =
    // 2622, so encoded data under 2622 / 63 = 41 bytes is refused. An overflowing product is
    // refused too.
    if (!total || *total / (header.encoded ? 63 : 1) > dataBytes) return glib::BADI;

    plugin_support::PendingPage page(exchange);
    if (const glib::ResultCode allocated = page.Allocate(header.width, header.height, header.PageBits());
        allocated != glib::RCOK)
        return allocated;
    ScanlineSource scanlines(bytes + kHeaderBytes, dataBytes, header.encoded);
    // Holds every plane of one scanline, padding included, as Fill must consume it.
    std::vector<std::uint8_t> line(header.ScanlineBytes());
    glib::RowProgress progress(exchange.progress, exchange.progressData, "loading...", header.width,
                               header.height, glib::RowProgress::Numbering::kZeroBased);
    for (int y = 0; y < header.height; ++y) {
        // Returns USRA when the progress callback declines to go on.
        if (!progress.BeforeRow(y)) return glib::USRA;
        // Data ending before the last row makes the whole picture BADI.
        if (!scanlines.Fill(line.data(), line.size())) return glib::BADI;
        ScanlineToRow(header, line.data(), page.Row(y));
    }
    progress.End();
    page.Append(palette, header.dpiX, header.dpiY);
    return glib::RCOK;
}

// Checks only the header, so facts can succeed where DecodePicture later fails on the data.
glib::ResultCode ReadPictureFacts(const std::uint8_t* bytes, std::size_t size,
                                  plugin_support::PictureFacts& facts) {
    PcxHeader header;
    if (const glib::ResultCode read = ReadHeader(bytes, size, header); read != glib::RCOK) return read;
    facts.width = static_cast<std::uint32_t>(header.width);
    facts.height = static_cast<std::uint32_t>(header.height);
    facts.bitsPerPixel = static_cast<std::uint32_t>(header.PageBits());
    facts.dpiX = header.dpiX;
    facts.dpiY = header.dpiY;
    return glib::RCOK;
}

// The byte ranges of a DCX file's pictures: from each offset of the table to the next
// larger one, or the end of the file.
struct PageRange {
    std::size_t begin;
    std::size_t end;
};

glib::ResultCode ReadDcxTable(const plugin_support::SourceBytes& source, std::vector<PageRange>& pages) {
    plugin_support::ByteReader reader(source.bytes, source.size);
    // Overrun also catches files shorter than four bytes.
    if (reader.U32LE(0) != kDcxMagic || reader.Overrun()) return glib::BADI;
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < kDcxMaxPages; ++i) {
        const std::uint32_t offset = reader.U32LE(4 + 4 * i);
        if (reader.Overrun()) return glib::BADI;
        if (offset == 0) break;
        // Each offset must lie inside the file.
        if (offset >= source.size) return glib::BADI;
        // Pictures sharing their bytes would make more pages than the file holds.
        if (std::find(offsets.begin(), offsets.end(), offset) != offsets.end()) return glib::BADI;
        offsets.push_back(offset);
    }
    if (offsets.empty()) return glib::BADI;
    // A page ends at the smallest larger offset, or at the file's end, and table order is kept:
    // offsets 5000 and 1000 give [5000, size) and then [1000, 5000). The table is at most 1023
    // entries, so the quadratic scan stays small.
    for (std::size_t offset : offsets) {
        std::size_t end = source.size;
        for (std::size_t other : offsets)
            if (other > offset && other < end) end = other;
        pages.push_back(PageRange{offset, end});
    }
    return glib::RCOK;
}

}  // namespace

glib::ResultCode ReadPcxFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    return ReadPictureFacts(source.bytes, source.size, facts);
}

glib::ResultCode DecodePcx(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    return DecodePicture(source.bytes, source.size, exchange);
}

glib::ResultCode ReadDcxFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    std::vector<PageRange> pages;
    if (const glib::ResultCode read = ReadDcxTable(source, pages); read != glib::RCOK) return read;
    plugin_support::PictureFacts first;
    // pages[0] exists because ReadDcxTable refuses an empty table.
    if (const glib::ResultCode read =
            ReadPictureFacts(source.bytes + pages[0].begin, pages[0].end - pages[0].begin, first);
        read != glib::RCOK)
        return read;
    facts = first;
    // Only the page count describes the whole file; every other fact comes from the first page,
    // and later pages are not looked at.
    facts.pageCount = static_cast<std::uint32_t>(pages.size());
    return glib::RCOK;
}

glib::ResultCode DecodeDcx(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    std::vector<PageRange> pages;
    if (const glib::ResultCode read = ReadDcxTable(source, pages); read != glib::RCOK) return read;
    // Each success reaches page.Append inside DecodePicture, so pages before a failing one have
    // already been appended when its code is returned.
    for (const PageRange& range : pages)
        if (const glib::ResultCode decoded =
                DecodePicture(source.bytes + range.begin, range.end - range.begin, exchange);
            decoded != glib::RCOK)
            return decoded;
    return glib::RCOK;
}

}  // namespace qpcx
