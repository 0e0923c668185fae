// libFuzzer target: the BMP reader, header facts and decoding, on arbitrary bytes, both as
// a BMP file and as a clipboard file.
#include "formats/format_ids.h"
#include "plugins/qbmp/bmp_picture.h"
#include "plugins/support/fuzz_one_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr plugin_support::ServedFormat kBmp{glib::format_id::kBmp, "", qbmp::ReadBmpFacts,
                                                      qbmp::LoadBmp};
    static constexpr plugin_support::ServedFormat kClipboard{
        glib::format_id::kClipboard, "", qbmp::ReadClipboardFacts, qbmp::LoadClipboard};
    plugin_support::FuzzOneInput(kBmp, data, size);
    return plugin_support::FuzzOneInput(kClipboard, data, size);
}
