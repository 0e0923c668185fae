#include "converter/image_report.h"

#include "converter/messages.h"

std::string image_report_text(const glib::ImageInfo& info) {
    return format_text(" file format = %s, file lenght = %u bytes;\n"
                       " width = %u pixels, height = %u pixels\n"
                       " color depth = %u bpp;\n"
                       " image resolution: horizontal = %.0f dpi, vertical = %.0f dpi;\n"
                       " pages number = %u\n"
                       "  - - - - - - - - - \n",
                       info.formatName != nullptr ? info.formatName : "", info.fileSize, info.width,
                       info.height, info.bitsPerPixel, info.dpiX, info.dpiY, info.pageCount);
}
