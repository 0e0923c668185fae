// The exports of the GIF library.
#include "formats/plugin_contract.h"
#include "plugins/qgif/gif_decoder.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdGif = 0x30000003;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdGif, "GIF - Compuserve GIF", qgif::ReadGifFacts, qgif::DecodeGif},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    plugin_support::RegisterFormat(makeEntry, table, kFormatIdGif, 6, -1, "GIF8{7,9}a", "gif",
                                   "|GIF - Compuserve GIF|*.gif", "qgif");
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
