// What an EXIF block (the body of an APP1 segment) records for its picture: the
// resolution and the orientation of the first image directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qjpg {

struct Resolution {
    double dpiX;
    double dpiY;
};

// XResolution, YResolution and ResolutionUnit; nothing when the block is not EXIF, lacks
// the tags or holds zero values.
std::optional<Resolution> ExifResolution(const std::uint8_t* block, std::size_t size);

// The Orientation tag, 1 to 8: how the stored rows are to be turned to stand upright
// (1: as stored). 1 when the block is not EXIF, lacks the tag or holds another value.
int ExifOrientation(const std::uint8_t* block, std::size_t size);

}  // namespace qjpg
