// The exports of the Targa library.
#include "formats/plugin_contract.h"
#include "plugins/qtga/tga_reader.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdTga = 0x2000000D;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdTga, "TGA - Truevision Targa", qtga::ReadTgaFacts, qtga::DecodeTga},
};

// The pattern has zero bytes, so it carries its length.
constexpr char kSignature[] =
    "?{\0,\x01}{\0,\x01,\x02,\x03,\x09,\x0A,\x0B}*4?{\0,\x08,\x0F,\x10,\x18,\x20}*8?{\x08,\x0F,\x10,\x18,\x20}";
static_assert(sizeof(kSignature) - 1 == 51);

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    plugin_support::RegisterFormat(makeEntry, table, kFormatIdTga, 17, 51, kSignature,
                                   "tga\nvst\nvda\nicb\ntpic", "|TGA - Truevision Targa|*.tga", "qtga");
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
