// Pictures of every depth for the geometry and resampling tests, written and read as
// one value per pixel: a palette index for 1, 4 and 8 bits, B | G << 8 | R << 16 for
// 24 bits and the whole B, G, R, A word for 32 bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "pixels/image_buffer.h"
#include "imaging/layer.h"
#include "imaging/slide.h"

namespace glib::testing {

inline std::size_t RowBytesOf(const ImageBuffer& image) {
    return image.bits == 32 || image.rowsAligned ? AlignedRowBytes(image.width, image.bits)
                                                 : PackedRowBytes(image.width, image.bits);
}

inline std::uint32_t PixelValue(const ImageBuffer& image, int x, int y) {
    const std::uint8_t* row = image.pixels + RowBytesOf(image) * static_cast<std::size_t>(y);
    switch (image.bits) {
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 8: return row[x];
        case 24: return row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
        default: {
            std::uint32_t word;
            std::memcpy(&word, row + 4 * x, 4);
            return word;
        }
    }
}

inline void SetPixelValue(ImageBuffer& image, int x, int y, std::uint32_t value) {
    std::uint8_t* row = image.pixels + RowBytesOf(image) * static_cast<std::size_t>(y);
    switch (image.bits) {
        case 1: {
            const int shift = 7 - (x & 7);
            row[x >> 3] =
                static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | (value & 1) << shift);
            break;
        }
        case 4: {
            std::uint8_t& byte = row[x >> 1];
            byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (value & 0x0F))
                           : static_cast<std::uint8_t>((byte & 0x0F) | (value & 0x0F) << 4);
            break;
        }
        case 8: row[x] = static_cast<std::uint8_t>(value); break;
        case 24:
            row[3 * x] = static_cast<std::uint8_t>(value);
            row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
            break;
        default: std::memcpy(row + 4 * x, &value, 4); break;
    }
}

// A layer of the depth whose pixel (x, y) holds value(x, y); the palette, for indexed
// depths, is grey: entry i has B = G = R = i.
inline Layer* PictureLayer(int bits, int width, int height,
                           const std::function<std::uint32_t(int, int)>& value,
                           bool rowsAligned = true) {
    auto* layer = new Layer;
    RGB32 palette[256];
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        palette[i] = RGB32{level, level, level, 255};
    }
    layer->TakeImage(AllocPixels(width, height, bits), palette, bits, width, height);
    layer->image.rowsAligned = rowsAligned ? 1 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixelValue(layer->image, x, y, value(x, y));
    return layer;
}

inline std::uint32_t Word(RGB32 pixel) {
    return static_cast<std::uint32_t>(pixel.a) << 24 | pixel.r << 16 | pixel.g << 8 | pixel.b;
}

inline RGB32 PixelOf(std::uint32_t word) {
    return RGB32{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

// A slide over the background holding the layers, bottom first.
inline Slide* SlideWith(std::initializer_list<Layer*> layers,
                        ColourValue background = kDefaultBackground) {
    auto* slide = new Slide(background);
    for (Layer* layer : layers) slide->AppendLayer(layer);
    return slide;
}

}  // namespace glib::testing
