// Cost of mapping a path into a folder of 1000 pictures: written as stored (one lstat
// per component) and written in another case (a scan of the folder for the last one).
#include "host/host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PictureFolder {
public:
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "host-bench-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "tallowmere/games/tobeconverted");
        for (int i = 0; i < 1000; ++i) {
            std::ofstream(root_ / "tallowmere/games/tobeconverted" / ("pic" + std::to_string(i) + ".jpg"));
        }
        setenv("TALLOWMERE_DRIVE_C", root_.c_str(), 1);
    }
    ~PictureFolder() { std::filesystem::remove_all(root_); }

private:
    std::filesystem::path root_;
};

void map_path(benchmark::State& state, const char* windows_path) {
    const PictureFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(host::map_path(windows_path));
}

void wildcard_folder(benchmark::State& state) {
    const PictureFolder folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host::find_entries("c:\\tallowmere\\games\\tobeconverted", "*.jpg"));
    }
}

BENCHMARK_CAPTURE(map_path, as_stored, "c:\\tallowmere\\games\\tobeconverted\\pic999.jpg");
BENCHMARK_CAPTURE(map_path, other_case, "c:\\tallowmere\\games\\tobeconverted\\PIC999.JPG");
BENCHMARK(wildcard_folder);

}  // namespace

BENCHMARK_MAIN();
