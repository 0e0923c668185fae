// The converter's built-in format table and the list of format libraries it knows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace glib {

// One format of the built-in table, as handed to the entry maker.
struct BuiltInFormat {
    std::uint32_t formatId;         // format number with the property bits on top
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

// The libraries asked for their formats when the manager is built without the table.
std::span<const std::string_view> FormatLibraryList();

}  // namespace glib
