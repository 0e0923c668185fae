/*
 * Runs one converter invocation from the command line to the exit code. With no arguments it
 * prints the banner and help. Otherwise it parses the command line into save settings and batch
 * options, finds the files for every mask, and runs each mask's list through run_list. The same
 * BATCH_OPTIONS is reused for each mask, with its files, source folder and pattern replaced before
 * each run. Every exit goes through finish.
 */
#include "converter/program.h"

#include <cstdio>

#include "converter/arguments.h"
#include "converter/batch.h"
#include "converter/command_line.h"
#include "converter/destinations.h"
#include "converter/failure_reasons.h"
#include "converter/help.h"
#include "converter/log.h"
#include "converter/messages.h"
#include "converter/sources.h"
#include "host/host.h"

namespace {

// The elapsed-time line goes to the debug channel: standard error, when asked for.
constexpr const char* kDebugOutputVariable = "PICMILL_DEBUG_OUTPUT";

int finish(int exit_code, std::uint64_t start_ms) {
    // Any nonempty value turns the timing line on. For example, 1500 ms elapsed prints 1.500000.
    if (!host::environment(kDebugOutputVariable).empty()) {
        const double seconds = static_cast<double>(host::tick_count_ms() - start_ms) * 0.001;
        std::fprintf(stderr, "\t Конвертация файлов заняла %f секунд\n", seconds);
    }
    return exit_code;
}

// Why nothing was found: no mask at all, an unreadable list file, or for each mask its
// missing folder or the pattern nothing matched.
void explain_empty_search(MessageWriter& writer, const BATCH_OPTIONS& batch, const gen::array_ptr<SRC_TABLE>& sources) {
    if (!batch.list_file.empty()) {
        const std::string problem = host::read_problem(batch.list_file.view());
        if (!problem.empty()) writer.explain(batch.list_file.view(), "list file cannot be read: " + problem);
    }
    // Said only when no mask was given and there is no list file either.
    if (sources.empty() && batch.list_file.empty()) {
        writer.explain({}, "no source given: name the pictures with s=<mask> or srclst=<list file>");
    }
    for (const SRC_TABLE* entry : sources) {
        // Each mask gets a line naming its folder and why its search found nothing.
        writer.explain(entry->folder.view(), empty_search_reason(entry->folder.view(), entry->pattern.view()));
    }
}

// A palette step whose file cannot be used leaves every picture as it is; said once, up
// front.
void explain_unusable_palette_files(MessageWriter& writer, const BATCH_OPTIONS& batch) {
    for (const TASK* task : batch.tasks) {
        if (task->kind != StepKind::PaletteFile) continue;
        // Only PaletteFile steps reach here, and their params are PaletteFileParams.
        const char* path = static_cast<const PaletteFileParams*>(task->params)->path;
        const std::string problem = palette_file_problem(path);
        if (!problem.empty()) writer.explain(path, problem + "; the pictures keep their own colours");
    }
}

}  // namespace

int run_picmill(int argc, const char* const* argv) {
    const std::uint64_t start_ms = host::tick_count_ms();
    MessageWriter writer;
    if (argc < 2) {
        print_banner(writer);
        print_help(writer);
        return finish(kExitNoArguments, start_ms);
    }

    const gen::array_ptr<gen::string> arguments = split_arguments(argc, argv);
    glib::BMPSave save;
    BATCH_OPTIONS batch;
    parse_command_line(save, batch, arguments);
    // Set after parsing, so results are written as .bmp whatever the command line said.
    batch.out_ext = ".bmp";
    if (batch.help) {
        print_help(writer);
        return finish(0, start_ms);
    }

    explain_unusable_palette_files(writer, batch);
    const gen::array_ptr<gen::string> masks = build_masks(batch);
    gen::array_ptr<SRC_TABLE> sources = build_source_table(masks, batch);
    int total = 0;
    // The files of all masks are counted before any conversion starts.
    for (const SRC_TABLE* entry : sources) total += static_cast<int>(entry->files.size());
    writer.report(kMessageFilesFound, {}, total);
    if (total == 0) {
        explain_empty_search(writer, batch, sources);
        return finish(kExitNoSources, start_ms);
    }

    // The requested output copies the bit depth and resolution the command line put in the save
    // settings.
    BatchRun run{writer, batch, save, RequestedOutput{save.bitsPerPixel, save.dpiX, save.dpiY}};
    // Decided before the loop, because the loop fills dest_folder with each mask's folder when no
    // destination was given.
    const bool no_destination = batch.dest_folder.empty();
    for (std::uint32_t i = 0; i < sources.size(); ++i) {
        SRC_TABLE& entry = *sources[i];
        // Moved, so the table entry's list is left empty and the batch holds this mask's files.
        batch.files = std::move(entry.files);
        batch.source_folder = entry.folder;
        batch.source_pattern = entry.pattern;
        if (no_destination) batch.dest_folder = entry.folder;
        // With one destination the log is started once, for the first mask. With results beside
        // their sources, a log is started in each mask's folder.
        if (batch.log && (i == 0 || no_destination)) {
            // The log lies in the folder the pictures go to, cleaned as their paths are.
            gen::string log_folder = batch.dest_folder;
            sanitize_path(log_folder);
            batch.log_path = log_path_for(log_folder.view());
            start_log(writer, batch.log_path.view(), log_folder.view(), argc, argv);
        }
        run_list(run);
    }
    // Sources are removed only after every list has run, using the results gathered across all
    // masks.
    remove_converted_sources(run.results);
    writer.report(kMessageTaskFinished);
    end_log(writer);
    return finish(0, start_ms);
}
