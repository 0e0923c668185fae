// Error diffusion onto a fixed palette and remapping between palettes.
#include "colour/palette_mapping.h"

#include <memory>
#include <new>

#include "imaging/image_buffer.h"

namespace glib {
namespace {

// Distances of unclamped values: the diffused errors may carry a value far outside a
// byte, so the squares are summed in 64 bits.
inline std::int64_t Square(std::int64_t value) { return value * value; }

// The first nearest entry to unclamped blue, green and red values.
inline int NearestToValues(std::int64_t blue, std::int64_t green, std::int64_t red,
                           const RGB32* palette, int count) {
    int best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < count; ++i) {
        const std::int64_t distance = Square(blue - palette[i].b) + Square(green - palette[i].g) +
                                      Square(red - palette[i].r);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

}  // namespace

int NearestEntry(int blue, int green, int red, const RGB32* palette, int count) {
    return NearestToValues(blue, green, red, palette, count);
}

bool DitherToPalette(const RGB32* source, int width, int height, const RGB32* palette, int count,
                     std::uint8_t* output, bool aligned, ProgressCallback callback, void* userData) {
    if (width <= 0 || height <= 0 || count < 1 || count > 256) return false;
    // Per colour byte: this row's values, then the next row's.
    const std::size_t rowCells = static_cast<std::size_t>(width);
    std::unique_ptr<int[]> work(new (std::nothrow) int[3 * 2 * rowCells]());
    if (work == nullptr) return false;
    int* thisRow[3];
    int* nextRow[3];
    for (int k = 0; k < 3; ++k) {
        thisRow[k] = work.get() + 2 * rowCells * k;
        nextRow[k] = thisRow[k] + rowCells;
    }
    const std::size_t outputRowBytes = aligned ? AlignedRowBytes(width, 8) : rowCells;
    RowProgress rows(callback, userData, "dither...", width, height);
    for (int y = 0; y < height; ++y) {
        if (!rows.BeforeRow(y)) return false;
        const RGB32* pixels = source + rowCells * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            thisRow[0][x] = nextRow[0][x] + pixels[x].b;
            thisRow[1][x] = nextRow[1][x] + pixels[x].g;
            thisRow[2][x] = nextRow[2][x] + pixels[x].r;
            nextRow[0][x] = nextRow[1][x] = nextRow[2][x] = 0;
        }
        std::uint8_t* out = output + outputRowBytes * static_cast<std::size_t>(y);
        auto nearest = [&](int x) {
            return NearestToValues(thisRow[0][x], thisRow[1][x], thisRow[2][x], palette, count);
        };
        out[0] = static_cast<std::uint8_t>(nearest(0));  // its error is not passed on
        for (int x = 1; x < width - 1; ++x) {
            const int index = nearest(x);
            out[x] = static_cast<std::uint8_t>(index);
            const int entry[3] = {palette[index].b, palette[index].g, palette[index].r};
            for (int k = 0; k < 3; ++k) {
                const int error = thisRow[k][x] - entry[k];
                thisRow[k][x + 1] += error * 7 / 16;
                nextRow[k][x - 1] += error * 3 / 16;
                nextRow[k][x] += error * 5 / 16;
                nextRow[k][x + 1] += error / 16;
            }
        }
        if (width >= 2) out[width - 1] = static_cast<std::uint8_t>(nearest(width - 1));
    }
    return true;
}

void RemapToPalette(std::uint8_t* indices, int width, int height, const RGB32* oldPalette,
                    const RGB32* newPalette, int newCount, ProgressCallback callback,
                    void* userData) {
    if (width <= 0 || height <= 0 || newCount < 1) return;
    std::uint8_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<std::uint8_t>(
            NearestEntry(oldPalette[i].b, oldPalette[i].g, oldPalette[i].r, newPalette, newCount));
    const std::size_t rowBytes = AlignedRowBytes(width, 8);
    RowProgress rows(callback, userData, "assign...", width, height);
    for (int y = 0; y < height; ++y) {
        rows.BeforeRow(y);
        std::uint8_t* row = indices + rowBytes * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) row[x] = map[row[x]];
    }
}

}  // namespace glib
