// libFuzzer target: the PNM reader, header facts and decoding, on arbitrary bytes.
#include "plugins/qppm/pnm_reader.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kPnm{glib::format_id::kPpm, "", qppm::ReadPnmFacts, qppm::DecodePnm};
    return plugin_support::FuzzOneInput(kPnm, data, size);
}
