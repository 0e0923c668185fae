// X11 bitmap: a C source text of width and height defines and an array of 8- or 16-bit
// values, each row starting on a new value, least significant bit first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "plugins/qimg/readers.h"
#include "plugins/qimg/text_lines.h"

namespace glib::qimg {
namespace {

struct XbmHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool shortValues = false;
};

// Reads lines up to a "#define NAME value" whose name ends in the suffix and is longer
// than minimumName characters; its value, or 0 when the lines run out.
std::uint32_t FindDefine(SourceCursor& input, char* line, const char* suffix, std::size_t minimumName) {
    char name[kLineBytes];
    while (input.Line(line, kLineBytes) != nullptr) {
        unsigned value = 0;
        if (std::sscanf(line, "#define %4095s %u", name, &value) != 2) continue;
        const std::size_t length = std::strlen(name);
        if (length > minimumName && EndsWithIgnoringCase(name, length, suffix)) return value;
    }
    return 0;
}

// Reads lines up to the declaration of the bits array; where its values begin in
// `line`, or null at the end of the data.
const char* FindBitsDeclaration(SourceCursor& input, char* line, bool& shortValues) {
    struct Form {
        const char* format;
        bool shortValues;
    };
    static constexpr Form kForms[] = {{"static short %4095s = {%n", true},
                                      {"static unsigned char %4095s = {%n", false},
                                      {"static char %4095s = {%n", false}};
    char name[kLineBytes];
    while (input.Line(line, kLineBytes) != nullptr) {
        for (const Form& form : kForms) {
            int end = -1;
            if (std::sscanf(line, form.format, name, &end) != 1 || end < 0) continue;
            shortValues = form.shortValues;
            const char* underscore = std::strrchr(name, '_');
            if (strcasecmp(underscore != nullptr ? underscore + 1 : name, "bits[]") == 0)
                return line + end;
            break;
        }
    }
    return nullptr;
}

bool IsHexDigit(char c, unsigned& digit) {
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    return true;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == '}';
}

// Collects the bytes of the values into rows of rowBytes bytes. With 16-bit values
// whose rows end in half a value, that value's high byte is dropped.
class ValueBytes {
  public:
    ValueBytes(std::uint8_t* out, std::size_t rowBytes, std::size_t total, bool shortValues)
        : out_(out), rowBytes_(rowBytes), total_(total), shortValues_(shortValues),
          paddedRows_(shortValues && rowBytes % 2 == 1) {}

    bool Full() const { return stored_ == total_; }

    // Takes the characters of one piece of text; values may run on into the next.
    void Scan(const char* text) {
        for (; *text != 0 && !Full(); ++text) {
            unsigned digit = 0;
            if (IsHexDigit(*text, digit)) {
                value_ = value_ << 4 | digit;
                ++digits_;
            } else if (IsSeparator(*text)) {
                Finish();
            }
        }
    }

    // Ends the current value, if any.
    void Finish() {
        if (digits_ == 0) return;
        Store(static_cast<std::uint8_t>(value_));
        if (shortValues_ && !(paddedRows_ && stored_ % rowBytes_ == 0))
            Store(static_cast<std::uint8_t>(value_ >> 8));
        value_ = 0;
        digits_ = 0;
    }

  private:
    void Store(std::uint8_t byte) {
        if (!Full()) out_[stored_++] = byte;
    }

    std::uint8_t* out_;
    std::size_t rowBytes_;
    std::size_t total_;
    bool shortValues_;
    bool paddedRows_;
    std::size_t stored_ = 0;
    std::uint32_t value_ = 0;
    int digits_ = 0;
};

// The width and height defines; false when a size is 0 or the data ended.
bool ReadSize(SourceCursor& input, char* line, XbmHeader& header) {
    header.width = FindDefine(input, line, "_width", 5);
    header.height = FindDefine(input, line, "_height", 6);
    return header.width != 0 && header.height != 0 && !input.Ended();
}

}  // namespace

ResultCode ReadXbmHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    char line[kLineBytes];
    XbmHeader header;
    if (!ReadSize(input, line, header)) return BADI;
    DescribePicture(facts, header.width, header.height, 1, false);
    return RCOK;
}

ResultCode LoadXbm(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    char line[kLineBytes];
    XbmHeader header;
    if (!ReadSize(input, line, header)) return BADI;
    const char* values = FindBitsDeclaration(input, line, header.shortValues);
    if (values == nullptr) return BADI;

    // Every byte of bits takes at least one character.
    const std::uint64_t rowBytes = (std::uint64_t{header.width} + 7) / 8;
    const ResultCode backed =
        CheckBlockBacked(header.width, header.height, 32, Expanded(rowBytes, header.height),
                         input.Length());
    if (backed != RCOK) return backed;
    PixelBlock block(exchange, header.width, header.height, 32);
    if (!block) return OMEM;
    const int width = block.Width();
    const int height = block.Height();
    const std::size_t total =
        plugin_support::CheckedBufferBytes({rowBytes, std::uint64_t(height)}).value_or(0);
    WorkBuffer bits = MakeWorkBuffer(total);
    if (total == 0 || !bits) return OMEM;
    ValueBytes collected(bits.get(), rowBytes, total, header.shortValues);
    collected.Scan(values);
    while (!collected.Full() && input.Line(line, kLineBytes) != nullptr) collected.Scan(line);
    collected.Finish();

    constexpr RGB32 kBlack{0, 0, 0, 255};
    constexpr RGB32 kWhite{255, 255, 255, 255};
    LoadProgress progress(exchange, width, height);
    for (int y = 0; y < height; ++y) {
        if (!progress.BeforeRow(y)) return USRA;
        const std::uint8_t* row = bits.get() + y * rowBytes;
        RGB32* out = block.Row32(y);
        for (int x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (x & 7)) & 1 ? kBlack : kWhite;
    }
    progress.End();
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
