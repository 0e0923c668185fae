// The information record of a query.
#pragma once

#include <cstdint>

#include "formats/plugin_contract.h"
#include "plugins/support/source_bytes.h"

namespace plugin_support {

// What a header tells about the picture.
struct PictureFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t pageCount = 1;
    double dpiX = 72.0;
    double dpiY = 72.0;
    bool compressed = true;  // the record's compression mark (reserved1)
};

// Makes the record, stores it in *out at once (the caller destroys it whatever the
// result) and fills the format name, file size and time; picture fields stay at their
// defaults until FillPictureFacts.
glib::ImageInfo& StartImageInfo(glib::ImageInfo** out, std::int32_t formatId,
                                const char* formatName, const SourceBytes& source);

void FillPictureFacts(glib::ImageInfo& info, const PictureFacts& facts);

// Dots per inch from a count per centimetre or per metre.
inline double PerCentimetreToDpi(double perCentimetre) { return perCentimetre * 2.54; }
inline double PerMetreToDpi(double perMetre) { return perMetre * 0.0254; }

}  // namespace plugin_support
