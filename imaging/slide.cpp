// Slides: layers, extent, background, composite and merging.
#include "imaging/slide.h"

#include <algorithm>

#include "imaging/composite.h"
#include "pixels/metafile.h"

namespace glib {
namespace {

// Frees pixel blocks, including rasterised metafiles, through FreePixels when the owning pointer
// goes.
struct BlockDeleter {
    void operator()(void* block) const { FreePixels(block); }
};
using OwnedBlock = std::unique_ptr<void, BlockDeleter>;

}  // namespace

// The composite layer is created with this slide as its parent, so it takes this slide's
// background.
Slide::Slide(ColourValue backgroundColour)
    : name(""),
      secondName(""),
      layers(64, 32, true),
      composite(std::make_unique<Layer>(this)),
      background(backgroundColour) {}

Slide::~Slide() = default;

void Slide::SetLayerData(int layerIndex, const unsigned char* bytes, std::uint32_t length) {
    Layer* layer = LayerAt(layerIndex);
    if (layer == nullptr) return;
    layer->extraData.clear();
    // With null bytes the loop adds nothing, so the block ends up empty.
    for (std::uint32_t i = 0; i < length && bytes != nullptr; ++i) layer->extraData.append(bytes[i]);
}

const unsigned char* Slide::GetLayerData(int layerIndex, std::uint32_t* length) {
    Layer* layer = LayerAt(layerIndex);
    // A bad index reports length 0 as well as returning null.
    if (length != nullptr) *length = layer != nullptr ? layer->extraData.size() : 0;
    if (layer == nullptr || layer->extraData.empty()) return nullptr;
    return layer->extraData.data();
}

Layer* Slide::LayerAt(int index) const {
    if (index < 0 || index >= LayerCount()) return nullptr;
    return layers[static_cast<std::uint32_t>(index)];
}

bool Slide::AppendLayer(Layer* layer) {
    if (layer == nullptr) return false;
    layer->parent = this;
    layers.append(layer);
    stale = 1;
    return true;
}

bool Slide::LayerRange(int first, int count, int& end) const {
    if (first < 0 || first >= LayerCount()) return false;
    // With 5 layers, first 1 and count 10 give end 5, count -1 also gives 5, and count 2 gives 3.
    end = count < 0 || count > LayerCount() - first ? LayerCount() : first + count;
    return true;
}

Extent Slide::GetExtent(int first, int count) const {
    Extent extent;
    int end = 0;
    if (!LayerRange(first, count, end)) return extent;
    for (int i = first; i < end; ++i) {
        const Layer& layer = *layers[static_cast<std::uint32_t>(i)];
        // The extent is measured from the slide origin, so a layer at x 10 that is 20 wide makes
        // the width at least 30.
        extent.width = std::max(extent.width, layer.x + layer.image.width);
        extent.height = std::max(extent.height, layer.y + layer.image.height);
    }
    return extent;
}

void Slide::SetBackground(ColourValue colour) {
    // A changed colour makes the slide stale, and setting the same colour leaves it as it was.
    if (colour != background) stale = 1;
    background = colour;
}

bool Slide::CompositeInto(Layer& target, int first, int count) {
    int end = 0;
    if (!LayerRange(first, count, end)) return false;
    const Extent canvasSize = GetExtent(first, count);
    if (canvasSize.width <= 0 || canvasSize.height <= 0) return false;

    // Reuse the target's block when it already has the canvas size.
    const RGB32 backgroundPixel = PixelFromColour(background);
    const std::size_t canvasPixels = static_cast<std::size_t>(canvasSize.width) * canvasSize.height;
    ImageBuffer& canvasImage = target.image;
    // A 32-bit block of exactly the canvas size is reused; any other target gets a new block.
    if (!(canvasImage.bits == 32 && canvasImage.pixels != nullptr &&
          canvasImage.width == canvasSize.width && canvasImage.height == canvasSize.height)) {
        void* block = AllocPixels(canvasSize.width, canvasSize.height, 32);
        if (block == nullptr) return false;
        target.TakePixels32(block, canvasSize.width, canvasSize.height, 0, 0);
    }
    auto* canvas = reinterpret_cast<RGB32*>(canvasImage.pixels);
    // The whole canvas is refilled with the background on every call, so a reused block keeps
    // nothing from before.
    FillPixels(canvas, canvasPixels, backgroundPixel);

    for (int i = first; i < end; ++i) {
        Layer& layer = *layers[static_cast<std::uint32_t>(i)];
        // Invisible layers are skipped here, but they still count in the extent.
        if (!layer.visible) continue;
        const RGB32* pixels = nullptr;
        int width = layer.image.width;
        int height = layer.image.height;
        OwnedBlock drawn;
        int drawnWidth = 0;
        if (layer.image.pixels != nullptr) {
            // The layer is converted in place, so compositing can change a layer's bit depth.
            if (!layer.ToRGB32()) return false;
            pixels = reinterpret_cast<const RGB32*>(layer.image.pixels);
        } else if (layer.image.metafile != nullptr) {
            drawn.reset(ImageBuffer::RasterizeMetafile(layer.image.metafile, dpiY, dpiX, width,
                                                       height));
            if (drawn == nullptr) return false;
            // The drawn block's width is its row stride, kept apart from the clipped width below.
            drawnWidth = width;
            pixels = static_cast<const RGB32*>(drawn.get());
        } else {
            continue;
        }
        // A drawn metafile may be larger than the size the extent counted.
        width = std::min(width, canvasSize.width - layer.x);
        // Clipped to the canvas: a canvas 30 wide and a layer at x 10 that is 25 wide draws 20
        // columns.
        height = std::min(height, canvasSize.height - layer.y);
        if (width <= 0 || height <= 0) continue;
        const int stride = drawn != nullptr ? drawnWidth : layer.image.width;
        BlendLayerOnto(canvas, canvasSize.width, pixels, stride, width, height, layer.x, layer.y);
    }
    return true;
}

bool Slide::Composite() {
    // A composite that is not stale is kept as it is.
    if (!stale) return true;
    if (!CompositeInto(*composite, 0, -1)) return false;
    // Stale is cleared only after a successful rebuild, so a failure is retried on the next call.
    stale = 0;
    return true;
}

bool Slide::MergeLayers(int first, int count) {
    int end = 0;
    if (!LayerRange(first, count, end)) return false;
    // The temporary layer is parented to this slide, so it shares the slide's background.
    Layer merged(this);
    if (!CompositeInto(merged, first, count)) return false;
    Layer& kept = *layers[static_cast<std::uint32_t>(first)];
    const Extent size{merged.image.width, merged.image.height};
    void* block = merged.image.pixels;
    // Clearing the pointer hands the block to the kept layer alone.
    merged.image.pixels = nullptr;
    kept.TakePixels32(block, size.width, size.height, 0, 0);
    // Removes the layers after first up to end; for first 1 and end 4 that is indexes 2 and 3.
    layers.remove(static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(end - first - 1));
    stale = 1;
    return true;
}

}  // namespace glib
