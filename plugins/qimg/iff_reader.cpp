// IFF pictures: ILBM (bit planes, or 24 planes of true colour) and PBM (a byte per
// pixel), plain or ByteRun1, with a CMAP palette.
#include <algorithm>
#include <cstring>

#include "plugins/qimg/bit_planes.h"
#include "plugins/qimg/readers.h"

namespace glib::qimg {
namespace {

constexpr int kTrueColourPlanes = 24;
constexpr int kMaxPalettePlanes = 8;

bool IsId(const std::uint8_t* bytes, const char* id) { return std::memcmp(bytes, id, 4) == 0; }

struct IffHeader {
    bool found = false;
    bool pbm = false;
    int width = 0;
    int height = 0;
    int planes = 0;
    int compression = 0;
};

bool ReadForm(SourceCursor& input) {
    std::uint8_t bytes[8];
    return input.ReadAll(bytes, sizeof bytes) && IsId(bytes, "FORM");
}

// The form type, the BMHD chunk header and its 20 bytes; false when they are cut short.
bool ReadBitmapHeader(SourceCursor& input, IffHeader& header) {
    input.SeekTo(input.Position() - 8);
    std::uint8_t bytes[32];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    const std::uint32_t chunkBytes = fields.U32BE(8);
    if (chunkBytes < 20) return false;
    header.found = true;
    header.pbm = IsId(bytes, "PBM ");
    header.width = fields.U16BE(12);
    header.height = fields.U16BE(14);
    header.planes = fields.U8(20);
    header.compression = fields.U8(22);
    return input.Skip(chunkBytes - 20u);
}

// Past the rest of a chunk of chunkBytes and its pad byte; false when the data ends.
bool SkipChunk(SourceCursor& input, std::uint32_t chunkBytes, std::uint32_t alreadyRead = 0) {
    return input.Skip(std::uint64_t{chunkBytes} - alreadyRead + (chunkBytes & 1u));
}

// Walks the chunks up to BODY: the bitmap header, the palette (a grey ramp over the
// planes until a CMAP comes) and everything else passed over.
bool ReadChunks(SourceCursor& input, IffHeader& header, RGB32* palette) {
    if (!ReadForm(input)) return false;
    for (;;) {
        std::uint8_t chunk[8];
        if (!input.ReadAll(chunk, sizeof chunk)) return false;
        const std::uint32_t chunkBytes = plugin_support::LoadU32BE(chunk + 4);
        if (IsId(chunk, "ILBM") || IsId(chunk, "PBM ")) {
            if (!ReadBitmapHeader(input, header)) return false;
            if (header.planes <= kMaxPalettePlanes) {
                const int entries = 1 << header.planes;
                const auto step = static_cast<std::uint8_t>(256 / entries);
                std::uint8_t level = 0;
                for (int i = 0; i < entries; ++i, level = static_cast<std::uint8_t>(level + step))
                    palette[i] = RGB32{level, level, level, 255};
            }
            if (input.Ended()) return false;
        } else if (IsId(chunk, "CMAP")) {
            std::uint8_t map[768];
            const std::uint32_t kept = std::min<std::uint32_t>(chunkBytes, sizeof map);
            if (!input.ReadAll(map, kept)) return false;
            for (std::uint32_t k = 0; k < kept / 3; ++k)
                palette[k] = RGB32{map[3 * k + 2], map[3 * k + 1], map[3 * k], 255};
            if (!SkipChunk(input, chunkBytes, kept)) return false;
        } else if (IsId(chunk, "BODY")) {
            return true;
        } else if (!SkipChunk(input, chunkBytes)) {
            return false;
        }
    }
}

// ByteRun1: n >= 0 copies n + 1 bytes, -127 <= n <= -1 repeats the next byte 1 - n
// times, -128 does nothing. Runs may cross rows, so the decoder keeps an unfinished run.
class ByteRun1Rows {
  public:
    explicit ByteRun1Rows(SourceCursor& input) : input_(input) {}

    // Fills out with the next size bytes; what the data no longer gives is left alone.
    void Decode(std::uint8_t* out, std::size_t size) {
        std::size_t produced = 0;
        while (produced < size && !ended_) {
            if (copyLeft_ > 0) {
                const std::size_t kept = std::min(copyLeft_, size - produced);
                const std::size_t got = input_.Read(out + produced, kept);
                produced += got;
                copyLeft_ -= got;
                if (got < kept) ended_ = true;
                continue;
            }
            if (repeatLeft_ > 0) {
                const std::size_t count = std::min(repeatLeft_, size - produced);
                std::memset(out + produced, repeatValue_, count);
                produced += count;
                repeatLeft_ -= count;
                continue;
            }
            const int c = input_.Byte();
            if (c < 0) {
                ended_ = true;
                return;
            }
            const auto control = static_cast<std::int8_t>(c);
            if (control == -128) continue;
            if (control >= 0) {
                copyLeft_ = static_cast<std::size_t>(control) + 1;
                continue;
            }
            const int value = input_.Byte();
            if (value < 0) {
                ended_ = true;
                return;
            }
            repeatValue_ = static_cast<std::uint8_t>(value);
            repeatLeft_ = static_cast<std::size_t>(1 - control);
        }
    }

  private:
    SourceCursor& input_;
    std::size_t copyLeft_ = 0;
    std::size_t repeatLeft_ = 0;
    std::uint8_t repeatValue_ = 0;
    bool ended_ = false;
};

void ConvertIlbmRow(const std::uint8_t* row, std::size_t planeBytes, int planes, int width,
                    const RGB32* palette, std::uint32_t* values, RGB32* out) {
    CombinePlanes(row, planeBytes, planes, width, values);
    if (planes == kTrueColourPlanes) {
        for (int x = 0; x < width; ++x)
            out[x] = RGB32{static_cast<std::uint8_t>(values[x] >> 16),
                           static_cast<std::uint8_t>(values[x] >> 8),
                           static_cast<std::uint8_t>(values[x]), 255};
    } else {
        for (int x = 0; x < width; ++x) out[x] = palette[values[x]];
    }
}

}  // namespace

ResultCode ReadIffHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    if (!ReadForm(input)) return BADI;
    IffHeader header;
    std::uint8_t chunk[8];
    while (input.ReadAll(chunk, sizeof chunk)) {
        if (IsId(chunk, "ILBM") || IsId(chunk, "PBM ")) {
            if (!ReadBitmapHeader(input, header)) return BADI;
            DescribePicture(facts, static_cast<std::uint32_t>(header.width),
                            static_cast<std::uint32_t>(header.height),
                            static_cast<std::uint32_t>(header.planes), header.compression != 0);
            return RCOK;
        }
        if (!SkipChunk(input, plugin_support::LoadU32BE(chunk + 4))) return BADI;
    }
    return BADI;
}

ResultCode LoadIff(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    IffHeader header;
    RGB32 palette[256] = {};
    if (!ReadChunks(input, header, palette) || !header.found) return BADI;
    if (header.width == 0 || header.height == 0) return BADI;
    // Palette pictures have at most 8 planes; 24 planes are true colour.
    if (!header.pbm && header.planes > kMaxPalettePlanes && header.planes != kTrueColourPlanes)
        return NSUP;

    const int width = header.width;
    const int height = header.height;
    const std::size_t planeBytes = (static_cast<std::size_t>(width) + 15) / 16 * 2;
    const std::size_t rowBytes =
        header.pbm ? static_cast<std::size_t>(width) : planeBytes * header.planes;
    const bool compressed = header.compression != 0;
    // Two bytes of a run give at most 128 bytes.
    const std::uint64_t fillable =
        compressed ? Expanded(input.Remaining(), 64) : input.Remaining();
    const ResultCode backed =
        CheckBlockBacked(width, height, 32, Expanded(rowBytes, height), fillable);
    if (backed != RCOK) return backed;

    PixelBlock block(exchange, width, height, 32);
    if (!block) return OMEM;
    WorkBuffer body = MakeWorkBuffer(rowBytes);
    WorkBuffer values = MakeWorkBuffer(4 * static_cast<std::size_t>(width));
    if (!body || !values) return OMEM;
    auto* pixelValues = reinterpret_cast<std::uint32_t*>(values.get());
    ByteRun1Rows decoder(input);

    ResultCode result = RCOK;
    {
        LoadProgress progress(exchange, width, height);
        for (int y = 0; y < height; ++y) {
            if (!progress.BeforeRow(y)) {
                result = USRA;  // the rows done so far still make the page
                break;
            }
            const std::uint8_t* row = body.get();
            if (compressed) {
                // Data that ends early leaves zeros, as for the rows after it.
                std::memset(body.get(), 0, rowBytes);
                decoder.Decode(body.get(), rowBytes);
            } else if (!input.ReadAll(body.get(), rowBytes)) {
                break;  // the data ended: the remaining rows stay transparent black
            }
            RGB32* out = block.Row32(y);
            if (header.pbm) {
                for (int x = 0; x < width; ++x) out[x] = palette[row[x]];
            } else {
                ConvertIlbmRow(row, planeBytes, header.planes, width, palette, pixelValues, out);
            }
        }
    }
    DeliverPage(exchange, block);
    return result;
}

}  // namespace glib::qimg
