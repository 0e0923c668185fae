// Signature patterns: the small pattern language that the first bytes of a file must
// match for the file to be in a format of the format table.
//
// Elements: '?' any byte, '#' a digit, '@' a letter, 'A' a capital, 'a' a small letter,
// "~c" any byte but c, "\c" the byte c, any other byte itself (letters compared without
// regard to case); "{x,y}" one of the alternatives, "[x,y]" an optional group,
// "*N e" the element e exactly N times, "*e" as many times as it matches.
// The scan runs left to right without backtracking across elements.
#pragma once

#include <string_view>

#include "foundation/gen_string.h"

namespace glib {

// True when the pattern may be used at all: not empty, not ending in a backslash or in
// an unescaped star, and with balanced brackets.
bool IsValidSignaturePattern(std::string_view pattern);

// Matches the pattern against the first `window` bytes of data (data holds at least that
// many). No byte inside the window may contradict the pattern, and the pattern must
// reach the end of the window or go on past it. An invalid pattern or null data matches
// nothing.
bool MatchSignaturePattern(std::string_view pattern, const unsigned char* data, int window);

// A pattern kept for repeated matching.
class SignaturePattern {
public:
    // A length of -1 takes the bytes as a zero-terminated text.
    void SetPattern(const char* bytes, int length);

    // A window of -1 takes the data as a zero-terminated text and matches all of it.
    bool Match(const void* data, int window);

    std::string_view Pattern() const { return pattern_.view(); }
    int Length() const { return length_; }
    int Window() const { return window_; }

private:
    gen::basic_string<char> pattern_;  // kept with a terminating zero byte
    int length_ = 0;
    int window_ = 0;
};

}  // namespace glib
