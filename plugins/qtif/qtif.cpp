// The TIFF library: the formats it serves and their readers (the exports are shared).
#include "plugins/qtif/tiff_decoder.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kTiff, "TIF - Tagged Image File Format", qtif::ReadTiffFacts, qtif::DecodeTiff},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qtif", .served = kServed, .severalThreadsAtOnce = true};
