// libFuzzer target: the PCX and DCX readers, header facts and decoding, on arbitrary
// bytes (the first byte chooses the format).
#include "plugins/qpcx/pcx_reader.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kPcx{glib::format_id::kPcx, "", qpcx::ReadPcxFacts, qpcx::DecodePcx};
    static constexpr plugin_support::ServedFormat kDcx{glib::format_id::kMultipagePcx, "", qpcx::ReadDcxFacts, qpcx::DecodeDcx};
    return plugin_support::FuzzOneInput(size > 0 && data[0] == 0xB1 ? kDcx : kPcx, data, size);
}
