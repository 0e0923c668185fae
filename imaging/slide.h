// A slide: a stack of layers over a background, and its flattened composite.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "imaging/layer.h"
#include "pixels/pixel_types.h"

namespace glib {

// Width and height of a slide or of a range of its layers.
struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

class Slide {
  public:
    explicit Slide(ColourValue backgroundColour);
    virtual ~Slide();
    Slide(const Slide&) = delete;
    Slide& operator=(const Slide&) = delete;

    // Replaces a layer's extra data block when the index is valid.
    virtual void SetLayerData(int layerIndex, const unsigned char* bytes, std::uint32_t length);
    // The layer's extra data block, or null (also for a bad index or an empty block).
    virtual const unsigned char* GetLayerData(int layerIndex, std::uint32_t* length);

    int LayerCount() const { return static_cast<int>(layers.size()); }
    // The layer at the index, or null past the end.
    Layer* LayerAt(int index) const;
    // Takes ownership; refuses null. The slide becomes stale.
    bool AppendLayer(Layer* layer);

    // Largest x + width and y + height over the layers (count -1: to the end).
    Extent GetExtent(int first = 0, int count = -1) const;

    // A changed background makes the slide stale.
    void SetBackground(ColourValue colour);

    // Rebuilds the composite layer from all layers when stale.
    bool Composite();

    // Composites the layers of the range into the first of them at (0, 0), deleting
    // the others. False for a first layer beyond the list.
    bool MergeLayers(int first, int count);

    // Draws the visible layers of the range over the background into a target layer
    // of the range's extent.
    bool CompositeInto(Layer& target, int first, int count);

    gen::basic_string<char> name;  // the file it was loaded from
    gen::basic_string<char> secondName;
    gen::array_ptr<Layer> layers;  // bottom layer first
    std::unique_ptr<Layer> composite;
    double dpiX = 72.0;
    double dpiY = 72.0;
    ColourValue background;
    int delay = 10;
    std::uint8_t stale = 1;

  private:
    // The range (first, count) cut to the layers; false when first is beyond them.
    bool LayerRange(int first, int count, int& end) const;
};

}  // namespace glib
