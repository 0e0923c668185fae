// Registers the stand-in's formats from the format table.
#include "formats/format_table.h"
#include "formats/plugin_contract.h"

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    glib::RegisterLibraryFormats(STAND_IN_LIBRARY, makeEntry, table);
}
