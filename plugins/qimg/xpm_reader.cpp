// X11 pixmap: a C source text of quoted lines giving the size, one colour per line
// under a code of one or more characters, then one line of codes per pixel row.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "plugins/qimg/readers.h"
#include "plugins/qimg/text_lines.h"

namespace glib::qimg {
namespace {

// Codes of up to eight characters are kept as a 64-bit number.
constexpr unsigned kMaxCharsPerPixel = 8;
constexpr std::size_t kCodeCount = 65536;

struct XpmHeader {
    unsigned width = 0;
    unsigned height = 0;
    unsigned colours = 0;
    unsigned charsPerPixel = 0;
};

bool ReadHeader(SourceCursor& input, char* line, XpmHeader& header) {
    if (input.Line(line, kLineBytes) == nullptr || std::strstr(line, "/* XPM */") == nullptr)
        return false;
    const char* text = NextQuotedLine(input, line, kLineBytes);
    if (text == nullptr || std::sscanf(text, "%u %u %u %u", &header.width, &header.height,
                                       &header.colours, &header.charsPerPixel) != 4)
        return false;
    return header.width != 0 && header.height != 0 && header.colours != 0;
}

// The code at text, which moves on; characters behind the end of the line count as 0.
// One character is taken sign-extended to 16 bits, two or more as bytes from the
// highest down.
std::uint64_t NextCode(const char*& text, unsigned charsPerPixel) {
    const char first = *text;
    if (first != 0) ++text;
    if (charsPerPixel < 2) return static_cast<std::uint16_t>(static_cast<signed char>(first));
    std::uint64_t code = static_cast<std::uint8_t>(first);
    for (unsigned i = 1; i < charsPerPixel; ++i) {
        const char next = *text;
        if (next != 0) ++text;
        code = code << 8 | static_cast<std::uint8_t>(next);
    }
    return code;
}

// Colours by pixel code: codes of one or two characters index a table of every code,
// longer ones are looked up in a list sorted by code. A later colour line of the same
// code wins; a code that no colour line gives takes the first line's colour.
class CodeColours {
  public:
    // False when the table or list cannot be had.
    bool Prepare(unsigned charsPerPixel, unsigned colours) {
        if (charsPerPixel <= 2) {
            table_.reset(new (std::nothrow) RGB32[kCodeCount]);
            return table_ != nullptr;
        }
        list_.reset(new (std::nothrow) Entry[colours]);
        return list_ != nullptr;
    }

    // The colour of line `index` (from 0), in the order the lines come.
    void Define(std::uint64_t code, unsigned index, RGB32 colour) {
        if (index == 0) first_ = colour;
        if (table_ != nullptr) {
            if (index == 0) std::fill_n(table_.get(), kCodeCount, colour);
            table_[code] = colour;
        } else {
            list_[count_++] = Entry{code, index, colour};
        }
    }

    // Sorts the list once every colour line is read, keeping each code's last line.
    void Finish() {
        if (list_ == nullptr) return;
        Entry* const begin = list_.get();
        std::sort(begin, begin + count_, [](const Entry& a, const Entry& b) {
            return a.code != b.code ? a.code < b.code : a.index < b.index;
        });
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            if (kept > 0 && begin[kept - 1].code == begin[i].code) begin[kept - 1] = begin[i];
            else begin[kept++] = begin[i];
        }
        count_ = kept;
    }

    RGB32 Of(std::uint64_t code) const {
        if (table_ != nullptr) return table_[code];
        const Entry* const begin = list_.get();
        const Entry* const end = begin + count_;
        const Entry* found = std::lower_bound(
            begin, end, code, [](const Entry& entry, std::uint64_t c) { return entry.code < c; });
        return found != end && found->code == code ? found->colour : first_;
    }

  private:
    struct Entry {
        std::uint64_t code;
        unsigned index;
        RGB32 colour;
    };
    std::unique_ptr<RGB32[]> table_;
    std::unique_ptr<Entry[]> list_;
    std::size_t count_ = 0;
    RGB32 first_{0, 0, 0, 0};
};

unsigned HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

// "#RRGGBB" or "#RRRRGGGGBBBB": the token behind "#" runs to the next blank or the
// end of the line; longer than 11 characters, each component's high byte is taken.
RGB32 HexColour(const char* token) {
    std::size_t length = 0;
    while (token[length] != 0 && token[length] != ' ' && token[length] != '\t' &&
           token[length] != '\n' && token[length] != '\r')
        ++length;
    const std::size_t step = length > 11 ? 4 : 2;
    std::uint8_t component[3];
    for (int k = 0; k < 3; ++k) {
        const std::size_t at = k * step;
        const unsigned high = at < length ? HexDigit(token[at]) : 0;
        const unsigned low = at + 1 < length ? HexDigit(token[at + 1]) : 0;
        component[k] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return RGB32{component[2], component[1], component[0], 255};
}

// The length of a colour name: up to the closing quote or a blank.
std::size_t NameLength(const char* value) {
    return std::strcspn(value, "\" \t\r\n,");
}

RGB32 Grey(unsigned level) {
    const auto byte = static_cast<std::uint8_t>(level);
    return RGB32{byte, byte, byte, 255};
}

// The value of a "c" key. Names compare without regard to case, as X11 colour names;
// grey0 to grey100 (or gray) are the X11 greys of that percentage, and grey alone is
// the X11 grey.
RGB32 ColourValueOf(const char* value, unsigned index, ColourValue background) {
    struct Named {
        const char* name;
        RGB32 colour;
    };
    static constexpr Named kNames[] = {
        {"black", {0, 0, 0, 255}},     {"white", {255, 255, 255, 255}},
        {"red", {0, 0, 255, 255}},     {"green", {0, 255, 0, 255}},
        {"blue", {255, 0, 0, 255}},    {"yellow", {0, 255, 255, 255}},
        {"cyan", {255, 255, 0, 255}},  {"magenta", {255, 0, 255, 255}},
        {"grey", {190, 190, 190, 255}}, {"gray", {190, 190, 190, 255}},
    };
    if (value[0] == '#') return HexColour(value + 1);
    if ((strncasecmp(value, "grey", 4) == 0 || strncasecmp(value, "gray", 4) == 0) &&
        value[4] >= '0' && value[4] <= '9') {
        const unsigned long percent = std::min(std::strtoul(value + 4, nullptr, 10), 100ul);
        return Grey(static_cast<unsigned>(std::lround(static_cast<double>(percent) * 2.55)));
    }
    const std::size_t length = NameLength(value);
    if (length == 4 && strncasecmp(value, "none", 4) == 0) return PixelFromColour(background);
    for (const Named& named : kNames)
        if (length == std::strlen(named.name) && strncasecmp(value, named.name, length) == 0)
            return named.colour;
    return Grey(index);
}

// One colour line (the text behind its quote) into the colours by code.
void ReadColourLine(const char* text, unsigned index, unsigned charsPerPixel,
                    ColourValue background, CodeColours& colours) {
    const std::uint64_t code = NextCode(text, charsPerPixel);
    while (*text != 0 && static_cast<unsigned char>(*text) <= 32) ++text;
    const char key = *text;
    if (key != 0) ++text;
    while (*text == ' ' || *text == '\t') ++text;
    RGB32 colour{0, 0, 0, 255};
    switch (key) {
        case 'c':
            colour = ColourValueOf(text, index, background);
            break;
        case 'g':
            colour = Grey(index);
            break;
        case 'm':
            colour = std::strstr(text, "white") != nullptr   ? RGB32{255, 255, 255, 255}
                     : std::strstr(text, "black") != nullptr ? RGB32{0, 0, 0, 255}
                                                             : Grey(index);
            break;
        case 's':
            if (std::strstr(text, "None") != nullptr) {
                colour = PixelFromColour(background);
                colour.a = 0;
            } else {
                colour = Grey(index);
            }
            break;
        default:
            break;
    }
    colours.Define(code, index, colour);
}

}  // namespace

ResultCode ReadXpmHeader(const SourceBytes& source, PictureFacts& facts) {
    SourceCursor input(source);
    char line[kLineBytes];
    XpmHeader header;
    if (!ReadHeader(input, line, header)) return BADI;
    // The depth of the page the load delivers, which is what a converter writes when it
    // keeps the source's depth.
    DescribePicture(facts, header.width, header.height, 32, false);
    return RCOK;
}

ResultCode LoadXpm(const SourceBytes& source, ImageDataExchange& exchange) {
    SourceCursor input(source);
    char line[kLineBytes];
    XpmHeader header;
    if (!ReadHeader(input, line, header)) return BADI;
    if (header.charsPerPixel > kMaxCharsPerPixel) return NSUP;

    // A line never holds more than the data: the buffer follows the width only so far.
    const std::size_t wanted =
        plugin_support::CheckedBufferBytes({header.charsPerPixel, header.width}).value_or(0) + 512;
    const std::size_t dataBytes = static_cast<std::size_t>(input.Length()) + 1;
    const std::size_t lineSize = std::max<std::size_t>(kLineBytes, std::min(wanted, dataBytes));
    if (lineSize > plugin_support::kMaxPageBytes) return OMEM;
    // Every colour takes a line of its own: more than the data holds are missing.
    if (header.colours > dataBytes) return BADI;
    CodeColours colours;
    WorkBuffer rowLine = MakeWorkBuffer(lineSize);
    if (!colours.Prepare(header.charsPerPixel, header.colours) || !rowLine) return OMEM;
    char* text = reinterpret_cast<char*>(rowLine.get());
    const int textSize = static_cast<int>(lineSize);

    for (unsigned i = 0; i < header.colours; ++i) {
        const char* colourLine = NextQuotedLine(input, text, textSize);
        if (colourLine == nullptr) return BADI;
        ReadColourLine(colourLine, i, header.charsPerPixel, exchange.background, colours);
    }
    colours.Finish();

    // Every pixel takes its characters.
    const ResultCode backed = CheckBlockBacked(
        header.width, header.height, 32,
        Expanded(Expanded(header.width, header.height), header.charsPerPixel), dataBytes);
    if (backed != RCOK) return backed;
    PixelBlock block(exchange, header.width, header.height, 32);
    if (!block) return OMEM;
    const int width = block.Width();
    const int height = block.Height();
    LoadProgress progress(exchange, width, height);
    for (int y = 0; y < height; ++y) {
        if (!progress.BeforeRow(y)) return USRA;
        const char* codes = NextQuotedLine(input, text, textSize);
        if (codes == nullptr) break;  // the remaining rows stay transparent black
        RGB32* out = block.Row32(y);
        for (int x = 0; x < width; ++x) out[x] = colours.Of(NextCode(codes, header.charsPerPixel));
    }
    progress.End();
    DeliverPage(exchange, block);
    return RCOK;
}

}  // namespace glib::qimg
