// The save export, compiled only into a library that writes its formats: without it the
// converter marks the library's entries as unable to save.
#include "plugins/support/library_exports.h"

extern "C" glib::ResultCode SaveImageData(const char* path, glib::ImageDataExchange* exchange,
                                          glib::BaseFormatDesc* options) {
    using plugin_support::kThisLibrary;
    if (exchange == nullptr || options == nullptr || kThisLibrary.save == nullptr) return glib::NSUP;
    return plugin_support::Guarded([&] { return kThisLibrary.save(path, *exchange, *options); });
}
