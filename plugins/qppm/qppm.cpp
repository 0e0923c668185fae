// The exports of the portable-map library. The raw pixel format is registered as the
// format table lists it, but has no reader: its loads and queries answer NSUP.
#include "formats/format_table.h"
#include "formats/plugin_contract.h"
#include "plugins/qppm/pnm_reader.h"
#include "plugins/support/library_frame.h"

namespace {

// A file is read by its own magic number, whichever of the three entries chose it.
constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kPbm, "PBM - Portable Bitmap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {glib::format_id::kPgm, "PGM - Portable Graymap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {glib::format_id::kPpm, "PPM - Portable Pixelmap", qppm::ReadPnmFacts, qppm::DecodePnm},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    glib::RegisterLibraryFormats("qppm", makeEntry, table);
}

glib::ResultCode GetFileInfo(const char* path, glib::ImageDataExchange* exchange,
                             glib::ImageInfo** out) {
    return plugin_support::QueryServedFormat(kServed, path, exchange, out);
}

glib::ResultCode LoadImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    return plugin_support::LoadServedFormat(kServed, path, exchange);
}

}  // extern "C"
