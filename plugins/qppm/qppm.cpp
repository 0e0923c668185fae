// The portable-map library (the exports are shared). The raw pixel format is registered
// as the format table lists it, but has no reader: its loads and queries answer NSUP.
#include "plugins/qppm/pnm_reader.h"
#include "plugins/support/library_exports.h"

namespace {

// A file is read by its own magic number, whichever of the three entries chose it; the
// pixmap entry also takes PAM files ("P7").
constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kPbm, "PBM - Portable Bitmap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {glib::format_id::kPgm, "PGM - Portable Graymap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {glib::format_id::kPpm, "PPM - Portable Pixelmap", qppm::ReadPnmFacts, qppm::DecodePnm},
};

}  // namespace

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qppm", .served = kServed, .severalThreadsAtOnce = true};
