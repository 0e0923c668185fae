/*
 * Case-blind suffix matching and a skip to the next quoted line, for the text readers.
 */
#include "plugins/qimg/text_lines.h"

#include <cstring>
#include <strings.h>

namespace glib::qimg {

bool EndsWithIgnoringCase(const char* text, std::size_t length, const char* suffix) {
    const std::size_t suffixLength = std::strlen(suffix);
    return length >= suffixLength &&
           strncasecmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

char* NextQuotedLine(plugin_support::SourceCursor& input, char* buffer, int size) {
    while (input.Line(buffer, static_cast<std::size_t>(size)) != nullptr) {
        // The returned pointer lies inside buffer, just past the line's first quote; lines without
        // a quote are passed over.
        if (char* quote = std::strchr(buffer, '"')) return quote + 1;
    }
    return nullptr;
}

}  // namespace glib::qimg
