// SGI image: one to four channels stored plane after plane, bottom row first, plain
// or run-length encoded with a table of row starts and lengths. Samples of two bytes
// give their high byte.
#include <algorithm>
#include <cstring>

#include "foundation/gen_array.h"
#include "plugins/qimg/readers.h"

namespace glib {

// One entry of the run-length tables: where a channel row starts and its length.
struct StrRLE {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

}  // namespace glib

namespace glib::qimg {
namespace {

constexpr std::uint16_t kSgiMagic = 474;
constexpr std::uint64_t kHeaderBytes = 512;
constexpr int kMaxChannels = 4;

struct SgiHeader {
    std::uint8_t storage = 0;
    std::uint8_t bytesPerChannel = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
};

bool ReadHeader(SourceCursor& input, SgiHeader& header) {
    std::uint8_t bytes[kHeaderBytes];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    if (fields.U16BE(0) != kSgiMagic) return false;
    header.storage = fields.U8(2);
    header.bytesPerChannel = fields.U8(3);
    header.width = fields.U16BE(6);
    header.height = fields.U16BE(8);
    header.channels = fields.U16BE(10);
    return true;
}

// The start table, then the length table; false when they do not fit in the file.
bool ReadRleTables(SourceCursor& input, const SgiHeader& header, gen::array<StrRLE>& table) {
    const std::uint64_t entries = static_cast<std::uint64_t>(header.height) * header.channels;
    if (kHeaderBytes + 8 * entries > input.Length()) return false;
    table.resize(static_cast<std::uint32_t>(entries));
    std::uint8_t value[4];
    for (StrRLE& entry : table) {
        if (!input.ReadAll(value, 4)) return false;
        entry.start = plugin_support::LoadU32BE(value);
    }
    for (StrRLE& entry : table) {
        if (!input.ReadAll(value, 4)) return false;
        entry.length = plugin_support::LoadU32BE(value);
    }
    return true;
}

// Runs: a byte with count b & 0x7F (0 ends the row); with b & 0x80 the next count
// bytes are copied, otherwise the next byte is repeated count times.
void DecodeRleRow(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                  std::size_t outSize) {
    std::size_t i = 0;
    std::size_t produced = 0;
    while (i < inSize && produced < outSize) {
        const std::uint8_t b = in[i++];
        const std::size_t count = b & 0x7F;
        if (count == 0) return;
        const std::size_t room = std::min(count, outSize - produced);
        if (b & 0x80) {
            const std::size_t copied = std::min(room, inSize - i);
            std::memcpy(out + produced, in + i, copied);
            i += count;
        } else {
            if (i >= inSize) return;
            std::memset(out + produced, in[i++], room);
        }
        produced += room;
    }
}

// The same runs over 16-bit words: the count word, then samples of two bytes, of which
// the high byte is kept; out takes one byte per sample.
void DecodeRleRow16(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                    std::size_t outSize) {
    std::size_t i = 0;
    std::size_t produced = 0;
    while (i + 2 <= inSize && produced < outSize) {
        const unsigned word = plugin_support::LoadU16BE(in + i);
        i += 2;
        const std::size_t count = word & 0x7F;
        if (count == 0) return;
        const std::size_t room = std::min(count, outSize - produced);
        if (word & 0x80) {
            const std::size_t copied = std::min(room, (inSize - i) / 2);
            for (std::size_t k = 0; k < copied; ++k) out[produced + k] = in[i + 2 * k];
            i += 2 * count;
        } else {
            if (i + 2 > inSize) return;
            std::memset(out + produced, in[i], room);
            i += 2;
        }
        produced += room;
    }
}

class SgiRowReader {
  public:
    SgiRowReader(SourceCursor& input, const SgiHeader& header, const gen::array<StrRLE>& table,
                 std::size_t rowBytes, std::uint8_t* rleBuffer)
        : input_(input), header_(header), table_(table), rowBytes_(rowBytes), rle_(rleBuffer) {}

    // Channel c of file row y into out (rowBytes), one byte a pixel first; zeros where
    // the file has nothing.
    void Read(int y, int c, std::uint8_t* out) {
        std::memset(out, 0, rowBytes_);
        const std::uint64_t index = static_cast<std::uint64_t>(c) * header_.height + y;
        const bool twoBytes = header_.bytesPerChannel == 2;
        if (header_.storage == 0) {
            if (!input_.SeekTo(kHeaderBytes + index * rowBytes_)) return;
            input_.Read(out, rowBytes_);
            if (twoBytes)
                for (int x = 0; x < header_.width; ++x) out[x] = out[2 * x];
            return;
        }
        const StrRLE& entry = table_[static_cast<std::uint32_t>(index)];
        if (!input_.SeekTo(entry.start)) return;
        const std::size_t wanted = std::min<std::size_t>(entry.length, 4 * rowBytes_);
        const std::size_t got = input_.Read(rle_, wanted);
        if (twoBytes)
            DecodeRleRow16(rle_, got, out, static_cast<std::size_t>(header_.width));
        else
            DecodeRleRow(rle_, got, out, rowBytes_);
    }

  private:
    SourceCursor& input_;
    const SgiHeader& header_;
    const gen::array<StrRLE>& table_;
    std::size_t rowBytes_;
    std::uint8_t* rle_;
};

}  // namespace

ResultCode ReadSgiHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    SgiHeader header;
    if (!ReadHeader(input, header)) return BADI;
    DescribePicture(facts, static_cast<std::uint32_t>(header.width),
                    static_cast<std::uint32_t>(header.height),
                    static_cast<std::uint32_t>(header.bytesPerChannel) * header.channels * 8,
                    header.storage != 0);
    return RCOK;
}

ResultCode LoadSgi(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    SgiHeader header;
    if (!ReadHeader(input, header)) return BADI;
    if (header.bytesPerChannel == 0 || header.width == 0 || header.height == 0) return BADI;
    gen::array<StrRLE> table(0, 32);
    if (header.storage != 0 && !ReadRleTables(input, header, table)) return BADI;

    // Only one to four channels make pixels; a two-channel picture shows its first.
    const bool known = header.channels >= 1 && header.channels <= kMaxChannels;
    const int channelsRead = !known ? 0 : header.channels == 2 ? 1 : header.channels;
    const std::size_t rowBytes = static_cast<std::size_t>(header.bytesPerChannel) * header.width;
    // Plain rows are stored one after another; run-length rows may share their runs,
    // two bytes of which give at most 127 bytes. A picture without channels that make
    // pixels needs no data, so the file backs no large page for it.
    const ResultCode backed =
        header.storage == 0
            ? CheckBlockBacked(header.width, header.height, 32,
                               Expanded(rowBytes * channelsRead, header.height), input.Length())
            : CheckBlockBacked(header.width, header.height, 32, channelsRead == 0 ? 0 : rowBytes,
                               Expanded(input.Length(), 64));
    if (backed != RCOK) return backed;
    PixelBlock block(exchange, header.width, header.height, 32);
    if (!block) return OMEM;
    WorkBuffer rows = MakeWorkBuffer(rowBytes * kMaxChannels);
    WorkBuffer rle = MakeWorkBuffer(header.storage != 0 ? 4 * rowBytes : 0);
    if (!rows || !rle) return OMEM;
    SgiRowReader reader(input, header, table, rowBytes, rle.get());
    const std::uint8_t* channel[kMaxChannels];
    for (int c = 0; c < kMaxChannels; ++c) channel[c] = rows.get() + c * rowBytes;

    const int width = header.width;
    LoadProgress progress(exchange, width, header.height, LoadProgress::Numbering::kOneBased);
    for (int r = 0; r < header.height; ++r) {
        if (!progress.BeforeRow(r)) return USRA;
        const int y = header.height - 1 - r;
        for (int c = 0; c < channelsRead; ++c) reader.Read(y, c, rows.get() + c * rowBytes);
        RGB32* out = block.Row32(r);
        if (channelsRead == 1) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t grey = channel[0][x];
                out[x] = RGB32{grey, grey, grey, 255};
            }
        } else if (channelsRead >= 3) {
            const std::uint8_t* alpha = channelsRead == 4 ? channel[3] : nullptr;
            for (int x = 0; x < width; ++x)
                out[x] = RGB32{channel[2][x], channel[1][x], channel[0][x],
                               alpha != nullptr ? alpha[x] : std::uint8_t{255}};
        }
    }
    progress.End();
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
