// libFuzzer target: the PNG glue, header facts and decoding, on arbitrary bytes.
#include "plugins/qpng/png_decoder.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kPng{glib::format_id::kPng, "", qpng::ReadPngFacts, qpng::DecodePng};
    return plugin_support::FuzzOneInput(kPng, data, size);
}
