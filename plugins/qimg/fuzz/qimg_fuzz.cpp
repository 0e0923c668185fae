// libFuzzer target of one qimg format (QIMG_FUZZ_FORMAT): the header reader and the
// picture reader on the input as a memory source, with the converter's own pixel
// allocator, so that every block the converter would make is made here too.
#include <cstddef>
#include <cstdint>

#include "formats/plugin_contract.h"
#include "pixels/image_buffer.h"

namespace {

bool KeepGoing(glib::ProgressInfo*) { return true; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::uint8_t* bytes = const_cast<std::uint8_t*>(data);
    {
        glib::ImageDataExchange exchange;
        exchange.formatId = QIMG_FUZZ_FORMAT;
        exchange.memData = bytes;
        exchange.memSize = static_cast<std::uint32_t>(size);
        glib::ImageInfo* info = nullptr;
        GetFileInfo(nullptr, &exchange, &info);
        delete info;
    }
    glib::ImageDataExchange exchange;
    exchange.formatId = QIMG_FUZZ_FORMAT;
    exchange.memData = bytes;
    exchange.memSize = static_cast<std::uint32_t>(size);
    exchange.allocPixels = &glib::AllocPixels;
    exchange.freePixels = &glib::FreePixels;
    exchange.progress = &KeepGoing;
    glib::BMPSave options;
    LoadImageData(nullptr, &exchange, &options);
    for (glib::ImageDataExchange::Page* page : exchange.pages) {
        glib::FreePixels(page->pixels);
        page->pixels = nullptr;
    }
    return 0;
}
