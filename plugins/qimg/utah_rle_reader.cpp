// Utah RLE: channel rows drawn by an opcode stream from the bottom line up, with
// optional background, colour maps, comments and an alpha channel.
#include <algorithm>
#include <cstring>

#include "plugins/qimg/readers.h"

namespace glib::qimg {
namespace {

constexpr std::uint16_t kRleMagic = 0xCC52;
constexpr std::uint8_t kFlagClearFirst = 0x01;
constexpr std::uint8_t kFlagNoBackground = 0x02;
constexpr std::uint8_t kFlagAlpha = 0x04;
constexpr std::uint8_t kFlagComment = 0x08;

enum Opcode {
    kSkipLines = 1,
    kSetChannel = 2,
    kSkipPixels = 3,
    kByteData = 5,
    kRunData = 6,
    kEndOfImage = 7,
};

struct RleHeader {
    int width = 0;
    int height = 0;
    std::uint8_t flags = 0;
    int colourChannels = 0;
    int bitsPerChannel = 0;
    int mapCount = 0;
    int mapLengthLog2 = 0;
};

bool ReadHeader(SourceCursor& input, RleHeader& header) {
    std::uint8_t bytes[15];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    if (fields.U16LE(0) != kRleMagic) return false;
    header.width = fields.U16LE(6);
    header.height = fields.U16LE(8);
    header.flags = fields.U8(10);
    header.colourChannels = fields.U8(11);
    header.bitsPerChannel = fields.U8(12);
    header.mapCount = fields.U8(13);
    header.mapLengthLog2 = fields.U8(14);
    return true;
}

bool HeaderValid(const RleHeader& header) {
    return header.colourChannels != 0 && header.colourChannels != 2 &&
           header.bitsPerChannel == 8 && header.height != 0;
}

// Background (or its filler), colour maps and comment, up to the opcode stream. The
// palette comes from three or more maps, else it is the grey ramp. False when any
// of it lies beyond the data.
bool ReadPreamble(SourceCursor& input, const RleHeader& header, std::uint8_t* background,
                  RGB32* palette) {
    if (header.flags & kFlagNoBackground) {
        if (!input.Skip(1)) return false;
    } else {
        if (!input.ReadAll(background, static_cast<std::size_t>(header.colourChannels))) return false;
        if (header.colourChannels % 2 == 0 && !input.Skip(1)) return false;
    }

    plugin_support::FillGreyPalette(palette, 256);
    if (header.mapCount > 0) {
        // Each map must fit in what is left of the file.
        if (header.mapLengthLog2 >= 31) return false;
        const std::uint64_t mapLength = std::uint64_t{1} << header.mapLengthLog2;
        if (2 * mapLength * header.mapCount > input.Length() - input.Position()) return false;
        const std::uint64_t kept = std::min<std::uint64_t>(mapLength, 256);
        std::uint8_t maps[3][256] = {};
        std::uint8_t value[2];
        for (int m = 0; m < header.mapCount; ++m) {
            for (std::uint64_t i = 0; i < kept; ++i) {
                if (!input.ReadAll(value, 2)) return false;
                if (m < 3) maps[m][i] = value[1];  // the high byte of the 16-bit entry
            }
            if (!input.Skip(2 * (mapLength - kept))) return false;
        }
        if (header.mapCount >= 3)
            for (std::uint64_t i = 0; i < kept; ++i)
                palette[i] = RGB32{maps[2][i], maps[1][i], maps[0][i], 255};
    }

    if (header.flags & kFlagComment) {
        std::uint8_t length[2];
        if (!input.ReadAll(length, 2)) return false;
        const std::uint16_t commentBytes = plugin_support::LoadU16LE(length);
        // A comment of odd length is followed by a pad byte, keeping opcodes on words.
        if (!input.Skip(commentBytes + (commentBytes & 1u))) return false;
    }
    return true;
}

// The work block: channels bytes per pixel, rows packed, top row first.
class ChannelRows {
  public:
    ChannelRows(std::uint8_t* bytes, int width, int height, int channels)
        : bytes_(bytes), width_(width), height_(height), channels_(channels) {}

    // Stores the values into channel c of pixels x, x + 1, ... of line (0 = bottom);
    // whatever falls outside the picture is dropped.
    void Store(std::int64_t line, std::int64_t x, int c, const std::uint8_t* values,
               std::size_t count, bool repeat) {
        if (line < 0 || line >= height_ || x >= width_ || c < 0 || c >= channels_) return;
        const std::size_t stored = std::min<std::size_t>(count, static_cast<std::size_t>(width_ - x));
        std::uint8_t* out = bytes_ + (static_cast<std::size_t>(height_ - 1 - line) * width_ + x) *
                                         channels_ + c;
        for (std::size_t i = 0; i < stored; ++i, out += channels_) *out = values[repeat ? 0 : i];
    }

  private:
    std::uint8_t* bytes_;
    int width_;
    int height_;
    int channels_;
};

void DecodeOpcodes(SourceCursor& input, ChannelRows& rows, int channels) {
    std::int64_t line = 0;
    std::int64_t x = 0;
    int channel = 0;
    std::uint8_t data[65536];
    for (;;) {
        const int e = input.Byte();
        if (e < 0) return;
        const int opcode = e & 0x3F;
        if (opcode == kEndOfImage) return;
        int operand = input.Byte();
        if (operand < 0) return;
        if (e & 0x40) {
            std::uint8_t word[2];
            if (!input.ReadAll(word, 2)) return;
            operand = plugin_support::LoadU16LE(word);
        }
        switch (opcode) {
            case kSkipLines:
                line += operand;
                x = 0;
                break;
            case kSetChannel:
                // 255 is the alpha channel, the last; other numbers past the last
                // channel address nothing.
                channel = operand == 255 ? channels - 1 : operand;
                x = 0;
                break;
            case kSkipPixels:
                x += operand;
                break;
            case kByteData: {
                const std::size_t count = static_cast<std::size_t>(operand) + 1;
                const std::size_t got = input.Read(data, count);
                rows.Store(line, x, channel, data, got, false);
                if (got < count) return;
                if (count & 1) input.Skip(1);
                x += static_cast<std::int64_t>(count);
                break;
            }
            case kRunData: {
                const std::size_t count = static_cast<std::size_t>(operand) + 1;
                std::uint8_t value[2];
                if (!input.ReadAll(value, 2)) return;
                rows.Store(line, x, channel, value, count, true);
                x += static_cast<std::int64_t>(count);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace

ResultCode ReadUtahRleHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    RleHeader header;
    if (!ReadHeader(input, header)) return BADI;
    const bool alpha = (header.flags & kFlagAlpha) != 0;
    DescribePicture(facts, static_cast<std::uint32_t>(header.width),
                    static_cast<std::uint32_t>(header.height),
                    static_cast<std::uint32_t>(header.bitsPerChannel) *
                        static_cast<std::uint32_t>(header.colourChannels + (alpha ? 1 : 0)),
                    true);
    return RCOK;
}

ResultCode LoadUtahRle(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    RleHeader header;
    std::uint8_t background[256] = {};
    RGB32 palette[256];
    if (!ReadHeader(input, header) || !HeaderValid(header) || header.width == 0 ||
        !ReadPreamble(input, header, background, palette))
        return BADI;

    const bool alpha = (header.flags & kFlagAlpha) != 0;
    const int channels = header.colourChannels + (alpha ? 1 : 0);
    const int width = header.width;
    const int height = header.height;
    // A run opcode of six bytes fills at most 65536 pixels of one channel; skipped and
    // cleared pixels take no data. Both the channel rows and the pixels must be backed.
    const std::uint64_t needed = Expanded(Expanded(width, height), channels);
    const std::uint64_t fillable = Expanded(input.Remaining(), 65536 / 6);
    for (const ResultCode backed :
         {CheckBlockBacked(std::uint64_t{1} * width * channels, height, 8, needed, fillable),
          CheckBlockBacked(width, height, 32, needed, fillable)})
        if (backed != RCOK) return backed;
    PixelBlock work(exchange, static_cast<std::uint64_t>(width) * channels, height, 8);
    if (!work) return OMEM;
    std::uint8_t* bytes = work.Row(0);
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    if ((header.flags & kFlagClearFirst) && !(header.flags & kFlagNoBackground)) {
        // Colour channels take the background; the alpha channel, when there is one, 0.
        for (std::size_t p = 0; p < pixelCount; ++p)
            std::memcpy(bytes + p * channels, background,
                        static_cast<std::size_t>(header.colourChannels));
    }
    ChannelRows rows(bytes, width, height, channels);
    DecodeOpcodes(input, rows, channels);

    PixelBlock block(exchange, width, height, 32);
    if (!block) return OMEM;
    LoadProgress progress(exchange, width, height, LoadProgress::Numbering::kOneBased);
    const int alphaChannel = channels - 1;
    for (int y = 0; y < height; ++y) {
        if (!progress.BeforeRow(y)) return USRA;
        const std::uint8_t* in = bytes + static_cast<std::size_t>(y) * width * channels;
        RGB32* out = block.Row32(y);
        if (header.colourChannels < 3) {
            for (int x = 0; x < width; ++x, in += channels) {
                out[x] = palette[in[0]];
                out[x].a = alpha ? in[alphaChannel] : 255;
            }
        } else {
            for (int x = 0; x < width; ++x, in += channels)
                out[x] = RGB32{in[2], in[1], in[0], alpha ? in[alphaChannel] : std::uint8_t{255}};
        }
    }
    progress.End();
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
