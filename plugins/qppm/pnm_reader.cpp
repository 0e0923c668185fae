// The PNM header (magic, width, height and maximum, with comments between them), the
// PAM header's facts in the same terms, and the plain and raw samples.
#include "plugins/qppm/pnm_reader.h"

#include <cstring>
#include <optional>
#include <vector>

#include "pixels/progress.h"
#include "plugins/qppm/pam_header.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/pending_page.h"

namespace qppm {
namespace {

enum class Kind { kBitmap, kGreymap, kPixmap };

struct PnmHeader {
    Kind kind = Kind::kBitmap;
    bool plain = false;
    bool pam = false;    // raw samples of a PAM file: a bitmap's sample 1 is white, one a byte
    bool alpha = false;  // PAM: an alpha sample follows the colour samples
    int width = 0;
    int height = 0;
    int maximum = 1;
    std::size_t dataOffset = 0;

    int Channels() const { return (kind == Kind::kPixmap ? 3 : 1) + (alpha ? 1 : 0); }
    int PageBits() const {
        if (alpha) return 32;
        return kind == Kind::kBitmap ? 1 : kind == Kind::kGreymap ? 8 : 24;
    }
    // Raw bitmaps of PBM pack eight pixels in a byte.
    bool PackedBits() const { return kind == Kind::kBitmap && !plain && !pam; }
};

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Reads the text of a PNM file: numbers separated by white space and comments.
class TextCursor {
  public:
    TextCursor(const std::uint8_t* bytes, std::size_t size, std::size_t at)
        : bytes_(bytes), size_(size), at_(at) {}

    void SkipSpaceAndComments() {
        while (at_ < size_) {
            if (bytes_[at_] == '#') {
                while (at_ < size_ && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
            } else if (IsSpace(bytes_[at_])) {
                ++at_;
            } else {
                return;
            }
        }
    }

    // A decimal number up to `limit`; false when there is none or it is larger.
    bool Number(int limit, int& value) {
        SkipSpaceAndComments();
        if (at_ >= size_ || !IsDigit(bytes_[at_])) return false;
        std::int64_t number = 0;
        while (at_ < size_ && IsDigit(bytes_[at_])) {
            number = number * 10 + (bytes_[at_++] - '0');
            if (number > limit) return false;
        }
        value = static_cast<int>(number);
        return true;
    }

    // One bit of a plain bitmap: the digits may stand without space between them.
    bool Bit(int& value) {
        SkipSpaceAndComments();
        if (at_ >= size_ || (bytes_[at_] != '0' && bytes_[at_] != '1')) return false;
        value = bytes_[at_++] - '0';
        return true;
    }

    std::size_t At() const { return at_; }
    void Step() { ++at_; }
    bool AtSpace() const { return at_ < size_ && IsSpace(bytes_[at_]); }

  private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_;
};

glib::ResultCode ReadPam(const plugin_support::SourceBytes& source, PnmHeader& header) {
    PamHeader pam;
    if (const glib::ResultCode read = ReadPamHeader(source, pam); read != glib::RCOK) return read;
    const bool bilevel = pam.tupleType == TupleType::kBlackAndWhite;
    header.kind = pam.IsColour() ? Kind::kPixmap : bilevel ? Kind::kBitmap : Kind::kGreymap;
    header.pam = true;
    header.alpha = pam.HasAlpha();
    header.width = pam.width;
    header.height = pam.height;
    header.maximum = pam.maximum;
    header.dataOffset = pam.dataOffset;
    return glib::RCOK;
}

glib::ResultCode ReadHeader(const plugin_support::SourceBytes& source, PnmHeader& header) {
    if (source.size >= 2 && source.bytes[0] == 'P' && source.bytes[1] == '7') return ReadPam(source, header);
    if (source.size < 3 || source.bytes[0] != 'P' || source.bytes[1] < '1' || source.bytes[1] > '6')
        return glib::BADI;
    const int magic = source.bytes[1] - '0';
    header.plain = magic <= 3;
    header.kind = static_cast<Kind>((magic - 1) % 3);
    TextCursor cursor(source.bytes, source.size, 2);
    if (!cursor.Number(INT32_MAX, header.width) || !cursor.Number(INT32_MAX, header.height) ||
        header.width == 0 || header.height == 0)
        return glib::BADI;
    if (header.kind != Kind::kBitmap &&
        (!cursor.Number(65535, header.maximum) || header.maximum == 0))
        return glib::BADI;
    // One white-space byte ends the header; raw samples follow it directly.
    if (!cursor.AtSpace()) return glib::BADI;
    cursor.Step();
    header.dataOffset = cursor.At();
    return glib::RCOK;
}

// Scales samples of 0..maximum to 0..255, rounding; a larger sample is bad data.
class SampleScale {
  public:
    explicit SampleScale(int maximum) : maximum_(maximum) {}
    bool Scale(int sample, std::uint8_t& out) const {
        if (sample > maximum_) return false;
        out = static_cast<std::uint8_t>((sample * 255 + maximum_ / 2) / maximum_);
        return true;
    }

  private:
    int maximum_;
};

// Plain samples: decimal numbers, or for bitmaps single digits.
glib::ResultCode DecodePlain(const plugin_support::SourceBytes& source, const PnmHeader& header,
                             plugin_support::PendingPage& page, glib::RowProgress& progress) {
    TextCursor cursor(source.bytes, source.size, header.dataOffset);
    const SampleScale scale(header.maximum);
    const int samplesPerRow = header.width * header.Channels();
    for (int y = 0; y < header.height; ++y) {
        if (!progress.BeforeRow(y)) return glib::USRA;
        std::uint8_t* row = page.Row(y);
        for (int i = 0; i < samplesPerRow; ++i) {
            int sample = 0;
            if (header.kind == Kind::kBitmap) {
                if (!cursor.Bit(sample)) return glib::BADI;
                row[i >> 3] = static_cast<std::uint8_t>(row[i >> 3] | sample << (7 - (i & 7)));
                continue;
            }
            std::uint8_t value;
            if (!cursor.Number(65535, sample) || !scale.Scale(sample, value)) return glib::BADI;
            // Pixmap samples come R, G, B; the page stores B, G, R.
            row[header.kind == Kind::kPixmap ? i + 2 - 2 * (i % 3) : i] = value;
        }
    }
    return glib::RCOK;
}

// A row of samples scaled to bytes, in the file's order, onto a page row of the header's
// depth: 1 bit a PAM bitmap pixel (its samples are 0 or 255 once scaled), grey bytes,
// B, G, R, or B, G, R, A with grey repeated in the three colours.
void ScaledRowToPage(const std::uint8_t* scaled, const PnmHeader& header, std::uint8_t* row) {
    const int width = header.width;
    switch (header.PageBits()) {
        case 1:
            for (int x = 0; x < width; ++x)
                if (scaled[x] != 0) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | 0x80 >> (x & 7));
            break;
        case 8: std::memcpy(row, scaled, static_cast<std::size_t>(width)); break;
        case 24:
            for (int x = 0; x < width; ++x) {
                row[3 * x] = scaled[3 * x + 2];
                row[3 * x + 1] = scaled[3 * x + 1];
                row[3 * x + 2] = scaled[3 * x];
            }
            break;
        default:
            if (header.kind == Kind::kPixmap) {
                for (int x = 0; x < width; ++x) {
                    row[4 * x] = scaled[4 * x + 2];
                    row[4 * x + 1] = scaled[4 * x + 1];
                    row[4 * x + 2] = scaled[4 * x];
                    row[4 * x + 3] = scaled[4 * x + 3];
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = scaled[2 * x];
                    row[4 * x + 3] = scaled[2 * x + 1];
                }
            }
            break;
    }
}

// Raw samples: packed bits for PBM bitmaps, else one byte per sample (two, most
// significant first, above a maximum of 255).
glib::ResultCode DecodeRaw(const plugin_support::SourceBytes& source, const PnmHeader& header,
                           plugin_support::PendingPage& page, glib::RowProgress& progress) {
    const std::uint8_t* data = source.bytes + header.dataOffset;
    const int bytesPerSample = header.maximum > 255 ? 2 : 1;
    const std::size_t samplesPerRow = static_cast<std::size_t>(header.width) * header.Channels();
    const std::size_t fileRowBytes = header.PackedBits() ? (static_cast<std::size_t>(header.width) + 7) / 8
                                                         : samplesPerRow * bytesPerSample;
    const bool copied = header.PackedBits() || (header.maximum == 255 && header.PageBits() == 8);
    const SampleScale scale(header.maximum);
    std::vector<std::uint8_t> scaled(copied ? 0 : samplesPerRow);
    for (int y = 0; y < header.height; ++y) {
        if (!progress.BeforeRow(y)) return glib::USRA;
        const std::uint8_t* in = data + fileRowBytes * static_cast<std::size_t>(y);
        std::uint8_t* row = page.Row(y);
        if (copied) {
            std::memcpy(row, in, fileRowBytes);
            continue;
        }
        for (std::size_t i = 0; i < samplesPerRow; ++i) {
            const int sample = bytesPerSample == 2 ? in[2 * i] << 8 | in[2 * i + 1] : in[i];
            if (!scale.Scale(sample, scaled[i])) return glib::BADI;
        }
        ScaledRowToPage(scaled.data(), header, row);
    }
    return glib::RCOK;
}

// The least number of bytes the samples can take, to refuse a short file before
// anything is allocated: raw samples exactly, plain ones at least a digit each.
std::optional<std::size_t> LeastDataBytes(const PnmHeader& header) {
    if (header.PackedBits())
        return plugin_support::CheckedProduct({(static_cast<std::uint64_t>(header.width) + 7) / 8,
                                               static_cast<std::uint64_t>(header.height)});
    const std::uint64_t bytesPerSample = header.plain ? 1 : header.maximum > 255 ? 2 : 1;
    return plugin_support::CheckedProduct({static_cast<std::uint64_t>(header.width),
                                           static_cast<std::uint64_t>(header.height),
                                           static_cast<std::uint64_t>(header.Channels()), bytesPerSample});
}

}  // namespace

glib::ResultCode ReadPnmFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    PnmHeader header;
    if (const glib::ResultCode read = ReadHeader(source, header); read != glib::RCOK) return read;
    facts.width = static_cast<std::uint32_t>(header.width);
    facts.height = static_cast<std::uint32_t>(header.height);
    facts.bitsPerPixel = static_cast<std::uint32_t>(header.PageBits());
    return glib::RCOK;
}

glib::ResultCode DecodePnm(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    PnmHeader header;
    if (const glib::ResultCode read = ReadHeader(source, header); read != glib::RCOK) return read;
    const std::optional<std::size_t> least = LeastDataBytes(header);
    if (!least || *least > source.size - header.dataOffset) return glib::BADI;
    plugin_support::PendingPage page(exchange);
    if (const glib::ResultCode allocated = page.Allocate(header.width, header.height, header.PageBits());
        allocated != glib::RCOK)
        return allocated;
    glib::RowProgress progress(exchange.progress, exchange.progressData, "loading...", header.width,
                               header.height, glib::RowProgress::Numbering::kZeroBased);
    const glib::ResultCode decoded = header.plain ? DecodePlain(source, header, page, progress)
                                                  : DecodeRaw(source, header, page, progress);
    if (decoded != glib::RCOK) return decoded;
    progress.End();
    glib::RGB32 palette[256];
    const glib::RGB32 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    if (header.kind == Kind::kBitmap) {
        // A PBM's 1 is black, a PAM's white.
        palette[0] = header.pam ? black : white;
        palette[1] = header.pam ? white : black;
    } else {
        plugin_support::FillGreyPalette(palette, 256);
    }
    page.Append(palette, 72.0, 72.0);
    return glib::RCOK;
}

}  // namespace qppm
