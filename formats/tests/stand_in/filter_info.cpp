// Registers the stand-in's formats with the values of the built-in table.
#include "formats/format_table.h"
#include "formats/plugin_contract.h"

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        if (format.library != STAND_IN_LIBRARY) continue;
        glib::FilterFormatDesc* entry = makeEntry(
            static_cast<std::int32_t>(format.formatId), format.signatureWindow,
            format.signatureLength, format.signature.data(), format.extensions.data(),
            format.description.data(), format.library.data());
        entry->weakSignature = format.weakSignature ? 1 : 0;
        table->append(entry);
    }
}
