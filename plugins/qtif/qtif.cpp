// The exports of the TIFF library.
#include "formats/plugin_contract.h"
#include "plugins/qtif/tiff_decoder.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdTiff = 0x3000000E;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdTiff, "TIF - Tagged Image File Format", qtif::ReadTiffFacts, qtif::DecodeTiff},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    plugin_support::RegisterFormat(makeEntry, table, kFormatIdTiff, 4, 13, "{II\\*\0,MM\0\\*}",
                                   "tif\ntiff", "|TIF - Tagged Image File Format|*.tif;*.tiff",
                                   "qtif");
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
