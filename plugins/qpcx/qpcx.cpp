// The exports of the PCX library.
#include "formats/format_table.h"
#include "formats/plugin_contract.h"
#include "plugins/qpcx/pcx_reader.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kPcx, "PCX - ZSoft Paintbrush", qpcx::ReadPcxFacts, qpcx::DecodePcx},
    {glib::format_id::kMultipagePcx, "DCX - Multipage PCX", qpcx::ReadDcxFacts, qpcx::DecodeDcx},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    glib::RegisterLibraryFormats("qpcx", makeEntry, table);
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
