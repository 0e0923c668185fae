// SUN raster: plain or byte-encoded rows of 1, 4, 8, 24 or 32 bits, with an optional
// colour map of three planes. The RGB type stores plain rows whose colour bytes run
// red, green, blue.
#include <algorithm>
#include <cstring>

#include "plugins/qimg/readers.h"

namespace glib::qimg {
namespace {

constexpr std::uint32_t kSunMagic = 0x59A66A95;
constexpr std::uint32_t kTypeByteEncoded = 2;
constexpr std::uint32_t kTypeRgb = 3;
constexpr std::uint32_t kMapEqualRgb = 1;
constexpr std::uint32_t kMaxMapBytes = 768;

struct SunHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t type = 0;
    std::uint32_t mapType = 0;
    std::uint32_t mapLength = 0;
};

bool ReadHeader(SourceCursor& input, SunHeader& header) {
    std::uint8_t bytes[32];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    if (fields.U32BE(0) != kSunMagic) return false;
    header.width = fields.U32BE(4);
    header.height = fields.U32BE(8);
    header.depth = fields.U32BE(12);
    header.type = fields.U32BE(20);
    header.mapType = fields.U32BE(24);
    header.mapLength = fields.U32BE(28);
    return header.type <= kTypeRgb;
}

// Bytes of one stored row, padded to an even count.
std::uint64_t RowBytes(const SunHeader& header) {
    const std::uint64_t width = header.width;
    std::uint64_t bytes = width;
    if (header.depth == 1) bytes = (width + 7) / 8;
    if (header.depth == 4) bytes = (width + 1) / 2;
    if (header.depth == 24) bytes = 3 * width;
    if (header.depth == 32) bytes = 4 * width;
    return (bytes + 1) & ~std::uint64_t{1};
}

// The palette: the colour map when there is one. Without one a 1-bit picture is
// white with black set bits, as SUN monochrome rasters are meant; other depths get
// the grey ramp.
bool ReadPalette(SourceCursor& input, const SunHeader& header, RGB32* palette) {
    plugin_support::FillGreyPalette(palette, 256);
    if (header.mapType != kMapEqualRgb || header.mapLength == 0) {
        if (header.depth == 1) {
            palette[0] = RGB32{255, 255, 255, 255};
            palette[1] = RGB32{0, 0, 0, 255};
        }
        return input.Skip(header.mapLength);
    }
    std::uint8_t map[kMaxMapBytes];
    const std::uint32_t kept = std::min(header.mapLength, kMaxMapBytes);
    if (!input.ReadAll(map, kept) || !input.Skip(header.mapLength - kept)) return false;
    const std::uint32_t entries = std::min<std::uint32_t>(header.mapLength / 3, 256);
    for (std::uint32_t i = 0; i < entries; ++i)
        palette[i] = RGB32{map[2 * entries + i], map[entries + i], map[i], 255};
    return true;
}

// Byte-encoded data: 0x80 0 is one 0x80, 0x80 n v is n + 1 bytes v, any other byte
// stands for itself. Runs may cross rows, so the decoder keeps an unfinished run.
class ByteEncodedRows {
  public:
    explicit ByteEncodedRows(SourceCursor& input) : input_(input) {}

    // Fills out with the next size bytes; what the data no longer gives is left alone.
    // The number of bytes given.
    std::size_t Decode(std::uint8_t* out, std::size_t size) {
        std::size_t produced = 0;
        while (produced < size) {
            if (runLeft_ > 0) {
                const std::size_t run = std::min(runLeft_, size - produced);
                std::memset(out + produced, runValue_, run);
                produced += run;
                runLeft_ -= run;
                continue;
            }
            const int c = input_.Byte();
            if (c < 0) return produced;
            if (c != 0x80) {
                out[produced++] = static_cast<std::uint8_t>(c);
                continue;
            }
            const int count = input_.Byte();
            if (count < 0) return produced;
            if (count == 0) {
                out[produced++] = 0x80;
                continue;
            }
            const int value = input_.Byte();
            if (value < 0) return produced;
            runValue_ = static_cast<std::uint8_t>(value);
            runLeft_ = static_cast<std::size_t>(count) + 1;
        }
        return produced;
    }

  private:
    SourceCursor& input_;
    std::size_t runLeft_ = 0;
    std::uint8_t runValue_ = 0;
};

// Pixels of 24 and 32 bits are blue, green, red (a fourth byte behind them), or in the
// RGB type a pad byte and then red, green, blue; they are opaque.
void ConvertRow(const std::uint8_t* row, RGB32* out, int width, std::uint32_t depth,
                bool redFirst, const RGB32* palette) {
    switch (depth) {
        case 1:
            for (int x = 0; x < width; ++x) out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                out[x] = palette[(x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4];
            break;
        case 8:
            for (int x = 0; x < width; ++x) out[x] = palette[row[x]];
            break;
        case 24:
            if (redFirst)
                for (int x = 0; x < width; ++x, row += 3) out[x] = RGB32{row[2], row[1], row[0], 255};
            else
                for (int x = 0; x < width; ++x, row += 3) out[x] = RGB32{row[0], row[1], row[2], 255};
            break;
        case 32:
            if (redFirst)
                for (int x = 0; x < width; ++x, row += 4) out[x] = RGB32{row[3], row[2], row[1], 255};
            else
                for (int x = 0; x < width; ++x, row += 4) out[x] = RGB32{row[0], row[1], row[2], 255};
            break;
        default:
            break;  // other depths stay transparent black
    }
}

}  // namespace

ResultCode ReadSunHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    SunHeader header;
    if (!ReadHeader(input, header)) return BADI;
    DescribePicture(facts, header.width, header.height, header.depth, header.type == kTypeByteEncoded);
    return RCOK;
}

ResultCode LoadSun(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    SunHeader header;
    RGB32 palette[256];
    if (!ReadHeader(input, header) || !ReadPalette(input, header, palette)) return BADI;
    if (header.width == 0 || header.height == 0) return BADI;

    const bool encoded = header.type == kTypeByteEncoded;
    // A run of three bytes gives at most 256 bytes.
    const std::uint64_t fillable =
        encoded ? Expanded((input.Remaining() + 2) / 3, 256) : input.Remaining();
    const ResultCode backed = CheckBlockBacked(header.width, header.height, 32,
                                               Expanded(RowBytes(header), header.height), fillable);
    if (backed != RCOK) return backed;

    PixelBlock block(exchange, header.width, header.height, 32);
    if (!block) return OMEM;
    const int width = block.Width();
    const int height = block.Height();
    const std::size_t rowBytes =
        plugin_support::CheckedBufferBytes({RowBytes(header)}).value_or(0);
    if (rowBytes == 0) return OMEM;
    WorkBuffer data = MakeWorkBuffer(rowBytes);
    if (!data) return OMEM;
    ByteEncodedRows decoder(input);

    // Once the encoded data has ended, every further row is the row of zeros: it is
    // converted once and copied.
    const RGB32* zeroRow = nullptr;
    LoadProgress progress(exchange, width, height);
    for (int y = 0; y < height; ++y) {
        if (!progress.BeforeRow(y)) return USRA;
        if (zeroRow != nullptr) {
            std::memcpy(block.Row32(y), zeroRow, static_cast<std::size_t>(width) * sizeof(RGB32));
            continue;
        }
        bool dataEnded = false;
        if (encoded) {
            // Data that ends early leaves zeros, as for the rows after it.
            std::memset(data.get(), 0, rowBytes);
            dataEnded = decoder.Decode(data.get(), rowBytes) == 0 && input.Ended();
        } else if (!input.ReadAll(data.get(), rowBytes)) {
            break;  // the data ended: the remaining rows stay as allocated
        }
        ConvertRow(data.get(), block.Row32(y), width, header.depth, header.type == kTypeRgb,
                   palette);
        if (dataEnded) zeroRow = block.Row32(y);
    }
    progress.End();
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
