// The exports of the portable-map library. The raw pixel format is registered as the
// format table lists it, but has no reader: its loads and queries answer NSUP.
#include "formats/plugin_contract.h"
#include "plugins/qppm/pnm_reader.h"
#include "plugins/support/library_frame.h"

namespace {

constexpr std::int32_t kFormatIdPbm = 0x0000000A;
constexpr std::int32_t kFormatIdPgm = 0x0000000B;
constexpr std::int32_t kFormatIdPpm = 0x0000000C;
constexpr std::int32_t kFormatIdRaw = 0x20000023;

// A file is read by its own magic number, whichever of the three entries chose it.
constexpr plugin_support::ServedFormat kServed[] = {
    {kFormatIdPbm, "PBM - Portable Bitmap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {kFormatIdPgm, "PGM - Portable Graymap", qppm::ReadPnmFacts, qppm::DecodePnm},
    {kFormatIdPpm, "PPM - Portable Pixelmap", qppm::ReadPnmFacts, qppm::DecodePnm},
};

}  // namespace

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    using plugin_support::RegisterFormat;
    RegisterFormat(makeEntry, table, kFormatIdPbm, 2, -1, "P{1,4}", "pbm", "|PBM - Portable Bitmap|*.pbm", "qppm");
    RegisterFormat(makeEntry, table, kFormatIdPgm, 2, -1, "P{2,5}", "pgm", "|PGM - Portable Graymap|*.pgm", "qppm");
    RegisterFormat(makeEntry, table, kFormatIdPpm, 2, -1, "P{3,6}", "ppm", "|PPM - Portable Pixelmap|*.ppm", "qppm");
    RegisterFormat(makeEntry, table, kFormatIdRaw, 0, 0, "", "raw", "|RAW - Raw pixel format|*.raw", "qppm",
                   true);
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
