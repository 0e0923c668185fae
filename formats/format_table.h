// The converter's format table, which the format libraries register from, and the list
// of format libraries it knows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/plugin_contract.h"

namespace glib {

// One format of the built-in table, as handed to the entry maker.
struct BuiltInFormat {
    std::int32_t formatId;          // format_id: the format number with property bits on top
    std::string_view library;       // library name without folder and extension
    std::string_view extensions;    // lower case, no dots, separated by line feeds
    std::string_view description;   // "|name|*.ext;*.ext" for file dialogs
    int signatureWindow;            // leading file bytes the signature sees; 0: none
    std::string_view signature;     // the pattern bytes, zero bytes included
    int signatureLength;            // -1: the pattern is a zero-terminated text
    bool weakSignature;             // a match only hints; the extension decides
};

// The 45 formats in detection order: the first entry whose signature matches wins.
std::span<const BuiltInFormat> BuiltInFormatTable();

// The entry of one format made with the converter's entry maker, its weak flag set.
FilterFormatDesc* MakeFormatEntry(const BuiltInFormat& format, MakeFilterFormatDescFn makeEntry);

// What a library's GetFilterInfo does: appends the entries of every format of the table
// that `library` serves, in table order, to the converter's table. The built-in table
// and a library's own registration therefore give the same entries.
void RegisterLibraryFormats(std::string_view library, MakeFilterFormatDescFn makeEntry,
                            gen::array_ptr<FilterFormatDesc>* table);

// The libraries asked for their formats when the manager is built without the table.
std::span<const std::string_view> FormatLibraryList();

}  // namespace glib
