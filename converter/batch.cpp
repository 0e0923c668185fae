/*
 * Drives the plain conversion of a source entry. run_list picks uniting, a collage or
 * convert_files, and convert_files hands the files to workers or takes them one by one on this
 * thread. convert_file takes one file through load_source, place_output, page_range, run_tasks and
 * save_output in that order, reusing the cleared film, and stops at the first step that fails. All
 * steps share the BatchRun: its writer for messages, its save options (changed per page and
 * restored by save_output), and its names and results for claiming and recording outputs.
 */
#include "converter/batch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "converter/destinations.h"
#include "converter/failure_reasons.h"
#include "converter/file_workers.h"
#include "converter/image_report.h"
#include "converter/jobs.h"
#include "host/host.h"

namespace {

// The film's progress callback. userData is the MessageWriter given by prepare_film, and returning
// true lets the film go on.
bool report_progress(glib::ProgressInfo* info) {
    static_cast<MessageWriter*>(info->userData)->report(kMessageProgress);
    return true;
}

// The extension of the file name, its "." included; empty when it has none.
std::string_view extension_of(std::string_view path) {
    // The part of the path past the stripped length is the extension, so "a\b.png" gives ".png".
    return path.substr(strip_extension(path).size());
}

// Writes the pages first .. last to files of their own; true when every page was written.
bool save_pages(BatchRun& run, glib::Film& film, const gen::string& output, int first, int last) {
    // A page that fails does not stop the later pages; the result only tells whether any failed.
    bool all_written = true;
    for (int page = first; page <= last; ++page) {
        run.save.firstSlide = page;
        run.save.slideCount = 1;
        // Page numbers in names count from 1. Output "D:\out\a.tif" with page 0 and extension
        // ".tif" gives "D:\out\a_p1.tif".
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

// One file through load, steps and save; true when its output was written.
bool convert_file(BatchRun& run, glib::Film& film, const gen::string& source) {
    // The film is reused, so clearing it keeps the previous file's slides out of this one.
    film.Clear();
    bool took_values = false;
    if (!load_source(run, film, source, took_values)) return false;
    gen::string output;
    if (!place_output(run, source.view(), output)) return false;
    int first = 0, last = 0;
    // With no pages to write, the steps are not run and nothing is saved.
    if (!page_range(film.GetSlideCount(), run.save, first, last)) return false;
    run_tasks(run, film);
    return save_output(run, film, output, first, last);
}

}  // namespace

void prepare_film(BatchRun& run, glib::Film& film) {
    film.SetProgress(report_progress, &run.writer);
    film.SetErrorTextHandler(MessageWriter::say_film_text, &run.writer);
    // The command line's R, G, B and flag bytes are packed into one value by colour_value.
    film.SetBackground(colour_value(run.batch.back_colour), 0, -1);
}

// The slides a file writes: (first, last), or false when there are none. A first page
// past the end means the last page, and one before the start the first.
bool page_range(int slide_count, const glib::BMPSave& save, int& first, int& last) {
    // A count of -1 means every slide from the start. Wider arithmetic keeps firstSlide + count -
    // 1 from overflowing. With 5 slides, firstSlide 7 and count 4, start clamps to 4 and end is
    // min(10, 4) = 4. With firstSlide -3 and count 2, end is -2, so there is no range.
    const long long count = save.slideCount;
    if (count == 0 || slide_count <= 0) return false;
    const long long start = std::clamp<long long>(save.firstSlide, 0, slide_count - 1);
    const long long end = count == -1 ? slide_count - 1 : std::min<long long>(save.firstSlide + count - 1, slide_count - 1);
    if (start > end) return false;
    first = static_cast<int>(start);
    last = static_cast<int>(end);
    return true;
}

bool load_source(BatchRun& run, glib::Film& film, const gen::string& source, bool& took_values) {
    run.writer.report(kMessageFileStart, file_name_of(source.view()));
    const glib::ResultCode loaded = film.LoadFile(source.c_str(), &run.save);
    // A load that reports success but gives no slides counts as a failure too.
    if (loaded != glib::RCOK || film.GetSlideCount() == 0) {
        run.writer.report(kMessageLoadingFailed);
        run.writer.explain(source.view(), load_failure_reason(loaded, source.view()));
        return false;
    }
    // A failed query leaves the save options as they were; took_values is only passed back.
    took_values = take_source_values(run, film, source.c_str());
    print_image_report(run.writer, source.view(), kMessageOk, run.batch.image_info != 0);
    return true;
}

bool place_output(BatchRun& run, std::string_view source, gen::string& output) {
    // With -storeext, batch.out_ext takes the source's own extension, which stays in place for the
    // files after this one.
    if (run.batch.keep_ext) {
        const std::string_view extension = extension_of(source);
        run.batch.out_ext.assign(extension.data(), static_cast<std::uint32_t>(extension.size()));
    }
    output = output_path_for(source, run.batch);
    const std::string folder = folder_of(output.view());
    // A folder that cannot be made skips the file with a message and its reason.
    if (!ensure_folder(folder)) {
        run.writer.report(kMessageCannotCreateFolder, folder);
        run.writer.explain(folder, folder_failure_reason(folder));
        return false;
    }
    return claim_output(run, output);
}

bool save_output(BatchRun& run, glib::Film& film, gen::string& output, int first, int last) {
    // save_pages sets slideCount to 1 per page. Restoring both values lets the next file start
    // from the command line's page settings.
    const std::int32_t saved_first = run.save.firstSlide;
    const std::int32_t saved_count = run.save.slideCount;
    run.save.firstSlide = first;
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

gen::string output_path_for(std::string_view source, const BATCH_OPTIONS& batch) {
    // The source folder's length is cut off the front, capped at the source's length.
    // "C:\in\sub\a.jpg" under source folder "C:\in" gives "sub\a.jpg", which becomes
    // "D:\out\sub\a.png" with destination "D:\out" and ".png". A set destination file wins over
    // both.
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

void convert_file_in_turn(BatchRun& run, glib::Film& film, const gen::string& source) {
    // The count of results so far marks where this file's own results begin in results.written.
    const std::size_t first_result = run.results.written.size();
    if (convert_file(run, film, source) && run.batch.remove_sources) run.results.note_source(source.view(), first_result);
}

bool convert_files(BatchRun& run, glib::Film& film) {
    // There are never more workers than files.
    const std::size_t workers = std::min<std::size_t>(worker_count(), run.batch.files.size());
    // A writing library that keeps to one thread writes every result on this thread.
    if (workers > 1 && film.Body().SavesOnSeveralThreads(run.save.formatId)) {
        convert_files_on_workers(run, film, static_cast<unsigned>(workers));
    } else {
        for (const auto& source : run.batch.files) convert_file_in_turn(run, film, *source);
    }
    // Always true; failures are reported per file.
    return true;
}

void run_list(BatchRun& run) {
    // The confirmation step always agrees on this host; -nodlg changes nothing visible.
    if (run.batch.log) run.writer.log_path = run.batch.log_path;
    // One film serves the whole entry, and prepare_film sets its callbacks before any load.
    glib::Film film(nullptr, true);
    prepare_film(run, film);
    // Uniting comes before a collage, and either one replaces plain conversion.
    if (run.batch.unite) {
        unite_files(run, film);
    } else if (run.batch.collage) {
        collage_files(run, film);
    } else {
        convert_files(run, film);
    }
}
