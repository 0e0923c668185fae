// Pages of a load: allocation through the exchange and the hand-over to its list.
#include "plugins/support/pending_page.h"

#include "pixels/image_buffer.h"
#include "plugins/support/checked_size.h"

namespace plugin_support {

PendingPage::~PendingPage() {
    if (block_ != nullptr && exchange_.freePixels != nullptr) exchange_.freePixels(block_);
}

glib::ResultCode PendingPage::Allocate(int width, int height, int bits) {
    // Allocate may be called again on the same page. The old block goes back first, so the page
    // never holds more than one block.
    if (block_ != nullptr && exchange_.freePixels != nullptr) exchange_.freePixels(block_);
    block_ = nullptr;
    if (PageSizeAllowed(width, height) && exchange_.allocPixels != nullptr)
        block_ = static_cast<std::uint8_t*>(exchange_.allocPixels(width, height, bits));
    // After OMEM, HasBlock() is false, and the earlier width, height and bits stay until the next
    // successful call.
    if (block_ == nullptr) {
        if (exchange_.freePixels != nullptr) exchange_.freePixels(nullptr);
        return glib::OMEM;
    }
    width_ = width;
    height_ = height;
    bits_ = bits;
    rowBytes_ = glib::AlignedRowBytes(width, bits);
    return glib::RCOK;
}

glib::ImageDataExchange::Page& PendingPage::Append(const glib::RGB32* palette, double dpiX,
                                                   double dpiY) {
    auto* page = new glib::ImageDataExchange::Page;
    page->SetImage(block_, palette, bits_, width_, height_, false);
    page->dpiX = dpiX;
    page->dpiY = dpiY;
    exchange_.pages.append(page);
    // The page now refers to the block, so the pointer is dropped here and the destructor does not
    // release it.
    block_ = nullptr;
    return *page;
}

void FillGreyPalette(glib::RGB32* palette, int levels) {
    for (int i = 0; i < 256; ++i) {
        // Entry i of levels is i*255/(levels-1): with 16 levels, entry 1 is 17 and entry 15 is
        // 255. Entries from levels up to 255 are black.
        const auto grey = static_cast<std::uint8_t>(i < levels ? i * 255 / (levels - 1) : 0);
        palette[i] = glib::RGB32{grey, grey, grey, 255};
    }
}

}  // namespace plugin_support
