// Clipboard files: a list of clipboard formats, of which we read and write the
// device-independent bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/plugin_contract.h"

namespace qbmp {

// The bytes of the clipboard file's device-independent bitmap turned into a BMP file
// (a file header put in front), whose pixels lie right behind its colour table. RCOK,
// or BADI when the file is not a clipboard file or holds no such bitmap.
glib::ResultCode BmpFromClipboardFile(const std::uint8_t* bytes, std::size_t size,
                                      std::vector<std::uint8_t>& bmp);

// A clipboard file holding the picture of a BMP file as its one format.
std::vector<std::uint8_t> ClipboardFileFromBmp(const std::vector<std::uint8_t>& bmp);

}  // namespace qbmp
