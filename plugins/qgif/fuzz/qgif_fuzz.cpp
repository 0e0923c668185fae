// libFuzzer target: the GIF glue, header facts and decoding, on arbitrary bytes.
#include "plugins/qgif/gif_decoder.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kGif{glib::format_id::kGif, "", qgif::ReadGifFacts, qgif::DecodeGif};
    return plugin_support::FuzzOneInput(kGif, data, size);
}
