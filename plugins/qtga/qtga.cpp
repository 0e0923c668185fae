// The Targa library: the formats it serves and their readers (the exports are shared).
#include "plugins/qtga/tga_reader.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kTarga, "TGA - Truevision Targa", qtga::ReadTgaFacts, qtga::DecodeTga},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qtga", .served = kServed, .severalThreadsAtOnce = true};
