// The exports of the PCX library.
#include "formats/plugin_contract.h"
#include "plugins/qpcx/pcx_reader.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdPcx = 0x00000008;
constexpr std::int32_t kFormatIdDcx = 0x10000009;

constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdPcx, "PCX - ZSoft Paintbrush", qpcx::ReadPcxFacts, qpcx::DecodePcx},
    {kFormatIdDcx, "DCX - Multipage PCX", qpcx::ReadDcxFacts, qpcx::DecodeDcx},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    using plugin_support::RegisterFormat;
    RegisterFormat(makeEntry, table, kFormatIdPcx, 4, -1, "\x0A{\x02,\x03,\x05}\x01{\x01,\x02,\x04,\x08}",
                   "pcx\npcc", "|PCX - ZSoft Paintbrush|*.pcx", "qpcx");
    RegisterFormat(makeEntry, table, kFormatIdDcx, 4, -1, "\xB1h\xDE:", "dcx", "|DCX - Multipage PCX|*.dcx",
                   "qpcx");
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
