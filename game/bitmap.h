// The picture loader: BMP files whose pixel data are the file's last 32768 bytes.
// It works on bytes, not pixels; the game's pictures are made for exactly these rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr int BITMAP_PIXEL_BYTES = 32768;
constexpr std::uint16_t BITMAP_TYPE = 0x4D42;   // "BM"

struct BitmapFileHeader {
    std::uint16_t type;
    std::uint32_t size;
    std::uint16_t reserved1;
    std::uint16_t reserved2;
    std::uint32_t pixel_offset;
};

struct BitmapInfoHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bits_per_pixel;
    std::uint32_t compression;
    std::uint32_t image_size;
    std::int32_t x_resolution;
    std::int32_t y_resolution;
    std::uint32_t colours_used;
    std::uint32_t important_colours;
};

// One record, reused for every picture.
struct LoadedBitmap {
    BitmapFileHeader file_header;
    BitmapInfoHeader info_header;
    std::unique_ptr<std::uint8_t[]> pixels;   // top row first after loading
    std::size_t pixel_bytes;
    const char* failure;                        // why the last load failed
};

// Loads a picture (Windows-form path). 1 or 0; every outcome goes to the debug log.
// A picture that cannot be read whole leaves no pixel buffer, and `failure` says why.
int load_bitmap(LoadedBitmap* bitmap, const char* path);
int unload_bitmap(LoadedBitmap* bitmap);
