// Colour reduction of a 4000 x 3000 photo-like picture: the octree quantization to 256
// colours with and without error diffusion, error diffusion onto a fixed 256-entry
// palette, and, as whole processes on the same picture, ImageMagick's
// "convert -colors 256" and picmill's "-cd8 -dither". Wall-clock times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "colour/palette_mapping.h"
#include "colour/quantize.h"
#include "host/host.h"

namespace glib {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Pixel count per iteration, 12 million, for the ns_per_pixel counter.
constexpr double kPixels = static_cast<double>(kWidth) * kHeight;

// Smooth light over colour gradients, a few hard-edged shapes and a fine irregular
// texture: tens of thousands of colours, as a photograph has.
const std::vector<RGB32>& Photo() {
    // Built on the first call and kept for the whole process, so every benchmark reuses the same
    // picture; each caller makes that first call before its timed loop.
    static const std::vector<RGB32> pixels = [] {
        std::vector<RGB32> made(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Brightness between 0.1 and 1.0, varying slowly along both axes.
                const double light = 0.55 + 0.45 * std::sin(x * 0.0031) * std::cos(y * 0.0047);
                // A per-pixel offset from -14 to 14: the remainder mod 29 lies in 0..28.
                const int texture = static_cast<int>((x * 7919u + y * 104729u) % 29) - 14;
                // A disc of radius 700 centred at (2600, 1200) gets its own colour ramp, which
                // gives hard edges.
                const bool disc = (x - 2600) * (x - 2600) + (y - 1200) * (y - 1200) < 700 * 700;
                auto channel = [&](double value) {
                    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value * light) + texture, 0, 255));
                };
                made[static_cast<std::size_t>(y) * kWidth + x] =
                    disc ? RGB32{channel(40), channel(90 + 60.0 * y / kHeight), channel(230), 255}
                         : RGB32{channel(220 - 180.0 * (x + y) / (kWidth + kHeight)),
                                 channel(60 + 150.0 * y / kHeight), channel(40 + 200.0 * x / kWidth), 255};
            }
        }
        return made;
    }();
    return pixels;
}

void PerPixel(benchmark::State& state) {
    // The counter is the pixel count in billions per iteration, taken as a rate over time and then
    // inverted. For example, 60 ms for 12 million pixels reads as 0.06 / 0.012 = 5 ns per pixel.
    state.counters["ns_per_pixel"] =
        benchmark::Counter(kPixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void Quantize(benchmark::State& state, bool dither) {
    const std::vector<RGB32>& photo = Photo();
    for (auto _ : state) {
        // The buffer is set up outside the timed span, so only QuantizeBuffer is measured.
        state.PauseTiming();
        ImageBuffer buffer;
        buffer.SetPixels32(const_cast<RGB32*>(photo.data()), kWidth, kHeight, true);
        buffer.dither = dither ? 1 : 0;
        state.ResumeTiming();
        // Keeps the result from being optimised away.
        benchmark::DoNotOptimize(QuantizeBuffer(buffer, 256, true));
    }
    PerPixel(state);
}

void QuantizeTo256(benchmark::State& state) { Quantize(state, false); }
BENCHMARK(QuantizeTo256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void QuantizeTo256Dithered(benchmark::State& state) { Quantize(state, true); }
BENCHMARK(QuantizeTo256Dithered)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void DitherOntoFixedPalette256(benchmark::State& state) {
    // Six levels of each colour (216 entries) and 40 greys.
    RGB32 palette[256];
    int n = 0;
    // Levels 0, 51, ..., 255 on each component give 6 x 6 x 6 = 216 entries.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[n++] = RGB32{static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51),
                                     static_cast<std::uint8_t>(r * 51), 255};
    // Fills the remaining 40 slots with greys 3, 9, ..., 237.
    for (int i = 0; n < 256; ++i, ++n) {
        const auto level = static_cast<std::uint8_t>(3 + i * 6);
        palette[n] = RGB32{level, level, level, 255};
    }
    const std::vector<RGB32>& photo = Photo();
    // One index buffer, allocated outside the loop and reused by every iteration.
    auto* indices = static_cast<std::uint8_t*>(AllocPixels(kWidth, kHeight, 8));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DitherToPalette(photo.data(), kWidth, kHeight, palette, 256, indices, true, nullptr, nullptr));
    FreePixels(indices);
    PerPixel(state);
}
BENCHMARK(DitherOntoFixedPalette256)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The picture as a PPM and a 24-bit BMP in a folder of its own, written once.
const std::filesystem::path& PictureFolder() {
    // Written once per process: a binary P6 PPM, then a 24-bit BMP3 copy made from it by
    // ImageMagick's convert.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "colour-bench";
        std::filesystem::create_directories(made);
        std::ofstream ppm(made / "photo.ppm", std::ios::binary);
        ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
        for (const RGB32& pixel : Photo()) ppm.put(static_cast<char>(pixel.r)).put(static_cast<char>(pixel.g)).put(static_cast<char>(pixel.b));
        ppm.close();
        const int pid = host::start_program("convert", {(made / "photo.ppm").string(), "-type", "TrueColor",
                                                        "bmp3:" + (made / "photo.bmp").string()}, "");
        // Waits so the BMP exists before any benchmark starts a tool that reads it.
        host::wait_for_exit(pid);
        return made;
    }();
    return folder;
}

void RunProcess(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const int pid = host::start_program(program, arguments, "");
        // A failed start or a nonzero exit code reports an error for the benchmark instead of a
        // time.
        if (pid < 0 || host::wait_for_exit(pid) != 0) state.SkipWithError("the program did not run");
    }
    PerPixel(state);
}

void ImageMagickColours256Process(benchmark::State& state) {
    const std::filesystem::path& folder = PictureFolder();
    RunProcess(state, "convert", {(folder / "photo.ppm").string(), "-colors", "256", (folder / "magick.bmp").string()});
}
BENCHMARK(ImageMagickColours256Process)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void PicmillCd8DitherProcess(benchmark::State& state) {
    const std::filesystem::path& folder = PictureFolder();
    // Looks up the picmill binary in this program's folder; it reads the BMP copy, not the PPM.
    RunProcess(state, host::program_folder() + "/picmill",
               {"s=" + (folder / "photo.bmp").string(), "d=" + (folder / "out").string(), "-ov", "-nodlg",
                "-cd8", "-dither"});
}
BENCHMARK(PicmillCd8DitherProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace glib

BENCHMARK_MAIN();
