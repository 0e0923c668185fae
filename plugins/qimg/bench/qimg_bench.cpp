// Loading speed of every qimg reader on a 2000 x 2000 picture written by netpbm (CUT:
// made from bytes), read from memory through the built qimg.so; bytes per second are
// bytes of the file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugins/qimg/tests/qimg_test_support.h"
#include "test_support/programs.h"

namespace glib::qimg_test {
namespace {

constexpr int kSide = 2000;

// A CUT picture of grey steps, each line in literal packets of up to 127 bytes.
std::vector<std::uint8_t> CutFile() {
    std::vector<std::uint8_t> bytes = {kSide & 0xFF, kSide >> 8, kSide & 0xFF, kSide >> 8, 0, 0, 0, 0};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide;) {
            const int count = std::min(127, kSide - x);
            bytes.push_back(static_cast<std::uint8_t>(count));
            for (int i = 0; i < count; ++i, ++x) bytes.push_back(static_cast<std::uint8_t>((x ^ y) & 0xFF));
        }
        bytes.insert(bytes.end(), {0, 0, 0});
    }
    return bytes;
}

// The file of a format, written once.
const std::vector<std::uint8_t>& FileOf(std::int32_t id) {
    static std::map<std::int32_t, std::vector<std::uint8_t>> files;
    static testing::TempDrive drive;
    auto found = files.find(id);
    if (found != files.end()) return found->second;
    struct Writer {
        std::int32_t id;
        RgbPicture (*picture)(int, int);
        const char* program;
        std::vector<std::string> options;
    };
    static const Writer writers[] = {
        {kSun, TestPicture, "pnmtorast", {}},
        {kSgi, TestPicture, "pnmtosgi", {}},
        {kUtahRle, TestPicture, "pnmtorle", {}},
        {kXbm, MonoPicture, "pbmtoxbm", {}},
        {kXpm, FewColourPicture, "ppmtoxpm", {"-hexonly"}},
        {kGem, MonoPicture, "pbmtogem", {}},
        {kIff, FewColourPicture, "ppmtoilbm", {}},
    };
    std::vector<std::uint8_t>& bytes = files[id];
    if (id == kCut) return bytes = CutFile();
    for (const Writer& writer : writers) {
        if (writer.id != id) continue;
        const std::string path = drive.HostPath(std::to_string(id));
        if (WriteWith(writer.program, writer.options, writer.picture(kSide, kSide), path))
            bytes = testing::ReadBytes(path);
    }
    return bytes;
}

void LoadFormat(benchmark::State& state) {
    const auto id = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::uint8_t>& bytes = FileOf(id);
    if (bytes.empty()) {
        state.SkipWithError("the writer did not run");
        return;
    }
    for (auto _ : state) {
        Load load(id, bytes);
        if (load.result != RCOK) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(load.Page().pixels);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

BENCHMARK(LoadFormat)
    ->ArgName("format")
    ->Arg(kCut)->Arg(kSun)->Arg(kSgi)->Arg(kUtahRle)->Arg(kXbm)->Arg(kXpm)->Arg(kGem)->Arg(kIff)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glib::qimg_test

namespace glib::qimg_test {
namespace {

// A 4 x 65535 SGI picture of four plain channels, read from memory (0) or from its
// file (1); every output row takes a small row from each of four planes 256 KB apart.
void LoadTallSgi(benchmark::State& state) {
    static testing::TempDrive drive;
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> sgi(512, 0);
        const std::uint8_t header[12] = {0x01, 0xDA, 0, 1, 0, 2, 0, 4, 0xFF, 0xFF, 0, 4};
        std::copy(header, header + 12, sgi.begin());
        for (int i = 0; i < 4 * 4 * 65535; ++i) sgi.push_back(static_cast<std::uint8_t>(i * 7));
        testing::WriteBytes(drive.HostPath("tall.sgi"), sgi);
        return sgi;
    }();
    const bool fromFile = state.range(0) == 1;
    const std::int64_t readBefore = BytesReadByProcess();
    for (auto _ : state) {
        auto load = fromFile ? std::make_unique<Load>(kSgi, testing::TempDrive::WindowsPath("tall.sgi"))
                             : std::make_unique<Load>(kSgi, bytes);
        if (load->result != RCOK) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(load->Page().pixels);
    }
    state.counters["bytes_read_per_load"] = static_cast<double>(BytesReadByProcess() - readBefore) /
                                            static_cast<double>(state.iterations());
}

BENCHMARK(LoadTallSgi)->ArgName("file")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glib::qimg_test

// Without the built qimg.so every load would go through a missing entry point.
int main(int argc, char** argv) {
    if (glib::qimg_test::Qimg().loadImageData == nullptr) {
        std::fprintf(stderr,
                     "qimg.so could not be loaded from %s: build it, or set SNAPDUEL_BIN to the build's "
                     "bin folder\n",
                     test_support::built_folder().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
