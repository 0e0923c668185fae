// The exports of the JPEG library.
#include "formats/plugin_contract.h"
#include "plugins/qjpg/jpeg_decoder.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdJpeg = 0x00000004;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdJpeg, "JPG - JPEG File Format", qjpg::ReadJpegFacts, qjpg::DecodeJpeg},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    plugin_support::RegisterFormat(makeEntry, table, kFormatIdJpeg, 3, -1, "\xFF\xD8\xFF",
                                   "jpg\njpeg\njpe\njfif\nthm",
                                   "|JPG - JPEG File Format|*.jpg;*.jpeg", "qjpg");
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
