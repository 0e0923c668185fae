// The transparent-colour step: one colour made fully transparent.
#include "imaging/colour_steps.h"

namespace glib {

// Each slide is merged into one layer and brought to 32 bits. Then every pixel whose red, green
// and blue all match exactly gets alpha 0, and all other alphas stay as they were.
bool ToTransparentStep(Film& film, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    for (int s = 0; s < film.GetSlideCount(); ++s) {
        Slide& slide = *film.GetSlide(s);
        // Any failure returns false and leaves the earlier slides already changed.
        if (!MergeIntoOneLayer(slide)) return false;
        // Slides without layers are skipped.
        if (slide.LayerCount() == 0) continue;
        if (!film.ConvertLayer(32, s, 0)) return false;
        ImageBuffer& image = slide.LayerAt(0)->image;
        auto* pixels = reinterpret_cast<RGB32*>(image.pixels);
        const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
        for (std::size_t i = 0; i < count; ++i)
            if (pixels[i].b == blue && pixels[i].g == green && pixels[i].r == red) pixels[i].a = 0;
        slide.stale = 1;
    }
    return true;
}

}  // namespace glib
