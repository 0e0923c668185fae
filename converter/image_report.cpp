/*
 * Turns one image's queried information into the text block of the -imginfo report, and prints
 * that block after the message for a loaded file. The information comes from a query of its own,
 * on a film whose error texts go through the writer.
 */
#include "converter/image_report.h"

#include <memory>

#include "imaging/film.h"

std::string image_report_text(const glib::ImageInfo& info) {
    // A missing format name prints as empty text.
    return format_text(" file format = %s, file lenght = %u bytes;\n"
                       " width = %u pixels, height = %u pixels\n"
                       " color depth = %u bpp;\n"
                       " image resolution: horizontal = %.0f dpi, vertical = %.0f dpi;\n"
                       " pages number = %u\n"
                       "  - - - - - - - - - \n",
                       info.formatName != nullptr ? info.formatName : "", info.fileSize, info.width,
                       info.height, info.bitsPerPixel, info.dpiX, info.dpiY, info.pageCount);
}

void print_image_report(MessageWriter& writer, std::string_view path, MessageCode code, bool image_info) {
    writer.report(code);
    if (!image_info) return;
    glib::Film film(nullptr, true);
    film.SetErrorTextHandler(MessageWriter::say_film_text, &writer);
    glib::ImageInfo* info = nullptr;
    const std::string file(path);
    // The report ends after the message when the query fails or gives no information. From here
    // the information is owned and freed on return.
    if (film.QueryFile(file.c_str(), &info) != glib::RCOK || info == nullptr) return;
    const std::unique_ptr<glib::ImageInfo> owned(info);
    writer.write_text(image_report_text(*info));
}
