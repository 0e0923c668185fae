// Rotating a 4000 x 3000 32-bit picture by 90 degrees and by 30 degrees (plain and
// interpolated), and blurring and median-filtering it. Times are processor time per
// run; the counter ns_per_pixel divides by the pixels written.
#include <benchmark/benchmark.h>

#include "imaging/bench/bench_pictures.h"
#include "imaging/filters.h"
#include "imaging/rotate.h"

namespace glib {
namespace {

using bench::FillPicture;
using bench::kHeight;
using bench::kWidth;
using bench::TimeRun;

void Rotation(benchmark::State& state, double angle, bool interpolate) {
    ImageBuffer source;
    FillPicture(source, kWidth, kHeight);
    RotateImage<RGB32> rotation(interpolate, nullptr, nullptr, nullptr);
    double pixels = 0.0;
    for (auto _ : state) {
        RGB32* block = nullptr;
        int width = 0;
        int height = 0;
        TimeRun(state, [&] {
            rotation.RotatePixels(reinterpret_cast<const RGB32*>(source.pixels), kWidth, kHeight,
                                  angle, &block, &width, &height, RGB32{255, 255, 255, 0});
            benchmark::DoNotOptimize(block);
        });
        pixels = static_cast<double>(width) * height;
        FreePixels(block);
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Rotate90(benchmark::State& state) { Rotation(state, 90.0, false); }
BENCHMARK(Rotate90)->Unit(benchmark::kMillisecond)->UseManualTime();

void Rotate30Plain(benchmark::State& state) { Rotation(state, 30.0, false); }
BENCHMARK(Rotate30Plain)->Unit(benchmark::kMillisecond)->UseManualTime();

void Rotate30Interpolated(benchmark::State& state) { Rotation(state, 30.0, true); }
BENCHMARK(Rotate30Interpolated)->Unit(benchmark::kMillisecond)->UseManualTime();

// The filter runs in place: each run works on a fresh copy, made outside the timing.
void Filtering(benchmark::State& state, int number) {
    ImageBuffer original;
    FillPicture(original, kWidth, kHeight);
    Layer layer;
    const ProgressInfo record;
    for (auto _ : state) {
        layer.image.SetPixels32(original.pixels, kWidth, kHeight, true);
        TimeRun(state, [&] {
            ApplyFilter(layer, number, nullptr, record);
            benchmark::DoNotOptimize(layer.image.pixels);
        });
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(kWidth) * kHeight * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Blur(benchmark::State& state) { Filtering(state, kBlur); }
BENCHMARK(Blur)->Unit(benchmark::kMillisecond)->UseManualTime();

void Median(benchmark::State& state) { Filtering(state, kMedian); }
BENCHMARK(Median)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace glib

BENCHMARK_MAIN();
