// Line-by-line reading of the text formats.
#pragma once

#include <cstddef>

#include "plugins/support/source_cursor.h"

namespace glib::qimg {

// Lines of at most 4095 characters.
inline constexpr int kLineBytes = 4096;

// True when text ends with suffix, compared without regard to ASCII case.
bool EndsWithIgnoringCase(const char* text, std::size_t length, const char* suffix);

// The next line holding a double quote, with the text behind that quote; null when
// the data ends first.
char* NextQuotedLine(plugin_support::SourceCursor& input, char* buffer, int size);

}  // namespace glib::qimg
