// Mirroring pixel blocks, layers, slides and films.
#include "imaging/mirror.h"

#include <algorithm>
#include <vector>

#include "imaging/film.h"

namespace glib {
namespace {

// Two pointers walk inward from the first and last pixel, swapping whole kBytes groups so the
// channel order inside a pixel stays; for width 5 and kBytes 3, right starts at byte 12, pixels 0
// and 4 then 1 and 3 swap, and pixel 2 stays.
template <std::size_t kBytes>
void SwapPixelsInRow(std::uint8_t* row, int width) {
    std::uint8_t* left = row;
    std::uint8_t* right = row + (static_cast<std::size_t>(width) - 1) * kBytes;
    for (; left < right; left += kBytes, right -= kBytes)
        std::swap_ranges(left, left + kBytes, right);
}

// Rebuilds a 1- or 4-bit row into the work row with its pixels in reverse order
// (most significant bits first), then copies it back.
void ReversePackedRow(std::uint8_t* row, int width, int bits, std::uint8_t* work,
                      std::size_t bytes) {
    // Zeroed first because each pixel is ORed into its byte.
    std::fill_n(work, bytes, std::uint8_t{0});
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < width; ++x) {
        const int from = width - 1 - x;
        // For 4 bits and width 3, x = 0 reads pixel 2 from the high nibble of byte 1 (shiftIn 4)
        // and writes it to the high nibble of byte 0 (shiftOut 4).
        const int shiftIn = (perByte - 1 - from % perByte) * bits;
        const int value = (row[from / perByte] >> shiftIn) & mask;
        const int shiftOut = (perByte - 1 - x % perByte) * bits;
        work[x / perByte] = static_cast<std::uint8_t>(work[x / perByte] | value << shiftOut);
    }
    // Written back only at the end, since reversing in place would overwrite pixels still to be
    // read.
    std::copy_n(work, bytes, row);
}

}  // namespace

bool FlipPixels(std::uint8_t* pixels, int bits, int width, int height, std::size_t rowBytes,
                bool vertical, bool horizontal) {
    // Nothing to flip counts as done.
    if (pixels == nullptr || width <= 0 || height <= 0) return true;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return true;
    if (horizontal) {
        const std::size_t used = PackedRowBytes(width, bits);
        std::vector<std::uint8_t> work(bits < 8 ? used : 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = pixels + rowBytes * static_cast<std::size_t>(y);
            switch (bits) {
                case 32: SwapPixelsInRow<4>(row, width); break;
                case 24: SwapPixelsInRow<3>(row, width); break;
                case 8: std::reverse(row, row + width); break;
                default: ReversePackedRow(row, width, bits, work.data(), used); break;
            }
        }
    }
    if (vertical) {
        // Only the used bytes of each row are swapped, leaving row padding alone; the middle row
        // of an odd height stays where it is.
        const std::size_t used = PackedRowBytes(width, bits);
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + rowBytes * static_cast<std::size_t>(top),
                             pixels + rowBytes * static_cast<std::size_t>(top) + used,
                             pixels + rowBytes * static_cast<std::size_t>(bottom));
    }
    return true;
}

bool MirrorLayer(Layer& layer, bool vertical, bool horizontal) {
    ImageBuffer& image = layer.image;
    if (image.pixels == nullptr && image.metafile != nullptr && !layer.ToRGB32()) return false;
    if (image.pixels == nullptr) return false;
    // 32-bit and aligned images step by the aligned row size, others by the packed one.
    const std::size_t rowBytes = image.bits == 32 || image.rowsAligned
                                     ? AlignedRowBytes(image.width, image.bits)
                                     : PackedRowBytes(image.width, image.bits);
    return FlipPixels(image.pixels, image.bits, image.width, image.height, rowBytes, vertical,
                      horizontal);
}

bool MirrorSlide(Slide& slide, bool vertical, bool horizontal) {
    for (Layer* layer : slide.layers)
        if (!MirrorLayer(*layer, vertical, horizontal)) return false;
    // Reached only when every layer succeeded; earlier layers stay mirrored when a later one
    // fails.
    slide.stale = 1;
    return true;
}

bool Film::Mirror(bool vertical, bool horizontal, int first, int count) {
    if (!vertical && !horizontal) return false;
    // MirrorSlide's result is not passed on, so every slide in the range is visited.
    return ForEachSlide(first, count, "mirror...", [&](Slide& slide) {
        MirrorSlide(slide, vertical, horizontal);
        return true;
    });
}

}  // namespace glib
