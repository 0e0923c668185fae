// X11 pixmap: a C source text of quoted lines giving the size, one colour per line
// under a one- or two-character code, then one line of codes per pixel row.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "plugins/qimg/readers.h"
#include "plugins/qimg/text_lines.h"

namespace glib::qimg {
namespace {

constexpr unsigned kMaxColours = 256;
constexpr unsigned kMaxCharsPerPixel = 2;
constexpr std::size_t kCodeCount = 65536;

struct XpmHeader {
    unsigned width = 0;
    unsigned height = 0;
    unsigned colours = 0;
    unsigned charsPerPixel = 0;
};

bool ReadHeader(VStream& stream, char* line, XpmHeader& header) {
    if (stream.GetLine(line, kLineBytes) == nullptr || std::strstr(line, "/* XPM */") == nullptr)
        return false;
    const char* text = NextQuotedLine(stream, line, kLineBytes);
    if (text == nullptr || std::sscanf(text, "%u %u %u %u", &header.width, &header.height,
                                       &header.colours, &header.charsPerPixel) != 4)
        return false;
    return header.width != 0 && header.height != 0 && header.colours != 0;
}

// The code at text, which moves on; characters behind the end of the line count as 0.
// One character is taken sign-extended, two as high and low byte.
std::uint16_t NextCode(const char*& text, unsigned charsPerPixel) {
    const char first = *text;
    if (first != 0) ++text;
    if (charsPerPixel < 2) return static_cast<std::uint16_t>(static_cast<signed char>(first));
    const char second = *text;
    if (second != 0) ++text;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(first) << 8 |
                                      static_cast<std::uint8_t>(second));
}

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

// The value of a "c" key. Names compare without regard to case, as X11 colour names.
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
    };
    if (value[0] == '#') return HexColour(value + 1);
    if (strncasecmp(value, "grey", 4) == 0 || strncasecmp(value, "gray", 4) == 0) {
        const unsigned percent = std::min(std::strtoul(value + 4, nullptr, 10), 100ul);
        return Grey(percent * 255 / 100);
    }
    const std::size_t length = NameLength(value);
    if (length == 4 && strncasecmp(value, "none", 4) == 0) return PixelFromColour(background);
    for (const Named& named : kNames)
        if (length == std::strlen(named.name) && strncasecmp(value, named.name, length) == 0)
            return named.colour;
    return Grey(index);
}

// One colour line (the text behind its quote) into the palette and the code map.
void ReadColourLine(const char* text, unsigned index, unsigned charsPerPixel,
                    ColourValue background, RGB32* palette, std::uint8_t* codeMap) {
    codeMap[NextCode(text, charsPerPixel)] = static_cast<std::uint8_t>(index);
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
    palette[index] = colour;
}

}  // namespace

ResultCode ReadXpmHeader(VStream& stream, IMGInfo& info) {
    char line[kLineBytes];
    XpmHeader header;
    if (!ReadHeader(stream, line, header)) return BADI;
    info.width = header.width;
    info.height = header.height;
    // The depth of the page the load delivers, which is what a converter writes when it
    // keeps the source's depth.
    info.bitsPerPixel = 32;
    return RCOK;
}

ResultCode LoadXpm(VStream& stream, ImageDataExchange& exchange) {
    char line[kLineBytes];
    XpmHeader header;
    if (!ReadHeader(stream, line, header)) return BADI;
    // The code map holds colour indices of one byte, codes of one or two characters.
    if (header.colours > kMaxColours || header.charsPerPixel > kMaxCharsPerPixel) return NSUP;

    // A line never holds more than the data: the buffer follows the width only so far.
    const std::size_t wanted = CheckedBytes(header.charsPerPixel, header.width) + 512;
    const std::size_t dataBytes = static_cast<std::size_t>(std::max(stream.Length(), 0)) + 1;
    const std::size_t lineSize = std::max<std::size_t>(kLineBytes, std::min(wanted, dataBytes));
    if (lineSize > kMaxBufferBytes) return OMEM;
    WorkBuffer codeMap = MakeWorkBuffer(kCodeCount);
    WorkBuffer rowLine = MakeWorkBuffer(lineSize);
    if (!codeMap || !rowLine) return OMEM;
    char* text = reinterpret_cast<char*>(rowLine.get());
    const int textSize = static_cast<int>(lineSize);

    RGB32 palette[kMaxColours] = {};
    for (unsigned i = 0; i < header.colours; ++i) {
        const char* colourLine = NextQuotedLine(stream, text, textSize);
        if (colourLine == nullptr) return BADI;
        ReadColourLine(colourLine, i, header.charsPerPixel, exchange.background, palette,
                       codeMap.get());
    }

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
        const char* codes = NextQuotedLine(stream, text, textSize);
        if (codes == nullptr) break;  // the remaining rows stay transparent black
        RGB32* out = block.Row32(y);
        for (int x = 0; x < width; ++x)
            out[x] = palette[codeMap[NextCode(codes, header.charsPerPixel)]];
    }
    progress.End();
    DeliverPage(exchange, block, 32);
    return RCOK;
}

}  // namespace glib::qimg
