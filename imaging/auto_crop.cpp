// The auto-crop step: every layer cut to the box of the pixels that differ from a
// border colour.
#include <algorithm>
#include <cstdint>

#include "imaging/crop.h"
#include "imaging/geometry_steps.h"

namespace glib {
namespace {

// Inclusive pixel rectangle.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

// The box around the pixels for which differs(row, x) holds; false when there is
// none. Each row is searched from the left for its first such pixel and from the
// right for its last.
template <typename RowAt, typename Differs>
bool FindBox(int width, int height, RowAt rowAt, Differs differs, Box& box) {
    bool found = false;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rowAt(y);
        int left = 0;
        while (left < width && !differs(row, left)) ++left;
        if (left == width) continue;
        int right = width - 1;
        while (!differs(row, right)) --right;
        if (!found) box = Box{left, y, right, y};
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
        box.bottom = y;
        found = true;
    }
    return found;
}

// The box of the pixels whose R, G or B differs from the colour's. Indexed pixels are
// read through the palette; rows of 1, 4, 8 and 24 bits have the length the
// rows-aligned byte says, 32-bit rows are width x 4 bytes.
bool ContentBox(const ImageBuffer& image, RGB32 border, Box& box) {
    const std::size_t rowBytes = image.bits == 32    ? static_cast<std::size_t>(image.width) * 4
                                 : image.rowsAligned ? AlignedRowBytes(image.width, image.bits)
                                                     : PackedRowBytes(image.width, image.bits);
    const auto rowAt = [&](int y) { return image.pixels + rowBytes * static_cast<std::size_t>(y); };
    const auto differsFromBorder = [border](const std::uint8_t* bgr) {
        return bgr[0] != border.b || bgr[1] != border.g || bgr[2] != border.r;
    };
    if (image.bits == 32 || image.bits == 24) {
        const int bytesPerPixel = image.bits / 8;
        return FindBox(
            image.width, image.height, rowAt,
            [&](const std::uint8_t* row, int x) {
                return differsFromBorder(row + bytesPerPixel * x);
            },
            box);
    }
    bool entryDiffers[256];
    for (int i = 0; i < 256; ++i)
        entryDiffers[i] =
            differsFromBorder(reinterpret_cast<const std::uint8_t*>(&image.palette[i]));
    switch (image.bits) {
        case 8:
            return FindBox(
                image.width, image.height, rowAt,
                [&](const std::uint8_t* row, int x) { return entryDiffers[row[x]]; }, box);
        case 4:
            return FindBox(
                image.width, image.height, rowAt,
                [&](const std::uint8_t* row, int x) {
                    return entryDiffers[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
                },
                box);
        case 1:
            return FindBox(
                image.width, image.height, rowAt,
                [&](const std::uint8_t* row, int x) {
                    return entryDiffers[(row[x >> 3] >> (7 - (x & 7))) & 1];
                },
                box);
        default: return false;
    }
}

}  // namespace

bool AutoCropStep(Film& film, ColourValue colour) {
    const RGB32 border = PixelFromColour(colour);
    for (int s = 0; s < film.GetSlideCount(); ++s) {
        Slide& slide = *film.GetSlide(s);
        for (Layer* layer : slide.layers) {
            ImageBuffer& image = layer->image;
            // A metafile is judged by its drawing at 72 dots per inch; one that cannot
            // be drawn is left as it is.
            if (image.pixels == nullptr && image.metafile != nullptr && !image.ToRGB32(72.0, 72.0))
                continue;
            Box box{};
            if (image.pixels != nullptr && ContentBox(image, border, box))
                CropLayer(*layer, box.left, box.top, box.right - box.left + 1,
                          box.bottom - box.top + 1);
            layer->SetPosition(0, 0);
        }
        slide.stale = 1;
    }
    return true;
}

}  // namespace glib
