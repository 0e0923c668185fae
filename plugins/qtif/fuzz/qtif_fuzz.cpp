// libFuzzer target: the TIFF glue, header facts and decoding, on arbitrary bytes.
#include "plugins/qtif/tiff_decoder.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kTiff{glib::format_id::kTiff, "", qtif::ReadTiffFacts, qtif::DecodeTiff};
    return plugin_support::FuzzOneInput(kTiff, data, size);
}
