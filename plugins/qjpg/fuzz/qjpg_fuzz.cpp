// libFuzzer target: the JPEG glue (header facts and decoding) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "imaging/image_buffer.h"
#include "plugins/qjpg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plugin_support::SourceBytes source;
    source.bytes = data;
    source.size = size;
    source.length = size;
    plugin_support::PictureFacts facts;
    qjpg::ReadJpegFacts(source, facts);
    glib::ImageDataExchange exchange;
    exchange.allocPixels = &glib::AllocPixels;
    exchange.freePixels = &glib::FreePixels;
    qjpg::DecodeJpeg(source, exchange);
    for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    return 0;
}
