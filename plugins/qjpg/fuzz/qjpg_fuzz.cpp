// libFuzzer target: the JPEG glue, header facts and decoding, on arbitrary bytes.
#include "plugins/qjpg/jpeg_decoder.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kJpeg{glib::format_id::kJpeg, "", qjpg::ReadJpegFacts, qjpg::DecodeJpeg};
    return plugin_support::FuzzOneInput(kJpeg, data, size);
}
