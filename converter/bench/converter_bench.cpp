// The command line of a busy call, and the folder search with sorting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/arguments.h"
#include "converter/command_line.h"
#include "converter/sources.h"
#include "host/host.h"

namespace {

// Each iteration splits the arguments and parses them into fresh options. The last element holds
// several options separated by spaces, so the word splitting runs too.
void BM_ParseCommandLine(benchmark::State& state) {
    const std::vector<const char*> argv{
        "picmill", "s=C:\\tallowmere\\games\\tobeconverted\\*.*", "d=C:\\tallowmere\\games\\", "-ov",
        "-cd16565", "-w128", "-h128", "-nodlg", "-crop(10,10,100,100)", "-coleff(4;10;20;30)",
        "-rot12,5", "-bcm(10;20;30)", "-totransp(1;2;3) -acroph00ff00 -sep(2;3) -max100kb"};
    // Only the task count is kept from the parsed options, so that the parse is not optimized
    // away.
    for (auto _ : state) {
        const gen::array_ptr<gen::string> arguments = split_arguments(static_cast<int>(argv.size()), argv.data());
        glib::BMPSave save;
        BATCH_OPTIONS batch;
        parse_command_line(save, batch, arguments);
        benchmark::DoNotOptimize(batch.tasks.size());
    }
}
BENCHMARK(BM_ParseCommandLine);

// A folder of n files in mixed case, searched and sorted A to Z.
void BM_FindFilesSorted(benchmark::State& state) {
    // mkdtemp replaces the XXXXXX in place and returns null on failure.
    std::string pattern = (std::filesystem::temp_directory_path() / "converter-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    for (int i = 0; i < state.range(0); ++i) {
        // Odd files start with "Pic" and even ones with "pic", and the number formula puts the
        // names out of creation order.
        std::ofstream(folder / ((i % 2 ? "Pic" : "pic") + std::to_string((i * 7919) % 100000) + ".jpg")) << 'x';
    }
    const std::string windows_folder = host::windows_form(folder.string());
    for (auto _ : state) {
        gen::array_ptr<gen::string> files;
        find_files(files, windows_folder, "*.jpg", 1, false);
        benchmark::DoNotOptimize(files.size());
    }
    // Items are counted as files per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The folder is removed only once timing is over.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FindFilesSorted)->Arg(100)->Arg(2000);

}  // namespace

BENCHMARK_MAIN();
