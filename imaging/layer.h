// A layer: one image placed at a position in its slide.
#pragma once

#include <cstdint>

#include "foundation/gen_array.h"
#include "foundation/gen_string.h"
#include "pixels/image_buffer.h"

namespace glib {

class Slide;

class Layer {
  public:
    explicit Layer(Slide* owner = nullptr);
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Negative coordinates are stored as 0.
    void SetPosition(int newX, int newY);

    // Frees the old image and takes over a 32-bit block at a position; visible.
    void TakePixels32(void* block, int newWidth, int newHeight, int newX, int newY);

    // Takes over an image of 1, 4, 8, 24 or 32 bits; palette alpha forced to 255.
    bool TakeImage(void* block, const RGB32* palette, int bits, int newWidth, int newHeight);

    // A copy for a slide: position, image (pixels copied, metafile duplicated; the
    // copy owns them), visible flag and both names. Null when the pixels cannot be
    // copied.
    Layer* Clone(Slide* forSlide) const;

    // Brings the image to 32 bits with the slide's resolutions (72.0 without a slide).
    bool ToRGB32();

    // Brings the image to 8-bit indices (colour reduction), the slide's resolutions
    // drawing a metafile.
    bool ConvertTo8();

    gen::basic_string<char> name;
    gen::basic_string<char> secondName;
    std::uint8_t visible = 1;
    ImageBuffer image;
    Slide* parent;
    gen::array<unsigned char> extraData;  // opaque bytes carried from and to pages
    int x = 0;
    int y = 0;
    int mode = 0;  // always the normal way of compositing
};

}  // namespace glib
