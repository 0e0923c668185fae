// Decoded rows put where an EXIF orientation turns them, so that the page stands upright.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qjpg {

// True for the orientations (5 to 8) whose upright picture has width and height swapped.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The rows of a stored width x height picture of 1 or 3 bytes per pixel going into the
// block of the upright page (height x width for orientations 5 to 8).
class OrientedRows {
  public:
    OrientedRows(int orientation, int width, int height, int bytesPerPixel, std::uint8_t* block,
                 std::size_t rowBytes);

    // Copies stored row y (0 <= y < height) to its place in the block.
    void Place(int y, const std::uint8_t* row) const;

  private:
    int orientation_;
    int width_;
    int height_;
    int bytesPerPixel_;
    std::uint8_t* block_;
    std::ptrdiff_t rowBytes_;
};

}  // namespace qjpg
