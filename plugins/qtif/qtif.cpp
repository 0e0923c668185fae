// The exports of the TIFF library.
#include "formats/format_table.h"
#include "formats/plugin_contract.h"
#include "plugins/qtif/tiff_decoder.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kTiff, "TIF - Tagged Image File Format", qtif::ReadTiffFacts, qtif::DecodeTiff},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    glib::RegisterLibraryFormats("qtif", makeEntry, table);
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
