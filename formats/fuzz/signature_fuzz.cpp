// libFuzzer target of the signature matcher: the first byte gives the pattern's length,
// then come the pattern and the data it is matched against, through the check, the
// plain match and the kept pattern (as a counted pattern and as a text).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/signature_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t patternLength = std::min<std::size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), patternLength);
    const std::uint8_t* bytes = data + 1 + patternLength;
    const int window = static_cast<int>(size - 1 - patternLength);

    glib::IsValidSignaturePattern(pattern);
    glib::MatchSignaturePattern(pattern, bytes, window);

    glib::SignaturePattern counted;
    counted.SetPattern(pattern.data(), static_cast<int>(pattern.size()));
    counted.Match(bytes, window);

    const std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(window));
    glib::SignaturePattern zeroTerminated;
    zeroTerminated.SetPattern(pattern.c_str(), -1);
    zeroTerminated.Match(text.c_str(), -1);
    return 0;
}
