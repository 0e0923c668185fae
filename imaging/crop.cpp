// Crops of layers, slides and films.
#include "imaging/crop.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "imaging/film.h"

namespace glib {
namespace {

// Copies pixels x .. x + count - 1 of a row to the start of a zero-filled row. Byte
// runs are copied as they stand; 4- and 1-bit pixels that do not start on a byte are
// shifted one by one.
void CopyRowPart(std::uint8_t* out, const std::uint8_t* in, int x, int count, int bits) {
    // x is widened to size_t first, so the byte offsets below are computed in size_t rather than
    // int.
    const std::size_t first = static_cast<std::size_t>(x);
    if (bits >= 8) {
        // Pixels of 8 bits or more fill whole bytes, so the run is one copy: at 24 bits, x = 5 and
        // count = 3 copy 9 bytes starting at byte 15.
        const std::size_t bytesPerPixel = static_cast<std::size_t>(bits) / 8;
        std::memcpy(out, in + first * bytesPerPixel,
                    static_cast<std::size_t>(count) * bytesPerPixel);
    } else if (bits == 4 && x % 2 == 0) {
        // An even x starts on a byte's high nibble, so whole bytes can be copied; the count is
        // rounded up to bytes, so count 5 copies 3 bytes.
        std::memcpy(out, in + first / 2, (static_cast<std::size_t>(count) + 1) / 2);
    } else if (bits == 4) {
        for (int j = 0; j < count; ++j) {
            const int column = x + j;
            // Even columns are the high nibble and odd columns the low one: column 7 is the low
            // nibble of byte 3.
            const int nibble = (column & 1) ? (in[column >> 1] & 0x0F) : (in[column >> 1] >> 4);
            // Nibbles are ORed into place, so this depends on out being zero before the call.
            out[j >> 1] = static_cast<std::uint8_t>(out[j >> 1] | ((j & 1) ? nibble : nibble << 4));
        }
    } else if (bits == 1 && x % 8 == 0) {
        std::memcpy(out, in + first / 8, (static_cast<std::size_t>(count) + 7) / 8);
    } else if (bits == 1) {
        for (int j = 0; j < count; ++j) {
            const int column = x + j;
            // The leftmost pixel is the most significant bit: column 10 is bit 5 (7 - 2) of byte
            // 1.
            const int bit = (in[column >> 3] >> (7 - (column & 7))) & 1;
            out[j >> 3] = static_cast<std::uint8_t>(out[j >> 3] | bit << (7 - (j & 7)));
        }
    }
}

}  // namespace

bool CropLayer(Layer& layer, int x, int y, int width, int height) {
    ImageBuffer& image = layer.image;
    // A layer with a metafile but no pixels is first turned into 32-bit pixels; if that conversion
    // fails, nothing is cut.
    if (image.pixels == nullptr && image.metafile != nullptr && !layer.ToRGB32()) return false;
    if (image.pixels == nullptr) return false;
    // Clamping moves only the origin: x = -5 with width 20 becomes x 0 with width 20.
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (x >= image.width || y >= image.height) return false;
    // The size is cut at the image's edge: an image 100 wide with x 90 and width 50 gives width
    // 10.
    width = std::min(width, image.width - x);
    height = std::min(height, image.height - y);
    if (width <= 0 || height <= 0) return false;
    // A rectangle that is the whole image returns false and changes nothing; CropSlide relies on
    // this to keep such a layer where it is.
    if (x == 0 && y == 0 && width == image.width && height == image.height) return false;

    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, image.bits));
    if (block == nullptr) return false;
    // The source stride follows the image's own row layout, but the new block always uses aligned
    // rows; that is why rowsAligned is set to 1 below.
    const std::size_t inRowBytes = image.rowsAligned ? AlignedRowBytes(image.width, image.bits)
                                                     : PackedRowBytes(image.width, image.bits);
    const std::size_t outRowBytes = AlignedRowBytes(width, image.bits);
    for (int row = 0; row < height; ++row)
        CopyRowPart(block + outRowBytes * row,
                    image.pixels + inRowBytes * static_cast<std::size_t>(y + row), x, width,
                    image.bits);
    // If the image does not take the new block, the block is freed here and the old pixels stay.
    if (!image.SetBitmap(block, nullptr, image.bits, width, height, false)) {
        FreePixels(block);
        return false;
    }
    image.rowsAligned = 1;
    layer.visible = 1;
    return true;
}

bool CropSlide(Slide& slide, int x, int y, int width, int height) {
    // This check refuses only sizes of 0 or less; Film::Crop itself tests only for zero.
    if (width <= 0 || height <= 0) return false;
    const Extent extent = slide.GetExtent();
    // Only the size is compared with the extent, not the position: a rectangle at least as large
    // as the slide both ways is refused wherever it starts.
    if (width >= extent.width && height >= extent.height) return false;

    // right and bottom are computed in 64 bits, so x + width cannot overflow an int.
    const std::int64_t right = static_cast<std::int64_t>(x) + width;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + height;
    // i advances only when a layer is kept, because remove shifts the later layers down into slot
    // i.
    for (std::uint32_t i = 0; i < slide.layers.size();) {
        Layer& layer = *slide.layers[i];
        const std::int64_t layerRight = static_cast<std::int64_t>(layer.x) + layer.image.width;
        const std::int64_t layerBottom = static_cast<std::int64_t>(layer.y) + layer.image.height;
        // The overlap test uses half-open spans: a layer at x 100 covers [100, 150), and a
        // rectangle with x 0 and width 100 has right 100, so the layer is deleted.
        if (!(x < layerRight && layer.x < right && y < layerBottom && layer.y < bottom)) {
            slide.layers.remove(i, 1);
            continue;
        }
        // This is the intersection in slide coordinates. For a layer at (50, 50) of size 100 x 100
        // and a rectangle (0, 0, 120, 80), it gives CropLayer(layer, 0, 0, 70, 30) at (50, 50).
        const int left = std::max(x, layer.x);
        const int top = std::max(y, layer.y);
        const int cutRight = static_cast<int>(std::min(right, layerRight));
        const int cutBottom = static_cast<int>(std::min(bottom, layerBottom));
        // A layer whose cut fails (it lies inside the rectangle, or memory ran out)
        // keeps its place.
        if (CropLayer(layer, left - layer.x, top - layer.y, cutRight - left, cutBottom - top))
            layer.SetPosition(left, top);
        ++i;
    }

    // The smallest x and the smallest y are taken separately, so they may come from different
    // layers.
    int smallestX = INT_MAX;
    int smallestY = INT_MAX;
    for (const Layer* layer : slide.layers) {
        smallestX = std::min(smallestX, layer->x);
        smallestY = std::min(smallestY, layer->y);
    }
    // The count check keeps INT_MAX from being used as a shift when every layer was deleted.
    // Layers at (50, 50) and (80, 60) move to (0, 0) and (30, 10).
    if (slide.LayerCount() > 0 && (smallestX != 0 || smallestY != 0))
        for (Layer* layer : slide.layers)
            layer->SetPosition(layer->x - smallestX, layer->y - smallestY);
    // stale is set on every successful return, even when no layer is left.
    slide.stale = 1;
    return true;
}

bool Film::Crop(int left, int top, int width, int height, int first, int count) {
    // A negative width or height gets past this check and is refused later by each CropSlide.
    if (GetSlideCount() == 0 || width == 0 || height == 0) return false;
    // The extent at -1 takes the largest width and the largest height over all slides.
    const Extent extent = GetExtent(-1);
    if (width >= extent.width && height >= extent.height) return false;
    // A slide that refuses the rectangle does not stop the others.
    return ForEachSlide(first, count, "crop...", [&](Slide& slide) {
        // CropSlide's result is not passed on, so Crop fails only for an empty range or a progress
        // stop.
        CropSlide(slide, left, top, width, height);
        return true;
    });
}

}  // namespace glib
