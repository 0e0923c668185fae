// Each stored row lands as a row (orientations 1 to 4) or a column (5 to 8) of the page,
// walked forwards or backwards.
#include "plugins/qjpg/oriented_rows.h"

namespace qjpg {
namespace {

template <int kBytes>
void CopyPixels(std::uint8_t* to, std::ptrdiff_t step, const std::uint8_t* from, int count) {
    for (int x = 0; x < count; ++x, from += kBytes, to += step)
        for (int b = 0; b < kBytes; ++b) to[b] = from[b];
}

}  // namespace

OrientedRows::OrientedRows(int orientation, int width, int height, int bytesPerPixel,
                           std::uint8_t* block, std::size_t rowBytes)
    : orientation_(orientation < 1 || orientation > 8 ? 1 : orientation),
      width_(width),
      height_(height),
      bytesPerPixel_(bytesPerPixel),
      block_(block),
      rowBytes_(static_cast<std::ptrdiff_t>(rowBytes)) {}

void OrientedRows::Place(int y, const std::uint8_t* row) const {
    const std::ptrdiff_t pixel = bytesPerPixel_;
    const std::ptrdiff_t lastColumn = std::ptrdiff_t{width_ - 1} * pixel;
    const std::ptrdiff_t flippedY = height_ - 1 - y;
    std::ptrdiff_t start = 0, step = 0;
    switch (orientation_) {
        case 1: start = y * rowBytes_, step = pixel; break;                                  // as stored
        case 2: start = y * rowBytes_ + lastColumn, step = -pixel; break;                    // mirrored
        case 3: start = flippedY * rowBytes_ + lastColumn, step = -pixel; break;             // half turn
        case 4: start = flippedY * rowBytes_, step = pixel; break;                           // flipped
        case 5: start = y * pixel, step = rowBytes_; break;                                  // transposed
        case 6: start = flippedY * pixel, step = rowBytes_; break;                           // turned right
        case 7: start = std::ptrdiff_t{width_ - 1} * rowBytes_ + flippedY * pixel, step = -rowBytes_; break;
        case 8: start = std::ptrdiff_t{width_ - 1} * rowBytes_ + y * pixel, step = -rowBytes_; break;  // turned left
    }
    if (bytesPerPixel_ == 1)
        CopyPixels<1>(block_ + start, step, row, width_);
    else
        CopyPixels<3>(block_ + start, step, row, width_);
}

}  // namespace qjpg
