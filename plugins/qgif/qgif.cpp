// The GIF library: the formats it serves and their readers (the exports are shared).
#include "plugins/qgif/gif_decoder.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kGif, "GIF - Compuserve GIF", qgif::ReadGifFacts, qgif::DecodeGif},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qgif", .served = kServed, .severalThreadsAtOnce = true};
