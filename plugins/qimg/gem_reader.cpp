// GEM IMG: lines of 1, 4 or 8 bit planes in pattern, literal and solid packets, with
// vertical replication of lines.
#include <algorithm>
#include <cstring>

#include "plugins/qimg/bit_planes.h"
#include "plugins/qimg/readers.h"

namespace glib::qimg {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The 16 colours of four-plane pictures, as 32-bit pixel values.
constexpr std::uint32_t kSixteenColours[16] = {
    0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF,
    0xFF00FFFF, 0xFFAAAAAA, 0xFF555555, 0xFFAA0000, 0xFF00AA00, 0xFFAAAA00,
    0xFF0000AA, 0xFFAA00AA, 0xFF00AAAA, 0xFF000000,
};

RGB32 PixelOf(std::uint32_t value) {
    return RGB32{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

struct GemHeader {
    std::uint16_t headerWords = 0;
    std::uint16_t planes = 0;
    std::uint16_t patternLength = 0;
    int width = 0;
    int height = 0;
};

bool ReadHeader(SourceCursor& input, GemHeader& header) {
    std::uint8_t bytes[16];
    if (!input.ReadAll(bytes, sizeof bytes)) return false;
    plugin_support::ByteReader fields(bytes, sizeof bytes);
    if (fields.U16BE(0) != 1) return false;
    header.headerWords = fields.U16BE(2);
    header.planes = fields.U16BE(4);
    header.patternLength = fields.U16BE(6);
    header.width = fields.U16BE(12);
    header.height = fields.U16BE(14);
    return true;
}

// Decodes the packets of one line into line[0, lineBytes); bytes past the line are
// dropped. Returns the line's replication count (1 unless a replication packet came),
// and sets `ended` when the data ran out.
class LineDecoder {
  public:
    LineDecoder(SourceCursor& input, std::size_t lineBytes, std::uint16_t patternLength,
                std::uint8_t* line, std::uint8_t* pattern)
        : input_(input), lineBytes_(lineBytes), patternLength_(patternLength), line_(line),
          pattern_(pattern) {}

    int Decode(bool& ended) {
        int replication = 1;
        produced_ = 0;
        std::memset(line_, 0, lineBytes_);
        while (produced_ < lineBytes_) {
            const int b = input_.Byte();
            if (b < 0) break;
            if (b == 0x00) {
                const int count = input_.Byte();
                if (count < 0) break;
                if (count == 0) {
                    const int marker = input_.Byte();
                    if (marker < 0) break;
                    if (marker == 0xFF) {
                        const int lines = input_.Byte();
                        if (lines < 0) break;
                        replication = lines;
                        continue;
                    }
                    // A pattern run of no repetitions: its pattern bytes are passed over,
                    // the one just read being the first.
                    if (patternLength_ > 1) input_.Skip(patternLength_ - 1u);
                    continue;
                }
                if (!input_.ReadAll(pattern_, patternLength_)) break;
                for (int i = 0; i < count && produced_ < lineBytes_; ++i) Append(pattern_, patternLength_);
            } else if (b == 0x80) {
                const int count = input_.Byte();
                if (count < 0) break;
                std::uint8_t literal[255];
                const std::size_t got = input_.Read(literal, static_cast<std::size_t>(count));
                Append(literal, got);
                if (got < static_cast<std::size_t>(count)) break;
            } else {
                const std::size_t count = std::min<std::size_t>(b & 0x7F, lineBytes_ - produced_);
                std::memset(line_ + produced_, (b & 0x80) ? 0xFF : 0x00, count);
                produced_ += count;
            }
        }
        ended = input_.Ended();
        return replication;
    }

    std::size_t Produced() const { return produced_; }

  private:
    void Append(const std::uint8_t* bytes, std::size_t count) {
        const std::size_t kept = std::min(count, lineBytes_ - produced_);
        std::memcpy(line_ + produced_, bytes, kept);
        produced_ += kept;
    }

    SourceCursor& input_;
    std::size_t lineBytes_;
    std::uint16_t patternLength_;
    std::uint8_t* line_;
    std::uint8_t* pattern_;
    std::size_t produced_ = 0;
};

// 8-plane pictures: grey 255 - (the value's bits in reverse order).
std::uint8_t EightPlaneGrey(unsigned value) {
    unsigned reversed = 0;
    for (int bit = 0; bit < 8; ++bit) reversed |= ((value >> bit) & 1u) << (7 - bit);
    return static_cast<std::uint8_t>(255 - reversed);
}

}  // namespace

ResultCode ReadGemHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    GemHeader header;
    if (!ReadHeader(input, header)) return BADI;
    DescribePicture(facts, static_cast<std::uint32_t>(header.width),
                    static_cast<std::uint32_t>(header.height), header.planes, true);
    return RCOK;
}

ResultCode LoadGem(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    GemHeader header;
    if (!ReadHeader(input, header)) return BADI;
    // The data starts behind the header, whatever length it gives itself; a header
    // longer than the file leaves no data, and the rows stay as allocated.
    const bool dataFollows = input.SeekTo(2u * header.headerWords);
    if (header.planes != 1 && header.planes != 4 && header.planes != 8) return NSUP;
    if (header.width == 0 || header.height == 0) return BADI;

    const int width = header.width;
    const std::size_t planeBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::size_t lineBytes = planeBytes * header.planes;
    // A pattern packet gives at most 85 bytes a byte, and a line is used at most 255
    // times; a line kept for the rest of the picture counts once.
    const ResultCode backed =
        CheckBlockBacked(width, header.height, 32, Expanded(lineBytes, header.height),
                         Expanded(input.Remaining(), 85 * 255));
    if (backed != RCOK) return backed;
    PixelBlock block(exchange, width, header.height, 32);
    if (!block) return OMEM;
    WorkBuffer line = MakeWorkBuffer(lineBytes);
    WorkBuffer values = MakeWorkBuffer(4 * static_cast<std::size_t>(width));
    WorkBuffer pattern = MakeWorkBuffer(header.patternLength);
    if (!line || !values || !pattern) return OMEM;

    RGB32 colours[256];
    if (header.planes == 4)
        for (int v = 0; v < 16; ++v) colours[v] = PixelOf(kSixteenColours[v]);
    if (header.planes == 8)
        for (unsigned v = 0; v < 256; ++v) {
            const std::uint8_t grey = EightPlaneGrey(v);
            colours[v] = RGB32{grey, grey, grey, 255};
        }
    const RGB32 black = PixelOf(kBlack);
    const RGB32 white = PixelOf(kWhite);

    auto* pixelValues = reinterpret_cast<std::uint32_t*>(values.get());
    LineDecoder decoder(input, lineBytes, header.patternLength, line.get(), pattern.get());
    int uses = 0;
    bool ended = !dataFollows;
    for (int y = 0; y < header.height && !ended; ++y) {
        if (uses == 0) {
            uses = decoder.Decode(ended);
            if (ended && decoder.Produced() == 0) break;
            if (uses == 0) uses = header.height;  // the line fills the rest of the picture
            if (header.planes > 1)
                CombinePlanes(line.get(), planeBytes, header.planes, width, pixelValues);
        }
        --uses;
        RGB32* out = block.Row32(y);
        if (header.planes == 1) {
            for (int x = 0; x < width; ++x)
                out[x] = (line[x >> 3] >> (7 - (x & 7))) & 1 ? black : white;
        } else {
            for (int x = 0; x < width; ++x) out[x] = colours[pixelValues[x]];
        }
    }
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
