// Resizing layers, enlarging their canvas, stretching slides and films.
#include "imaging/resize.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imaging/film.h"
#include "imaging/resample.h"

namespace glib {
namespace {

// Results beyond the int range saturate at INT_MIN or INT_MAX rather than wrapping.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// size x part / whole in integer arithmetic, truncating.
int Proportion(int size, int part, int whole) {
    // The product is taken in 64 bits so that it cannot overflow. For example, Proportion(300, 50,
    // 200) = 15000 / 200 = 75. Each caller passes a positive whole.
    return ClampToInt(static_cast<std::int64_t>(size) * part / whole);
}

// trunc(v + 0.5), at least 1.
int RoundedSide(double value) { return std::max(static_cast<int>(std::trunc(value + 0.5)), 1); }

}  // namespace

// Example: for a 400 x 200 image asked for 100 x 0 with keepProportions, the height becomes
// Proportion(200, 100, 400) = 50. The fit then gives 100 wide and 200 x 100 / 400 = 50 high, so
// the result is 100 x 50.
Extent ResizedSize(int currentWidth, int currentHeight, int width, int height,
                   bool keepProportions) {
    // A metafile of unknown size (drawn at its frame's size) has no proportions to keep.
    const bool proportional = keepProportions && currentWidth > 0 && currentHeight > 0;
    if (width <= 0 && height <= 0) {
        width = currentWidth;
        height = currentHeight;
    } else if (width <= 0) {
        width = proportional ? Proportion(currentWidth, height, currentHeight) : currentWidth;
    } else if (height <= 0) {
        height = proportional ? Proportion(currentHeight, width, currentWidth) : currentHeight;
    }
    // Without proportions the result is the request as completed above, which is still <= 0 where
    // the current size is.
    if (!proportional) return Extent{width, height};

    // Fitted inside width x height: first along the longer side, then along the other
    // one when the first fit overshoots it.
    const double w = currentWidth;
    const double h = currentHeight;
    double fittedWidth = 0.0;
    double fittedHeight = 0.0;
    // A square image takes the else branch and fits its height first.
    if (currentWidth > currentHeight) {
        fittedWidth = width;
        fittedHeight = h * width / w;
        if (fittedHeight > height) {
            fittedHeight = height;
            fittedWidth = w * height / h;
        }
    } else {
        fittedHeight = height;
        fittedWidth = w * height / h;
        if (fittedWidth > width) {
            fittedWidth = width;
            fittedHeight = h * width / w;
        }
    }
    // RoundedSide keeps every side at least 1, so a fit of 0.4 still gives 1.
    return Extent{RoundedSide(fittedWidth), RoundedSide(fittedHeight)};
}

bool Resize(Layer& layer, int width, int height, bool smooth, bool keepProportions,
            ProgressCallback callback, void* userData) {
    ImageBuffer& image = layer.image;
    if (image.pixels == nullptr && image.metafile == nullptr) return false;
    const Extent size = ResizedSize(image.width, image.height, width, height, keepProportions);
    // A metafile-only layer just records the size; nothing is resampled.
    if (image.pixels == nullptr) {
        image.width = size.width;
        image.height = size.height;
        return true;
    }
    // A smooth Resample always writes 32-bit pixels, so the block must be 32-bit.
    const int bits = smooth ? 32 : image.bits;
    auto* block = static_cast<std::uint8_t*>(AllocPixels(size.width, size.height, bits));
    if (block == nullptr) return false;
    // On failure the new block is freed and the layer keeps its old image. A progress stop still
    // succeeds, leaving the rows not yet written zero.
    if (!Resample(image, block, size.width, size.height, smooth, callback, userData)) {
        FreePixels(block);
        return false;
    }
    image.SetBitmap(block, nullptr, bits, size.width, size.height, false);
    // Resample writes aligned rows, so the flag is set after the new block is installed.
    image.rowsAligned = 1;
    return true;
}

bool ResizeCanvas(Layer& layer, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    ImageBuffer& image = layer.image;
    if (image.pixels == nullptr) {
        if (image.metafile == nullptr) return false;
        image.width = width;
        image.height = height;
        return true;
    }
    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, image.bits));
    if (block == nullptr) return false;
    const std::size_t outRowBytes = AlignedRowBytes(width, image.bits);
    // The background comes from the parent slide, or the default when the layer has none.
    const RGB32 background =
        PixelFromColour(layer.parent != nullptr ? layer.parent->background : kDefaultBackground);
    // For 32-bit images width x height pixels are filled as one run, which treats the rows as
    // contiguous.
    if (image.bits == 32) {
        std::fill_n(reinterpret_cast<RGB32*>(block), static_cast<std::size_t>(width) * height,
                    background);
    } else if (image.bits == 24) {
        // 24-bit rows are filled pixel by pixel per row, leaving any row padding zero.
        for (int row = 0; row < height; ++row) {
            std::uint8_t* pixel = block + outRowBytes * row;
            for (int column = 0; column < width; ++column, pixel += 3) {
                pixel[0] = background.b;
                pixel[1] = background.g;
                pixel[2] = background.r;
            }
        }
    }
    // Indexed images keep the zero bytes of palette entry 0.

    // Only the old pixels' own bytes move over: the padding at the end of an old row
    // would otherwise cover the background beside the image.
    const std::size_t inRowBytes = image.rowsAligned ? AlignedRowBytes(image.width, image.bits)
                                                     : PackedRowBytes(image.width, image.bits);
    // Taking the smaller length crops columns when the canvas narrows; when it widens, the
    // background beyond the old pixels is left as filled.
    const std::size_t copied = std::min(outRowBytes, PackedRowBytes(image.width, image.bits));
    // Rows below the new height are dropped, and new rows keep the background.
    const int rows = std::min(height, image.height);
    for (int row = 0; row < rows; ++row)
        std::memcpy(block + outRowBytes * row, image.pixels + inRowBytes * row, copied);
    // If SetBitmap refuses the block, it is freed here and the layer keeps its old image.
    if (!image.SetBitmap(block, nullptr, image.bits, width, height, false)) {
        FreePixels(block);
        return false;
    }
    image.rowsAligned = 1;
    layer.visible = 1;
    return true;
}

// Each layer's size and position are scaled by width / extent.width and height / extent.height.
// For example, with a 200 x 100 extent stretched to 400 x 200, a layer 50 wide at x = 20 becomes
// 100 wide at x = 40.
bool StretchSlide(Slide& slide, int width, int height, bool smooth, bool keepProportions,
                  ProgressCallback callback, void* userData) {
    const Extent extent = slide.GetExtent();
    // Only empty layers: there is nothing to stretch in proportion to.
    if (extent.width <= 0 || extent.height <= 0) return true;
    for (Layer* layer : slide.layers) {
        if (!Resize(*layer, Proportion(width, layer->image.width, extent.width),
                    Proportion(height, layer->image.height, extent.height), smooth, keepProportions,
                    callback, userData)) {
            // Layers already resized stay resized; the slide is still marked stale.
            slide.stale = 1;
            return false;
        }
        layer->SetPosition(Proportion(width, layer->x, extent.width),
                           Proportion(height, layer->y, extent.height));
    }
    slide.stale = 1;
    return true;
}

bool Film::Stretch(int width, int height, bool smooth, bool keepProportions, int first, int count) {
    // Each slide gets the film's stored progress callback and data, and the loop's own text is
    // "stretch...".
    return ForEachSlide(first, count, "stretch...", [&](Slide& slide) {
        return StretchSlide(slide, width, height, smooth, keepProportions, body_->progress,
                            body_->progressData);
    });
}

}  // namespace glib
