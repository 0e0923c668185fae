// Decoding a 4000 x 3000 photograph-like JPEG through qjpg.so, as stored and turned a
// quarter by an EXIF orientation, against libjpeg-turbo's djpeg on the same file (djpeg's
// PPM output goes to /dev/null). Wall-clock times; run with SNAPDUEL_BIN pointing at the
// build's bin folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/host.h"
#include "pixels/image_buffer.h"
#include "imaging/tests/test_support.h"
#include "plugins/support/tests/plugin_test_support.h"

namespace {

// The path is built once per process by the static initialiser on first call. An existing file of
// that name in the temporary folder is used as it stands, so a file left by an earlier run is
// never regenerated.
const std::string& PhotoFile() {
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "snapduel-qjpg-bench-4000x3000.jpg").string();
        // A fixed seed and fixed settings are passed, so each generation asks for the same picture
        // at the same quality.
        if (!std::filesystem::exists(file))
            glib::testing::Convert({"-size", "4000x3000", "-seed", "7", "plasma:fractal", "-blur",
                                    "0x1", "-quality", "90", file});
        return file;
    }();
    return path;
}

// The photograph with an EXIF segment saying its rows are to be turned right.
const std::string& TurnedPhotoFile() {
    // This file is rewritten on each process's first call rather than reused, so it always derives
    // from the current photograph file.
    static const std::string path = [] {
        const std::string file =
            (std::filesystem::temp_directory_path() / "snapduel-qjpg-bench-4000x3000-turned.jpg").string();
        std::vector<std::uint8_t> bytes = glib::testing::ReadBytes(PhotoFile());
        const std::vector<std::uint8_t> exif{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42,
                                             0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,
                                             0, 0, 0, 0};
        // Inserting at offset 2 puts the segment right after the two-byte JPEG start marker, ahead
        // of every other segment; the photograph's remaining bytes are untouched.
        bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());
        glib::testing::WriteBytes(file, bytes);
        return file;
    }();
    return path;
}

// Taking a function rather than a path means the files are only made when a benchmark first runs,
// not when it is registered.
void QjpgDecode(benchmark::State& state, const std::string& (*file)()) {
    // Bound once and shared by both captures; if the entry point is missing, every run stops with
    // an error instead of calling through null.
    static const plugin_test::BoundLibrary qjpg("qjpg");
    // Converted once, outside the timed loop, so only exchange setup and the load are measured.
    const std::string path = host::windows_form(file());
    for (auto _ : state) {
        glib::ImageDataExchange exchange;
        exchange.formatId = 0x00000004;
        exchange.allocPixels = &glib::AllocPixels;
        exchange.freePixels = &glib::FreePixels;
        glib::BMPSave options;
        if (qjpg.loadImageData == nullptr ||
            qjpg.loadImageData(path.c_str(), &exchange, &options) != glib::RCOK) {
            state.SkipWithError("qjpg could not load the picture");
            // Leaving after the first failure keeps one error from repeating for the whole minimum
            // time.
            break;
        }
        for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }
}
// Wall-clock time over at least three seconds per benchmark, the same settings as djpeg, so the
// figures compare directly.
BENCHMARK_CAPTURE(QjpgDecode, stored, PhotoFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(QjpgDecode, turned, TurnedPhotoFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Each iteration starts a djpeg process, so its time includes process start-up, unlike the
// in-process qjpg load.
void DjpegDecode(benchmark::State& state) {
    const std::string& path = PhotoFile();
    for (auto _ : state)
        if (!plugin_test::Run("djpeg", {"-outfile", "/dev/null", path})) {
            state.SkipWithError("djpeg failed");
            break;
        }
}
BENCHMARK(DjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
