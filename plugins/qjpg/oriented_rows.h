// Decoded rows put where an EXIF orientation turns them, so that the page stands upright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qjpg {

// True for the orientations (5 to 8) whose upright picture has width and height swapped.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The rows of a stored width x height picture of 1 or 3 bytes per pixel going into the
// block of the upright page (height x width for orientations 5 to 8). Rows as stored
// are decoded straight into the block; the others into a band of rows that is put in
// place when it is full, so that each page row of a quarter-turned picture is written a
// band's pixels at a time.
class OrientedRows {
  public:
    // `decodedBytesPerPixel` is what the decoder writes into a row (4 for CMYK that is
    // brought to 3 in place before the row is done); it equals bytesPerPixel otherwise.
    OrientedRows(int orientation, int width, int height, int bytesPerPixel,
                 int decodedBytesPerPixel, std::uint8_t* block, std::size_t rowBytes);

    // Where stored row y is to be decoded; rows come in order from 0.
    std::uint8_t* RowFor(int y);
    // Stored row y is decoded and holds bytesPerPixel bytes per pixel.
    void Done(int y);

  private:
    static constexpr int kBandRows = 64;

    bool Direct() const { return band_.empty(); }
    void PlaceBand(int first, int count) const;

    int orientation_;
    int width_;
    int height_;
    int bytesPerPixel_;
    std::uint8_t* block_;
    std::ptrdiff_t rowBytes_;
    std::size_t bandStride_;
    std::vector<std::uint8_t> band_;
};

}  // namespace qjpg
