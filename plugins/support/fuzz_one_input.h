// The body of every format library's fuzz target: the header reader and the loader of
// one format on arbitrary bytes, with the converter's pixel allocator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixels/image_buffer.h"
#include "plugins/support/library_frame.h"

namespace plugin_support {

inline int FuzzOneInput(const ServedFormat& format, const std::uint8_t* data, std::size_t size) {
    SourceBytes source;
    source.bytes = data;
    source.size = size;
    source.length = size;
    PictureFacts facts;
    format.readFacts(source, facts);
    glib::ImageDataExchange exchange;
    exchange.formatId = format.formatId;
    exchange.allocPixels = &glib::AllocPixels;
    exchange.freePixels = &glib::FreePixels;
    format.load(source, exchange);
    for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    return 0;
}

}  // namespace plugin_support
