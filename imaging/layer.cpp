// Layers: position, taking over images, cloning and conversion.
#include "imaging/layer.h"

#include <memory>

#include "colour/quantize.h"
#include "imaging/slide.h"
#include "pixels/metafile.h"

namespace glib {

Layer::Layer(Slide* owner) : name(""), secondName(""), parent(owner), extraData(64, 32) {}

void Layer::SetPosition(int newX, int newY) {
    x = newX < 0 ? 0 : newX;
    y = newY < 0 ? 0 : newY;
}

// The position is clamped after the block is taken, and the layer is made visible whatever its
// earlier flag was.
void Layer::TakePixels32(void* block, int newWidth, int newHeight, int newX, int newY) {
    image.SetPixels32(block, newWidth, newHeight, false);
    SetPosition(newX, newY);
    visible = 1;
}

bool Layer::TakeImage(void* block, const RGB32* palette, int bits, int newWidth, int newHeight) {
    return image.SetBitmap(block, palette, bits, newWidth, newHeight, false);
}

// The copy is held by a unique_ptr so that a failed pixel copy frees it before null is returned;
// release hands ownership to the caller.
Layer* Layer::Clone(Slide* forSlide) const {
    auto copy = std::make_unique<Layer>(forSlide);
    copy->name.assign(name);
    copy->secondName.assign(secondName);
    copy->visible = visible;
    copy->x = x;
    copy->y = y;
    copy->extraData = extraData;
    ImageBuffer& target = copy->image;
    // Pixels win over a metafile; with neither, the copy gets no image data but still receives the
    // palette, depth, size and row alignment below.
    if (image.pixels != nullptr) {
        if (!target.SetBitmap(image.pixels, image.palette, image.bits, image.width, image.height,
                              true))
            return nullptr;
    } else if (image.metafile != nullptr) {
        target.SetMetafile(image.metafile, image.width, image.height, true);
    }
    // These fields are set after SetBitmap or SetMetafile, so the copy carries the source's own
    // values whatever those calls stored.
    std::copy(std::begin(image.palette), std::end(image.palette), std::begin(target.palette));
    target.bits = image.bits;
    target.width = image.width;
    target.height = image.height;
    target.rowsAligned = image.rowsAligned;
    return copy.release();
}

bool Layer::ToRGB32() {
    // The slide's vertical resolution goes with the width, its horizontal one with the
    // height; the two are equal unless a loaded page said otherwise.
    const double forWidth = parent != nullptr ? parent->dpiY : 72.0;
    const double forHeight = parent != nullptr ? parent->dpiX : 72.0;
    return image.ToRGB32(forWidth, forHeight);
}

// Same crossed resolutions as ToRGB32: the slide's vertical one for the width, its horizontal one
// for the height.
bool Layer::ConvertTo8() {
    const double forWidth = parent != nullptr ? parent->dpiY : 72.0;
    const double forHeight = parent != nullptr ? parent->dpiX : 72.0;
    return glib::ConvertTo8(image, true, forWidth, forHeight);
}

}  // namespace glib
