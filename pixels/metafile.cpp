// Recording and playing our own metafiles.
#include "pixels/metafile.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace glib {
namespace {

// A rectangle in canvas pixels, clipped to the canvas; right and bottom exclusive.
struct PixelRect {
    // The mapped edges before clipping, kept so the stretch counts source pixels from the true
    // edge of the target even when part of it lies off the canvas; the clip fields hold the same
    // edges clamped to 0..width or 0..height.
    std::int64_t left, top, right, bottom;  // before clipping, for the stretch
    int clipLeft, clipTop, clipRight, clipBottom;
};

// Scales in 64 bits so the product cannot overflow int, truncating toward zero: with a frame of
// 0..1000 and a canvas 8 wide, 500 maps to 500 * 8 / 1000 = 4.
std::int64_t MapCoordinate(int value, int origin, int extent, int canvasExtent) {
    return (static_cast<std::int64_t>(value) - origin) * canvasExtent / extent;
}

PixelRect MapArea(const MetafileRect& area, const MetafileRect& frame, int width, int height) {
    std::int64_t left = MapCoordinate(area.left, frame.left, frame.Width(), width);
    std::int64_t right = MapCoordinate(area.right, frame.left, frame.Width(), width);
    std::int64_t top = MapCoordinate(area.top, frame.top, frame.Height(), height);
    std::int64_t bottom = MapCoordinate(area.bottom, frame.top, frame.Height(), height);
    // Swapping lets an area given with its edges reversed still cover the same pixels.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    auto clip = [](std::int64_t v, int limit) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit));
    };
    return {left, top, right, bottom, clip(left, width), clip(top, height), clip(right, width),
            clip(bottom, height)};
}

// What the drawing writes: the colour with the alpha byte cleared as the touched mark.
RGB32 Drawn(RGB32 colour) {
    colour.a = 0;
    return colour;
}

}  // namespace

void Metafile::AddFill(const MetafileRect& area, RGB32 colour) {
    // A picture width of 0 is what marks this record as a fill in Play.
    records_.push_back(Record{area, colour, 0, 0, {}});
}

void Metafile::AddPicture(const MetafileRect& area, const RGB32* pixels, int width, int height) {
    // A picture without pixels or without extent adds no record.
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    Record record{area, RGB32{}, width, height, {}};
    record.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    records_.push_back(std::move(record));
}

void Metafile::Play(RGB32* canvas, int width, int height) const {
    // A frame of zero or negative extent would divide by zero in MapCoordinate.
    if (canvas == nullptr || width <= 0 || height <= 0 || frame_.Width() <= 0 ||
        frame_.Height() <= 0)
        return;
    for (const Record& record : records_) {
        const PixelRect target = MapArea(record.area, frame_, width, height);
        if (record.pictureWidth == 0) {
            const RGB32 colour = Drawn(record.colour);
            for (int y = target.clipTop; y < target.clipBottom; ++y)
                std::fill(canvas + static_cast<std::size_t>(y) * width + target.clipLeft,
                          canvas + static_cast<std::size_t>(y) * width + target.clipRight,
                          colour);
            continue;
        }
        // Stretch by the nearest source pixel.
        const std::int64_t targetWidth = target.right - target.left;
        const std::int64_t targetHeight = target.bottom - target.top;
        // An area that maps to no width or height draws nothing, and both divisions below need
        // them non-zero.
        if (targetWidth == 0 || targetHeight == 0) continue;
        for (int y = target.clipTop; y < target.clipBottom; ++y) {
            const std::int64_t sourceY = (y - target.top) * record.pictureHeight / targetHeight;
            const RGB32* sourceRow =
                record.pixels.data() + static_cast<std::size_t>(sourceY) * record.pictureWidth;
            RGB32* row = canvas + static_cast<std::size_t>(y) * width;
            for (int x = target.clipLeft; x < target.clipRight; ++x) {
                // Picks the source column in proportion: a 2-pixel-wide picture over canvas
                // columns 4 to 7 gives (5 - 4) * 2 / 4 = 0 for column 5 and (6 - 4) * 2 / 4 = 1
                // for column 6.
                const std::int64_t sourceX = (x - target.left) * record.pictureWidth / targetWidth;
                row[x] = Drawn(sourceRow[sourceX]);
            }
        }
    }
}

}  // namespace glib
