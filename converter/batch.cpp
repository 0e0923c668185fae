#include "converter/batch.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "converter/destinations.h"
#include "converter/failure_reasons.h"
#include "converter/image_report.h"
#include "converter/jobs.h"
#include "converter/load_ahead.h"
#include "host/host.h"

namespace {

bool report_progress(glib::ProgressInfo* info) {
    static_cast<MessageWriter*>(info->userData)->report(kMessageProgress);
    return true;
}

// The extension of the file name, its "." included; empty when it has none.
std::string_view extension_of(std::string_view path) {
    return path.substr(strip_extension(path).size());
}

// The slides a file writes: (first, last), or false when there are none. A first page
// past the end means the last page, and one before the start the first.
bool page_range(int slide_count, const glib::BMPSave& save, int& first, int& last) {
    const long long count = save.slideCount;
    if (count == 0 || slide_count <= 0) return false;
    const long long start = std::clamp<long long>(save.firstSlide, 0, slide_count - 1);
    const long long end = count == -1 ? slide_count - 1 : std::min<long long>(save.firstSlide + count - 1, slide_count - 1);
    if (start > end) return false;
    first = static_cast<int>(start);
    last = static_cast<int>(end);
    return true;
}

// Writes the pages first .. last to files of their own; true when every page was written.
bool save_pages(BatchRun& run, glib::Film& film, const gen::string& output, int first, int last) {
    bool all_written = true;
    for (int page = first; page <= last; ++page) {
        run.save.firstSlide = page;
        run.save.slideCount = 1;
        const std::string name = std::string(strip_extension(output.view())) + "_p" + std::to_string(page + 1) +
                                 std::string(run.batch.out_ext.view());
        gen::string page_path(name.c_str());
        std::string reason;
        if (!claim_output(run, page_path)) {
            all_written = false;
        } else if (!write_result(run, film, page_path, reason)) {
            run.writer.report(kMessageConvertingFailed);
            run.writer.explain(page_path.view(), reason);
            all_written = false;
        }
    }
    run.writer.report(kMessageReady);
    // With -ov a file of the plain output name makes way for the pages, once they stand.
    if (all_written && run.batch.overwrite) delete_file(output.view());
    return all_written;
}

// The film's progress said as "." messages, and its background.
void prepare_film(BatchRun& run, glib::Film& film) {
    film.SetProgress(report_progress, &run.writer);
    film.SetBackground(colour_value(run.batch.back_colour), 0, -1);
}

// Called once a file's output folder is known, before anything is written there.
using OutputFolderKnown = std::function<void(const std::string& folder)>;

// One file through load, steps and save; true when its output was written. `ahead` holds
// the file's load when it was loaded ahead into the film.
bool convert_file(BatchRun& run, glib::Film& film, const gen::string& source, LoadAhead* ahead,
                  const OutputFolderKnown& folder_known) {
    if (ahead == nullptr) film.Clear();
    run.writer.report(kMessageFileStart, file_name_of(source.view()));
    std::optional<LoadAhead::Result> loaded_ahead;
    if (ahead != nullptr) {
        loaded_ahead = ahead->finish(run.writer);
        film.SetProgress(report_progress, &run.writer);
        if (!loaded_ahead) film.Clear();
    }
    LoadAhead::Result loaded = loaded_ahead ? std::move(*loaded_ahead) : LoadAhead::Result{};
    if (!loaded_ahead) loaded.loaded = film.LoadFile(source.c_str(), &run.save);
    if (loaded.loaded != glib::RCOK) {
        run.writer.report(kMessageLoadingFailed);
        run.writer.explain(source.view(), load_failure_reason(loaded.loaded, source.view()));
        return false;
    }
    if (loaded_ahead)
        use_source_values(run, film, loaded.queried, loaded.info.get());
    else
        take_source_values(run, film, source.c_str());
    print_image_report(run.writer, source.view(), kMessageOk, run.batch.image_info != 0);

    if (run.batch.keep_ext) {
        const std::string_view extension = extension_of(source.view());
        run.batch.out_ext.assign(extension.data(), static_cast<std::uint32_t>(extension.size()));
    }
    gen::string output = output_path_for(source.view(), run.batch);
    const std::string folder = folder_of(output.view());
    folder_known(folder);
    if (!ensure_folder(folder)) {
        run.writer.report(kMessageCannotCreateFolder, folder);
        run.writer.explain(folder, folder_failure_reason(folder));
        return false;
    }
    if (!claim_output(run, output)) return false;

    int first = 0, last = 0;
    if (!page_range(film.GetSlideCount(), run.save, first, last)) return false;
    const std::int32_t saved_first = run.save.firstSlide;
    const std::int32_t saved_count = run.save.slideCount;
    run.save.firstSlide = first;

    run_tasks(run, film);
    run.writer.report(kMessageSaving);
    bool written = false;
    std::string reason;
    if (run.batch.separate_pages) {
        written = save_pages(run, film, output, first, last);
    } else if (write_result(run, film, output, reason)) {
        run.writer.report(kMessageReady);
        written = true;
    } else {
        run.writer.report(kMessageConvertingFailed);
        run.writer.explain(output.view(), reason);
    }
    run.save.firstSlide = saved_first;
    run.save.slideCount = saved_count;
    return written;
}

}  // namespace

gen::string output_path_for(std::string_view source, const BATCH_OPTIONS& batch) {
    std::string_view relative = source.substr(std::min<std::size_t>(batch.source_folder.length(), source.size()));
    if (relative.starts_with('\\')) relative.remove_prefix(1);
    gen::string path;
    if (!batch.dest_file.empty()) {
        path = batch.dest_file;
    } else {
        std::string joined(batch.dest_folder.view());
        joined += '\\';
        joined += relative;
        path = replace_extension(joined, batch.out_ext.view());
    }
    sanitize_path(path);
    return path;
}

namespace {

// Whether the next source may be loaded while the current file is written into the
// output folder: not when it lies in that folder or in the log's, where this file's
// writing could change it.
bool may_load_ahead(const BatchRun& run, std::string_view next, const std::string& output_folder) {
    const std::string next_folder = folder_of(next);
    if (host::same_file(next_folder, output_folder)) return false;
    return run.writer.log_path.empty() || !host::same_file(next_folder, folder_of(run.writer.log_path.view()));
}

}  // namespace

bool convert_files(BatchRun& run, glib::Film& film) {
    const auto& files = run.batch.files;
    const bool ahead_allowed = files.size() > 1 && loading_ahead_allowed();
    // Two films take turns: while one file is converted in one, the next is loaded into
    // the other on a second thread.
    std::unique_ptr<glib::Film> second;
    glib::Film* current = &film;
    LoadAhead ahead;  // destroyed first: its thread ends before the films do
    for (std::uint32_t i = 0; i < files.size(); ++i) {
        const gen::string& source = *files[i];
        const bool loaded_ahead = !ahead.path().empty();
        if (loaded_ahead) current = current == &film ? second.get() : &film;
        const auto load_next = [&](const std::string& output_folder) {
            if (!ahead_allowed || i + 1 >= files.size() || !may_load_ahead(run, files[i + 1]->view(), output_folder))
                return;
            if (second == nullptr) {
                second = std::make_unique<glib::Film>(nullptr, true);
                prepare_film(run, *second);
            }
            // When it cannot start, the next file is loaded in its turn.
            ahead.start(current == &film ? *second : film, files[i + 1]->view(), run.save);
        };
        const std::size_t first_result = run.results.written.size();
        if (convert_file(run, *current, source, loaded_ahead ? &ahead : nullptr, load_next) &&
            run.batch.remove_sources) {
            run.results.note_source(source.view(), first_result);
        }
    }
    return true;
}

void run_list(BatchRun& run) {
    // The confirmation step always agrees on this host; -nodlg changes nothing visible.
    if (run.batch.log) run.writer.log_path = run.batch.log_path;
    glib::Film film(nullptr, true);
    prepare_film(run, film);
    if (run.batch.unite) {
        unite_files(run, film);
    } else if (run.batch.collage) {
        collage_files(run, film);
    } else {
        convert_files(run, film);
    }
}
