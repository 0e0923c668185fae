// Resampling a 4000 x 3000 32-bit picture to the game's 128 x 128, enlarging 128 x 128
// to 1024 x 1024, and, as the yardstick for the smooth reduction, decoding a JPEG of
// 4000 x 3000 with libjpeg-turbo. Times are processor time per run.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "imaging/averaging_reduction.h"
#include "imaging/bench/bench_pictures.h"
#include "pixels/image_buffer.h"
#include "imaging/resample.h"

namespace glib {
namespace {

using bench::Channel;
using bench::FillPicture;
using bench::kHeight;
using bench::kWidth;
using bench::TimeRun;

// The picture with three-byte pixels, as a decoded photograph arrives.
void ToTrueColour(ImageBuffer& picture) {
    // Each pixel gets its own three-byte copy: the first three bytes of every 4-byte source pixel
    // are kept and the fourth, alpha in the 32-bit layout, is dropped.
    auto* block = static_cast<std::uint8_t*>(AllocPixels(picture.width, picture.height, 24));
    // Rows of the new block are AlignedRowBytes apart, which can be more than 3 * width, while the
    // source rows are read unpadded at 4 * width bytes apart.
    const std::size_t rowBytes = AlignedRowBytes(picture.width, 24);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            std::memcpy(block + rowBytes * y + 3 * static_cast<std::size_t>(x),
                        picture.pixels + 4 * (static_cast<std::size_t>(y) * picture.width + x), 3);
    // The picture is pointed at the new 24-bit block with its own width and height, so later
    // resampling reads three-byte pixels.
    picture.SetBitmap(block, nullptr, 24, picture.width, picture.height, false);
}

// With evictCaches, 64 MB of other memory is written before each run (outside the
// timing), so that the source rows come from main memory as in a conversion.
void Resampling(benchmark::State& state, int width, int height, int targetWidth, int targetHeight,
                bool smooth, bool evictCaches = false, int bits = 32) {
    // The picture, the target block and the eviction buffer are all made once, before the first
    // run, so none of their set-up is timed.
    ImageBuffer source;
    FillPicture(source, width, height);
    if (bits == 24) ToTrueColour(source);
    auto* target = static_cast<std::uint8_t*>(AllocPixels(targetWidth, targetHeight, 32));
    // 64 << 20 is 67,108,864 bytes; without evictCaches the vector is empty and the write loop
    // below does nothing.
    std::vector<std::uint8_t> other(evictCaches ? std::size_t{64} << 20 : 0);
    for (auto _ : state) {
        // One byte is written in every 64, so each 64-byte stretch of the buffer is touched:
        // 1,048,576 writes per run, all outside TimeRun.
        for (std::size_t i = 0; i < other.size(); i += 64)
            other[i] = static_cast<std::uint8_t>(i >> 6);
        // Only the resampling call sits inside the timed lambda; DoNotOptimize keeps the target's
        // contents from being treated as unused.
        TimeRun(state, [&] {
            Resample(source, target, targetWidth, targetHeight, smooth, nullptr, nullptr);
            benchmark::DoNotOptimize(target);
        });
    }
    FreePixels(target);
}

// The defaults leave evictCaches false and the source at 32 bits, so nothing is written between
// runs.
void NearestTo128(benchmark::State& state) { Resampling(state, kWidth, kHeight, 128, 128, false); }
BENCHMARK(NearestTo128)->Unit(benchmark::kMillisecond)->UseManualTime();

void NearestTo128FromMemory(benchmark::State& state) {
    // This differs from NearestTo128 only in the 64 MB written before each run.
    Resampling(state, kWidth, kHeight, 128, 128, false, true);
}
BENCHMARK(NearestTo128FromMemory)->Unit(benchmark::kMillisecond)->UseManualTime();

void SmoothReductionTo128(benchmark::State& state) {
    Resampling(state, kWidth, kHeight, 128, 128, true);
}
BENCHMARK(SmoothReductionTo128)->Unit(benchmark::kMillisecond)->UseManualTime();

// A decoded photograph, from main memory: the converter's smooth job.
void SmoothReductionTo128From24BitsInMemory(benchmark::State& state) {
    Resampling(state, kWidth, kHeight, 128, 128, true, true, 24);
}
BENCHMARK(SmoothReductionTo128From24BitsInMemory)->Unit(benchmark::kMillisecond)->UseManualTime();

// A decoded 640 x 480 photograph: the converter's smooth job over a folder of small pictures.
void SmoothReductionTo128From640x480At24Bits(benchmark::State& state) {
    // This uses 24-bit source pixels and no eviction, and is reported in microseconds rather than
    // milliseconds.
    Resampling(state, 640, 480, 128, 128, true, false, 24);
}
BENCHMARK(SmoothReductionTo128From640x480At24Bits)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The same with each width of loops (argument: widest, 16 lanes, 8 lanes, plain).
void SmoothReductionLoops(benchmark::State& state) {
    ImageBuffer source;
    FillPicture(source, kWidth, kHeight);
    ToTrueColour(source);
    auto* target = static_cast<std::uint8_t*>(AllocPixels(128, 128, 32));
    // state.range(0) is the argument from DenseRange(0, 3), cast straight to ReductionKernels: 0
    // to 3 follow the order in the comment above.
    const auto kernels = static_cast<ReductionKernels>(state.range(0));
    for (auto _ : state) {
        TimeRun(state, [&] {
            // AveragingReduction is called directly, not through Resample, so each run uses
            // exactly the chosen loop width.
            AveragingReduction(source, target, 128, 128, nullptr, nullptr, kernels);
            benchmark::DoNotOptimize(target);
        });
    }
    FreePixels(target);
}
BENCHMARK(SmoothReductionLoops)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime();

void SmoothEnlargement128To1024(benchmark::State& state) {
    Resampling(state, 128, 128, 1024, 1024, true);
}
BENCHMARK(SmoothEnlargement128To1024)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same picture as a quality-90 JPEG in memory, made once.
const std::vector<std::uint8_t>& PictureJpeg() {
    static const std::vector<std::uint8_t> file = [] {
        jpeg_compress_struct compressor;
        jpeg_error_mgr errors;
        // The standard error manager ends the process on a libjpeg error, so no failure path
        // follows.
        compressor.err = jpeg_std_error(&errors);
        jpeg_create_compress(&compressor);
        unsigned char* block = nullptr;
        unsigned long length = 0;
        // jpeg_mem_dest lets the library allocate and grow block; length holds the final size
        // after jpeg_finish_compress.
        jpeg_mem_dest(&compressor, &block, &length);
        compressor.image_width = kWidth;
        compressor.image_height = kHeight;
        compressor.input_components = 3;
        compressor.in_color_space = JCS_RGB;
        // jpeg_set_defaults reads in_color_space, so it must come after the four fields above; the
        // quality call then replaces the default quantization tables.
        jpeg_set_defaults(&compressor);
        jpeg_set_quality(&compressor, 90, TRUE);
        jpeg_start_compress(&compressor, TRUE);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth) * 3);
        std::uint32_t seed = 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    row[static_cast<std::size_t>(x) * 3 + c] = Channel(x, y, 2 - c, seed);
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&compressor, rows, 1);
        }
        jpeg_finish_compress(&compressor);
        // The bytes are copied out before the compressor is destroyed; the malloc'd block from
        // jpeg_mem_dest is the caller's to free, done at 228.
        std::vector<std::uint8_t> bytes(block, block + length);
        jpeg_destroy_compress(&compressor);
        std::free(block);
        return bytes;
    }();
    return file;
}

void JpegDecode4000x3000(benchmark::State& state) {
    const std::vector<std::uint8_t>& file = PictureJpeg();
    // The output holds 4000 * 3000 * 3 = 36,000,000 bytes, allocated once and overwritten by every
    // run.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        TimeRun(state, [&] {
            // The whole decoder life, from create and header to finish and destroy, is inside the
            // timing, so set-up cost counts with the decoding.
            jpeg_decompress_struct decompressor;
            jpeg_error_mgr errors;
            decompressor.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&decompressor);
            jpeg_mem_src(&decompressor, file.data(), static_cast<unsigned long>(file.size()));
            jpeg_read_header(&decompressor, TRUE);
            jpeg_start_decompress(&decompressor);
            // output_scanline advances by the rows each read returns; row 10 lands at 10 * 4000 *
            // 3 = 120,000 bytes into pixels.
            while (decompressor.output_scanline < decompressor.output_height) {
                JSAMPROW rows[] = {pixels.data() +
                                   static_cast<std::size_t>(decompressor.output_scanline) *
                                       decompressor.output_width * 3};
                jpeg_read_scanlines(&decompressor, rows, 1);
            }
            jpeg_finish_decompress(&decompressor);
            jpeg_destroy_decompress(&decompressor);
            benchmark::DoNotOptimize(pixels.data());
        });
    }
    // The compressed size is reported beside the time so the decode can be weighed against the
    // file's length.
    state.counters["jpeg_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(JpegDecode4000x3000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace glib

BENCHMARK_MAIN();
