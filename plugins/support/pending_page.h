// A page being decoded: its pixel block comes from the exchange's allocator and goes
// back there unless the finished page is appended to the exchange.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/plugin_contract.h"

namespace plugin_support {

class PendingPage {
  public:
    explicit PendingPage(glib::ImageDataExchange& exchange) : exchange_(exchange) {}
    ~PendingPage();
    PendingPage(const PendingPage&) = delete;
    PendingPage& operator=(const PendingPage&) = delete;

    // Allocates the zero-filled block of width x height at 1, 4, 8, 24 or 32 bits.
    // OMEM when the size is not allowed or the allocator fails (it then sees a null
    // release, as the contract asks).
    glib::ResultCode Allocate(int width, int height, int bits);

    std::uint8_t* Row(int y) { return block_ + rowBytes_ * static_cast<std::size_t>(y); }
    std::uint8_t* Block() { return block_; }
    bool HasBlock() const { return block_ != nullptr; }
    std::size_t RowBytes() const { return rowBytes_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Makes the page (not owning its block, as every reader delivers it) and appends it
    // to the exchange; the palette may be null above 8 bits.
    glib::ImageDataExchange::Page& Append(const glib::RGB32* palette, double dpiX, double dpiY);

  private:
    glib::ImageDataExchange& exchange_;
    std::uint8_t* block_ = nullptr;
    std::size_t rowBytes_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bits_ = 0;
};

// A 256-entry palette of greys spread evenly over `levels` entries (2, 16 or 256).
void FillGreyPalette(glib::RGB32* palette, int levels);

}  // namespace plugin_support
