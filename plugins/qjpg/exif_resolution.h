// The resolution an EXIF block (the body of an APP1 segment) records for its picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qjpg {

struct Resolution {
    double dpiX;
    double dpiY;
};

// XResolution, YResolution and ResolutionUnit of the first image directory; nothing
// when the block is not EXIF, lacks the tags or holds zero values.
std::optional<Resolution> ExifResolution(const std::uint8_t* block, std::size_t size);

}  // namespace qjpg
