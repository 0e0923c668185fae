// libFuzzer target of the palette files: the input read as a ".act" colour table and
// as a RIFF palette, and each palette it gives applied by nearest colour and by error
// diffusion to a small film of a 32-bit slide with transparent pixels and an 8-bit
// slide. A palette step that succeeds leaves only indices below the palette's count,
// or 255 for transparent pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/colour_steps.h"
#include "colour/palette_file.h"
#include "imaging/film.h"
#include "imaging/layer.h"
#include "imaging/slide.h"
#include "test_support/fuzz_drive.h"

namespace {

using glib::RGB32;

glib::Layer* Picture(int bits, int width, int height) {
    auto* layer = new glib::Layer;
    RGB32 greys[256];
    for (int i = 0; i < 256; ++i) greys[i] = RGB32{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 255};
    layer->TakeImage(glib::AllocPixels(width, height, bits), greys, bits, width, height);
    const std::size_t rowBytes = glib::AlignedRowBytes(width, bits);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = layer->image.pixels + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            if (bits == 8) {
                row[x] = static_cast<std::uint8_t>(x * 37 + y * 11);
                continue;
            }
            row[4 * x] = static_cast<std::uint8_t>(x * 29);
            row[4 * x + 1] = static_cast<std::uint8_t>(y * 53);
            row[4 * x + 2] = static_cast<std::uint8_t>((x + y) * 17);
            row[4 * x + 3] = x == y ? 0 : 255;
        }
    }
    return layer;
}

void ApplyToFilm(const char* path, int mode, int count) {
    glib::Film film(nullptr, true);
    for (int bits : {32, 8}) {
        auto* slide = new glib::Slide(glib::kDefaultBackground);
        slide->AppendLayer(Picture(bits, 9, 6));
        film.AppendSlide(slide);
    }
    if (!glib::PaletteFileStep(film, path, mode, nullptr)) return;
    for (int s = 0; s < film.GetSlideCount(); ++s) {
        const glib::ImageBuffer& image = film.GetSlide(s)->LayerAt(0)->image;
        if (image.bits != 8) std::abort();
        const std::size_t rowBytes = glib::AlignedRowBytes(image.width, 8);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const int index = image.pixels[rowBytes * static_cast<std::size_t>(y) + x];
                if (index >= count && index != 255) std::abort();
            }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"colours.act", "colours.pal"}) {
        fuzz_drive::WriteGameFile(name, data, size);
        const std::string path = std::string("C:\\tallowmere\\games\\") + name;
        RGB32 entries[256];
        int count = 0;
        if (!glib::ReadPaletteFile(path.c_str(), entries, count)) continue;
        if (count < 1 || count > 256) std::abort();
        for (const RGB32& entry : entries)
            if (entry.a != 255) std::abort();
        for (int mode : {1, 2}) ApplyToFilm(path.c_str(), mode, count);
    }
    return 0;
}
