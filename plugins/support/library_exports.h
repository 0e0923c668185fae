// What a format library is to its exports: its name in the format table and what serves
// its formats. The exports themselves (library_exports.cpp, and save_export.cpp for a
// library that saves) are compiled into every library and serve its one description.
#pragma once

#include <new>
#include <span>
#include <stdexcept>

#include "formats/plugin_contract.h"
#include "plugins/support/library_frame.h"

namespace plugin_support {

struct FormatLibrary {
    const char* name;                     // registers the format table's rows of this library
    std::span<const ServedFormat> served;  // formats read through the shared frame
    // Only with save_export.cpp: writes the exchange's pages in options.formatId.
    glib::ResultCode (*save)(const char* path, glib::ImageDataExchange& exchange,
                             const glib::BaseFormatDesc& options) = nullptr;
    // Whether the exports may be entered by several threads at once. Declare it only
    // after checking every static, cache and error text the library and the code it calls
    // hold: each call must work on its own objects alone (or on shared ones behind a lock).
    bool severalThreadsAtOnce = false;
};

// Each library defines its description once.
extern const FormatLibrary kThisLibrary;

// Runs the body of an export so that no exception crosses into the converter: memory
// that runs out gives OMEM, any other failure BADI.
template <typename Body>
glib::ResultCode Guarded(Body body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return glib::OMEM;
    } catch (const std::length_error&) {
        return glib::OMEM;
    } catch (...) {
        return glib::BADI;
    }
}

}  // namespace plugin_support
