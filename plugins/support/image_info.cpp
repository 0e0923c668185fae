// Filling the information record of a query.
#include "plugins/support/image_info.h"

namespace plugin_support {

// The record is stored in *out before any field is set, so a query whose header reading later
// fails still hands back a record carrying the name, size and time.
glib::ImageInfo& StartImageInfo(glib::ImageInfo** out, std::int32_t formatId,
                                const char* formatName, const SourceBytes& source) {
    auto* info = new glib::ImageInfo(formatId);
    *out = info;
    info->SetFormatName(formatName);
    // This compression mark holds until FillPictureFacts overwrites it from
    // PictureFacts::compressed, which also defaults to true.
    info->reserved1 = 1;
    info->fileSize = static_cast<std::uint32_t>(source.length);
    info->fileTime = source.modified;
    return *info;
}

void FillPictureFacts(glib::ImageInfo& info, const PictureFacts& facts) {
    info.width = facts.width;
    info.height = facts.height;
    info.bitsPerPixel = facts.bitsPerPixel;
    info.pageCount = facts.pageCount;
    info.dpiX = facts.dpiX;
    info.dpiY = facts.dpiY;
    info.reserved1 = facts.compressed ? 1 : 0;
}

}  // namespace plugin_support
