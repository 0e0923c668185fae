// A stored row lands as a page row (orientations 1 to 4) or a page column (5 to 8), walked
// forwards or backwards; a band of stored rows fills a short stretch of each page row.
#include "plugins/qjpg/oriented_rows.h"

#include <algorithm>

namespace qjpg {
namespace {

// count pixels of kBytes from `from` (stepping fromStep bytes) to `to` (stepping toStep).
template <int kBytes>
void CopyPixels(std::uint8_t* to, std::ptrdiff_t toStep, const std::uint8_t* from,
                std::ptrdiff_t fromStep, int count) {
    for (int i = 0; i < count; ++i, from += fromStep, to += toStep)
        for (int b = 0; b < kBytes; ++b) to[b] = from[b];
}

void Copy(int bytesPerPixel, std::uint8_t* to, std::ptrdiff_t toStep, const std::uint8_t* from,
          std::ptrdiff_t fromStep, int count) {
    if (bytesPerPixel == 1)
        CopyPixels<1>(to, toStep, from, fromStep, count);
    else
        CopyPixels<3>(to, toStep, from, fromStep, count);
}

}  // namespace

OrientedRows::OrientedRows(int orientation, int width, int height, int bytesPerPixel,
                           int decodedBytesPerPixel, std::uint8_t* block, std::size_t rowBytes)
    : orientation_(orientation < 1 || orientation > 8 ? 1 : orientation),
      width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      block_(block),
      rowBytes_(static_cast<std::ptrdiff_t>(rowBytes)),
      bandStride_(static_cast<std::size_t>(width) * static_cast<std::size_t>(decodedBytesPerPixel)) {
    if (orientation_ != 1 || decodedBytesPerPixel != bytesPerPixel)
        band_.resize(bandStride_ * static_cast<std::size_t>(std::min(kBandRows, height)));
}

std::uint8_t* OrientedRows::RowFor(int y) {
    if (Direct()) return block_ + y * rowBytes_;
    return band_.data() + static_cast<std::size_t>(y % kBandRows) * bandStride_;
}

void OrientedRows::Done(int y) {
    if (Direct() || (y % kBandRows != kBandRows - 1 && y != height_ - 1)) return;
    const int first = y - y % kBandRows;
    PlaceBand(first, y - first + 1);
}

void OrientedRows::PlaceBand(int first, int count) const {
    const std::ptrdiff_t pixel = bytesPerPixel_;
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(bandStride_);
    const std::uint8_t* rows = band_.data();
    if (orientation_ <= 4) {
        // Each stored row is a page row, mirrored for 2 and 3, from the bottom for 3 and 4.
        const bool mirrored = orientation_ == 2 || orientation_ == 3;
        const bool fromBottom = orientation_ == 3 || orientation_ == 4;
        for (int i = 0; i < count; ++i) {
            const std::ptrdiff_t pageRow = fromBottom ? height_ - 1 - (first + i) : first + i;
            std::uint8_t* to = block_ + pageRow * rowBytes_ + (mirrored ? (width_ - 1) * pixel : 0);
            Copy(bytesPerPixel_, to, mirrored ? -pixel : pixel, rows + i * stride, pixel, width_);
        }
        return;
    }
    // Stored column x is page row x (5, 6) or width - 1 - x (7, 8); stored row y is page
    // column y (5, 8) or height - 1 - y (6, 7).
    const bool columnsFromEnd = orientation_ == 7 || orientation_ == 8;
    const bool rowsFromEnd = orientation_ == 6 || orientation_ == 7;
    const std::ptrdiff_t firstColumn = rowsFromEnd ? height_ - 1 - first : first;
    for (int x = 0; x < width_; ++x) {
        const std::ptrdiff_t pageRow = columnsFromEnd ? width_ - 1 - x : x;
        Copy(bytesPerPixel_, block_ + pageRow * rowBytes_ + firstColumn * pixel, rowsFromEnd ? -pixel : pixel,
             rows + x * pixel, stride, count);
    }
}

}  // namespace qjpg
