// The exports every format library shares, serving the library's own description.
#include "formats/format_table.h"
#include "plugins/support/library_exports.h"

using plugin_support::kThisLibrary;

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    // Nothing is registered when even the table's entries cannot be made.
    plugin_support::Guarded([&] {
        glib::RegisterLibraryFormats(kThisLibrary.name, makeEntry, table);
        return glib::RCOK;
    });
}

glib::ResultCode GetFileInfo(const char* path, glib::ImageDataExchange* exchange,
                             glib::ImageInfo** out) {
    if (exchange == nullptr || out == nullptr) return glib::NSUP;
    return plugin_support::Guarded([&] {
        return plugin_support::QueryServedFormat(kThisLibrary.served, path, exchange, out);
    });
}

glib::ResultCode LoadImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    if (exchange == nullptr) return glib::NSUP;
    return plugin_support::Guarded([&] {
        return plugin_support::LoadServedFormat(kThisLibrary.served, path, exchange);
    });
}

int SeveralThreadsAtOnce() { return kThisLibrary.severalThreadsAtOnce ? 1 : 0; }

}  // extern "C"
