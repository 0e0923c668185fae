// The PNG library: the formats it serves and their readers (the exports are shared).
#include "plugins/qpng/png_decoder.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kPng, "PNG - Portable Network Graphic", qpng::ReadPngFacts, qpng::DecodePng,
     0, true},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qpng", .served = kServed, .severalThreadsAtOnce = true};
