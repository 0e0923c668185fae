// ApplyPalette and the palette-file step.
#include "imaging/colour_steps.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "colour/palette_file.h"
#include "colour/palette_mapping.h"

namespace glib {
namespace {

struct BlockDeleter {
    void operator()(void* block) const { FreePixels(block); }
};
using PixelBlock = std::unique_ptr<std::uint8_t, BlockDeleter>;

// A 32-bit copy of a layer's pixels: indices through the palette, 24-bit pixels with
// alpha 0, 32-bit pixels as they are. Null when it cannot be had.
PixelBlock TrueColourCopy(const ImageBuffer& image) {
    PixelBlock copy(static_cast<std::uint8_t*>(AllocPixels(image.width, image.height, 32)));
    if (copy == nullptr) return copy;
    auto* out = reinterpret_cast<RGB32*>(copy.get());
    const std::size_t rowBytes = image.bits == 32 || image.rowsAligned
                                     ? AlignedRowBytes(image.width, image.bits)
                                     : PackedRowBytes(image.width, image.bits);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels + rowBytes * static_cast<std::size_t>(y);
        RGB32* pixels = out + static_cast<std::size_t>(image.width) * y;
        if (image.bits == 32) {
            std::memcpy(pixels, row, static_cast<std::size_t>(image.width) * 4);
        } else if (image.bits == 24) {
            for (int x = 0; x < image.width; ++x)
                pixels[x] = RGB32{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        } else {
            ImageBuffer::ExpandIndexedRow(pixels, row, image.palette, image.width, image.bits);
        }
    }
    return copy;
}

// Nearest-colour mode: the layer reduced to 8 bits (with dither) when it is not, then
// its indices remapped onto the palette.
bool MapByNearestColour(Film& film, int slideIndex, Layer& layer, const RGB32* entries, int count,
                        bool marked) {
    ImageBuffer& image = layer.image;
    if (image.bits != 8) {
        image.dither = 1;
        image.colours = marked && count == 256 ? 255 : count;
        if (!film.ConvertLayer(8, slideIndex, 0)) return false;
    }
    ProgressCallback callback = nullptr;
    void* userData = nullptr;
    film.GetProgress(&callback, &userData);
    RemapToPalette(image.pixels, image.width, image.height, image.palette, entries, count,
                   callback, userData);
    std::copy(entries, entries + 256, image.palette);
    image.colours = count;
    return true;
}

// Diffusion mode: the layer's pixels diffused onto the palette into new 8-bit indices.
// The layer takes them only when all is done.
bool MapByDiffusion(Film& film, Layer& layer, const std::uint8_t* pixels32, const RGB32* entries,
                    int count) {
    ImageBuffer& image = layer.image;
    PixelBlock indices(static_cast<std::uint8_t*>(AllocPixels(image.width, image.height, 8)));
    if (indices == nullptr) return false;
    ProgressCallback callback = nullptr;
    void* userData = nullptr;
    film.GetProgress(&callback, &userData);
    if (!DitherToPalette(reinterpret_cast<const RGB32*>(pixels32), image.width, image.height,
                         entries, count, indices.get(), true, callback, userData))
        return false;
    image.SetBitmap(indices.release(), entries, 8, image.width, image.height, false);
    image.owns = 1;
    image.rowsAligned = 1;
    image.colours = count;
    return true;
}

// Pixels that were fully transparent take index 255; with a full palette the lowest
// unused index takes entry 255's colour and the pixels that had 255.
void ReserveTransparentIndex(ImageBuffer& image, const RGB32* source, int count) {
    const std::size_t rowBytes = AlignedRowBytes(image.width, 8);
    int substitute = 255;
    if (count == 256) {
        bool used[256] = {};
        for (int y = 0; y < image.height; ++y) {
            const std::uint8_t* row = image.pixels + rowBytes * static_cast<std::size_t>(y);
            for (int x = 0; x < image.width; ++x) used[row[x]] = true;
        }
        const bool* unused = std::find(std::begin(used), std::end(used), false);
        if (unused != std::end(used)) {
            substitute = static_cast<int>(unused - std::begin(used));
            image.palette[substitute] = image.palette[255];
            image.palette[255] = kTransparentEntry;
        }
    }
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.pixels + rowBytes * static_cast<std::size_t>(y);
        const RGB32* pixels = source + static_cast<std::size_t>(image.width) * y;
        for (int x = 0; x < image.width; ++x) {
            if (pixels[x].a == 0)
                row[x] = 255;
            else if (row[x] == 255)
                row[x] = static_cast<std::uint8_t>(substitute);
        }
    }
}

// One slide onto the palette; the slide stays as it was when this fails.
bool ApplyToSlide(Film& film, int slideIndex, const RGB32* entries, int count, bool diffusion,
                  bool& marked) {
    Slide& slide = *film.GetSlide(slideIndex);
    if (!MergeIntoOneLayer(slide)) return false;
    Layer* layer = slide.LayerAt(0);
    if (layer == nullptr) return true;
    ImageBuffer& image = layer->image;
    // A drawing is made 32-bit for diffusion (and then counts as 32-bit); the
    // nearest-colour reduction draws it itself.
    if (diffusion && image.bits == 0 && !film.ConvertLayer(32, slideIndex, 0)) return false;
    if (image.pixels == nullptr && image.bits != 0) return false;
    marked = image.bits == 32;
    // The 32-bit pixels (their alpha marks transparency) or, for diffusion, the pixels
    // to diffuse.
    PixelBlock source;
    if (marked || diffusion) {
        source = TrueColourCopy(image);
        if (source == nullptr) return false;
    }
    const bool mapped = diffusion ? MapByDiffusion(film, *layer, source.get(), entries, count)
                                  : MapByNearestColour(film, slideIndex, *layer, entries, count, marked);
    if (!mapped) return false;
    if (marked) ReserveTransparentIndex(image, reinterpret_cast<const RGB32*>(source.get()), count);
    slide.stale = 1;
    return true;
}

}  // namespace

bool MergeIntoOneLayer(Slide& slide) { return slide.LayerCount() <= 1 || slide.MergeLayers(0, -1); }

bool ApplyPalette(Film& film, const RGB32 entries[256], int count, bool diffusion,
                  int& transparentIndex) {
    transparentIndex = -1;
    if (count < 1 || count > 256) return false;
    for (int s = 0; s < film.GetSlideCount(); ++s) {
        bool marked = false;
        if (!ApplyToSlide(film, s, entries, count, diffusion, marked)) return false;
        if (marked) transparentIndex = 255;
    }
    return true;
}

bool PaletteFileStep(Film& film, const char* path, int mode, BaseFormatDesc* /*saveOptions*/) {
    RGB32 entries[256];
    int count = 0;
    if (!ReadPaletteFile(path, entries, count)) return false;
    int transparentIndex = -1;
    return ApplyPalette(film, entries, count, mode != 1, transparentIndex);
}

}  // namespace glib
