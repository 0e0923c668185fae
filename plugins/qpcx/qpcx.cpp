// The PCX library: the formats it serves and their readers (the exports are shared).
#include "plugins/qpcx/pcx_reader.h"
#include "plugins/support/library_exports.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kPcx, "PCX - ZSoft Paintbrush", qpcx::ReadPcxFacts, qpcx::DecodePcx},
    {glib::format_id::kMultipagePcx, "DCX - Multipage PCX", qpcx::ReadDcxFacts, qpcx::DecodeDcx},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qpcx", .served = kServed, .severalThreadsAtOnce = true};
