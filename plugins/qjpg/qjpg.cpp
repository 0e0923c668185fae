// The JPEG library: the formats it serves and their readers (the exports are shared).
#include "plugins/qjpg/jpeg_decoder.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kJpeg, "JPG - JPEG File Format", qjpg::ReadJpegFacts, qjpg::DecodeJpeg},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qjpg", .served = kServed, .severalThreadsAtOnce = true};
