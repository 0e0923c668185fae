// qimg: its eight formats, served through the shared frame.
#include "plugins/qimg/readers.h"
#include "plugins/support/library_exports.h"

namespace {

namespace qimg = glib::qimg;

// Each entry joins a format id and its display name to the header reader that answers queries and
// the picture reader that loads one page into the exchange.
constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kGemImg, "GEM Bit image", qimg::ReadGemHeader, qimg::LoadGem},
    {glib::format_id::kIff, "Amiga Interchange File Format", qimg::ReadIffHeader, qimg::LoadIff},
    {glib::format_id::kSunRaster, "SUN Raster File", qimg::ReadSunHeader, qimg::LoadSun},
    {glib::format_id::kSgi, "Silicon Graphics Image", qimg::ReadSgiHeader, qimg::LoadSgi},
    {glib::format_id::kXbm, "X11 bitmap", qimg::ReadXbmHeader, qimg::LoadXbm},
    {glib::format_id::kXpm, "X11 pixmap", qimg::ReadXpmHeader, qimg::LoadXpm},
    {glib::format_id::kUtahRle, "Utah Raster", qimg::ReadUtahRleHeader, qimg::LoadUtahRle},
    {glib::format_id::kCut, "CUT Dr. Halo", qimg::ReadCutHeader, qimg::LoadCut},
};

}  // namespace

// Publishes the table above under the name qimg, with the flag that lets the readers be called
// from several threads at once.
const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qimg", .served = kServed, .severalThreadsAtOnce = true};
