// A film entry registered with a pattern but a signature window of 0, which means no
// signature: the entry must claim no file.
#include "formats/format_ids.h"
#include "formats/plugin_contract.h"

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    table->append(makeEntry(glib::format_id::kFilm, 0, -1, "Qx60", "qflm",
                            "|FLM - Qorvex Film|*.qflm", STAND_IN_LIBRARY));
}
