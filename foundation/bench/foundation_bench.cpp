/*
 * Measures with Google Benchmark the hot paths of the foundation code: byte, big-endian dword and
 * line reads from a VMemStream, appends to a gen::array and a replace_all over a long gen::string.
 * Each iteration builds its stream or container anew, so reads start at the first byte and growth
 * starts from the initial capacity.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/gen_array.h"
#include "foundation/gen_string.h"
#include "foundation/vmem_stream.h"

namespace {

// The readers of run-length and planar formats take their input byte by byte.
void BM_MemStreamGetByte(benchmark::State& state) {
    const std::vector<unsigned char> data(65536, 0x5A);
    for (auto _ : state) {
        VMemStream stream(data.data(), static_cast<int>(data.size()));
        // Reads go through the VStream base rather than through VMemStream itself.
        VStream& source = stream;
        unsigned sum = 0;
        for (std::size_t i = 0; i < data.size(); ++i) sum += static_cast<unsigned>(source.GetByte());
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_MemStreamGetByte);

void BM_MemStreamGetDwordBigEndian(benchmark::State& state) {
    const std::vector<unsigned char> data(65536, 0xA5);
    for (auto _ : state) {
        VMemStream stream(data.data(), static_cast<int>(data.size()));
        stream.big_endian = 1;
        VStream& source = stream;
        std::uint32_t sum = 0;
        // 65536 bytes / 4 gives 16384 dword reads, which cover the data once.
        for (std::size_t i = 0; i < data.size() / 4; ++i) sum += source.GetDword();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_MemStreamGetDwordBigEndian);

// Text formats read their pixel rows line by line.
void BM_MemStreamGetLine(benchmark::State& state) {
    std::string text;
    while (text.size() < 65536) text += "\"ab.c+d#e@f$g%h&i*j=k-l;m:n>o,p<q1r2s3t4u5v6w7x8y9z0\",\r\n";
    for (auto _ : state) {
        VMemStream stream(text.data(), static_cast<int>(text.size()));
        // 4096 bytes is far more than one line of the text needs.
        char line[4096];
        int lines = 0;
        while (stream.GetLine(line, sizeof line) != nullptr) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    // The loop adds whole lines, so the text ends a little past 65536 bytes, and its real size is
    // counted.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MemStreamGetLine);

void BM_ArrayAppend(benchmark::State& state) {
    for (auto _ : state) {
        // Initial 64 and step 32 mean 2046 growths, each one copying the elements so far, to reach
        // 65536 elements.
        gen::array<unsigned char> bytes(64, 32);
        for (int i = 0; i < 65536; ++i) bytes.append(static_cast<unsigned char>(i));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_ArrayAppend);

void BM_StringReplaceAll(benchmark::State& state) {
    std::string text;
    while (text.size() < 4000) text += "C:\\tallowmere\\games\\tobeconverted\\";
    for (auto _ : state) {
        gen::string path(text.c_str());
        path.replace_all("\\", "\\\\");
        benchmark::DoNotOptimize(path.c_str());
    }
}
BENCHMARK(BM_StringReplaceAll);

}  // namespace

BENCHMARK_MAIN();
