// A GIF entry registered with the counted form of the signature window (-1): the file's
// leading bytes up to their first zero byte are matched as text.
#include "formats/format_ids.h"
#include "formats/plugin_contract.h"

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    table->append(makeEntry(glib::format_id::kGif, -1, -1, "GIF8{7,9}a*?", "gif",
                            "|GIF - Compuserve GIF|*.gif", STAND_IN_LIBRARY));
}
