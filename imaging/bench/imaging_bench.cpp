// Pixel loops of the image model on a 4000 x 3000 picture, in nanoseconds per pixel.
#include <benchmark/benchmark.h>

#include <ctime>

#include "pixels/image_buffer.h"
#include "imaging/slide.h"

namespace glib {
namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Times one run of the loop by hand in processor time (the machine is shared, so
// wall-clock time measures the neighbours too); the set-up of each run stays outside.
template <typename Work>
void TimeRun(benchmark::State& state, double& totalSeconds, Work work) {
    const std::clock_t start = std::clock();
    work();
    const double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    state.SetIterationTime(elapsed);
    totalSeconds += elapsed;
}

void ReportPerPixel(benchmark::State& state, double totalSeconds) {
    state.counters["ns_per_pixel"] =
        totalSeconds * 1e9 / (static_cast<double>(state.iterations()) * kWidth * kHeight);
}

void ToRGB32From24Bits(benchmark::State& state) {
    auto* source = static_cast<std::uint8_t*>(AllocPixels(kWidth, kHeight, 24));
    const std::size_t bytes = AlignedRowBytes(kWidth, 24) * kHeight;
    for (std::size_t i = 0; i < bytes; ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    double totalSeconds = 0.0;
    for (auto _ : state) {
        ImageBuffer buffer;
        buffer.SetBitmap(source, nullptr, 24, kWidth, kHeight, true);
        TimeRun(state, totalSeconds, [&] { benchmark::DoNotOptimize(buffer.ToRGB32(72.0, 72.0)); });
    }
    FreePixels(source);
    ReportPerPixel(state, totalSeconds);
}
BENCHMARK(ToRGB32From24Bits)->Unit(benchmark::kMillisecond)->UseManualTime();

// The row loop of ToRGB32 alone, into a block already touched once: what the pixels
// cost without the first touch of fresh pages.
void TrueColourRowLoop(benchmark::State& state) {
    auto* source = static_cast<std::uint8_t*>(AllocPixels(kWidth, kHeight, 24));
    auto* target = static_cast<RGB32*>(AllocPixels(kWidth, kHeight, 32));
    const std::size_t rowBytes = AlignedRowBytes(kWidth, 24);
    for (std::size_t i = 0; i < rowBytes * kHeight; ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    double totalSeconds = 0.0;
    for (auto _ : state) {
        TimeRun(state, totalSeconds, [&] {
            for (int y = 0; y < kHeight; ++y)
                ImageBuffer::ExpandTrueColourRow(target + static_cast<std::size_t>(y) * kWidth,
                                                 source + rowBytes * y, kWidth);
            benchmark::DoNotOptimize(target);
        });
    }
    FreePixels(source);
    FreePixels(target);
    ReportPerPixel(state, totalSeconds);
}
BENCHMARK(TrueColourRowLoop)->Unit(benchmark::kMillisecond)->UseManualTime();

// Compositing one 32-bit layer of varied alpha onto the slide's background; the
// composite layer keeps its block from one run to the next, as it does in a film.
void CompositeOneLayer(benchmark::State& state) {
    Slide slide(kDefaultBackground);
    auto* layer = new Layer(&slide);
    auto* pixels = static_cast<RGB32*>(AllocPixels(kWidth, kHeight, 32));
    for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i)
        pixels[i] = RGB32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 3),
                          static_cast<std::uint8_t>(i >> 6), static_cast<std::uint8_t>(i * 13)};
    layer->TakePixels32(pixels, kWidth, kHeight, 0, 0);
    slide.AppendLayer(layer);
    slide.Composite();
    double totalSeconds = 0.0;
    for (auto _ : state) {
        slide.stale = 1;
        TimeRun(state, totalSeconds, [&] { benchmark::DoNotOptimize(slide.Composite()); });
    }
    ReportPerPixel(state, totalSeconds);
}
BENCHMARK(CompositeOneLayer)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace glib

BENCHMARK_MAIN();
