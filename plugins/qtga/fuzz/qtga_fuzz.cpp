// libFuzzer target: the Targa reader, header facts and decoding, on arbitrary bytes.
#include "plugins/qtga/tga_reader.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kTga{glib::format_id::kTarga, "", qtga::ReadTgaFacts, qtga::DecodeTga};
    return plugin_support::FuzzOneInput(kTga, data, size);
}
