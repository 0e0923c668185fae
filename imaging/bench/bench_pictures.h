// Pictures and timing shared by the imaging benchmarks: a photograph-like 4000 x 3000
// 32-bit picture, and runs timed in processor time.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "pixels/image_buffer.h"

namespace glib::bench {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Times one run by hand in processor time: the machine is shared, so wall-clock time
// measures the neighbours too.
template <typename Work>
void TimeRun(benchmark::State& state, Work work) {
    const std::clock_t start = std::clock();
    work();
    state.SetIterationTime(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
}

// Photograph-like content: smooth gradients under a little pseudo-random grain.
inline std::uint8_t Channel(int x, int y, int channel, std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    const int grain = static_cast<int>(seed >> 28) - 8;
    const int base = channel == 0   ? x * 255 / kWidth
                     : channel == 1 ? y * 255 / kHeight
                                    : (x + y) * 255 / (kWidth + kHeight);
    return static_cast<std::uint8_t>(std::min(std::max(base + grain, 0), 255));
}

// A 32-bit picture of width x height; the buffer owns it.
inline void FillPicture(ImageBuffer& picture, int width, int height) {
    auto* pixels = static_cast<RGB32*>(AllocPixels(width, height, 32));
    std::uint32_t seed = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                RGB32{Channel(x * kWidth / width, y * kHeight / height, 0, seed),
                      Channel(x * kWidth / width, y * kHeight / height, 1, seed),
                      Channel(x * kWidth / width, y * kHeight / height, 2, seed), 255};
    picture.SetPixels32(pixels, width, height, false);
}

}  // namespace glib::bench
