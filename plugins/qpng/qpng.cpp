// The exports of the PNG library.
#include "formats/plugin_contract.h"
#include "plugins/qpng/png_decoder.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdPng = 0x20000010;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdPng, "PNG - Portable Network Graphic", qpng::ReadPngFacts, qpng::DecodePng},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    plugin_support::RegisterFormat(makeEntry, table, kFormatIdPng, 8, -1, "\x89PNG\x0D\x0A\x1A\x0A",
                                   "png", "|PNG - Portable Network Graphic|*.png", "qpng");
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
