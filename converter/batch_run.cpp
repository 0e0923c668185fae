// The run-wide routines every job of a batch shares: the source's values, claiming and
// writing a result, the steps, and the record of what was written.
#include "converter/batch_run.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "converter/destinations.h"
#include "converter/failure_reasons.h"
#include "converter/held_messages.h"
#include "host/host.h"

glib::ColourValue colour_value(const std::uint8_t bytes[4]) {
    // R lands in the lowest byte, then G and B, with the flag in the top byte. Bytes {0x10, 0x20,
    // 0x30, 0} give 0x00302010.
    return static_cast<glib::ColourValue>(bytes[0]) | static_cast<glib::ColourValue>(bytes[1]) << 8 |
           static_cast<glib::ColourValue>(bytes[2]) << 16 | static_cast<glib::ColourValue>(bytes[3]) << 24;
}

std::string_view file_name_of(std::string_view path) {
    // Paths use "\" as the separator; with none, the whole path is the name.
    const std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('\\');
    if (slash == std::string_view::npos) return host::working_directory();
    return std::string(path.substr(0, slash));
}

bool take_source_values(BatchRun& run, glib::Film& film, const char* path) {
    glib::ImageInfo* info = nullptr;
    const glib::ResultCode queried = film.QueryFile(path, &info);
    // Owning the info right after the query frees it on every return.
    const std::unique_ptr<glib::ImageInfo> owned(info);
    if (queried != glib::RCOK || info == nullptr) return false;
    // Only values the command line left at 0 are taken from the source.
    if (run.requested.bits == 0) run.save.bitsPerPixel = depth_for(*info, run.save, film);
    if (run.requested.dpi_x == 0.0) run.save.dpiX = info->dpiX;
    if (run.requested.dpi_y == 0.0) run.save.dpiY = info->dpiY;
    return true;
}

bool claim_output(BatchRun& run, gen::string& path) {
    // Without -ov the path becomes a free numbered name, and the claim always succeeds.
    if (!run.batch.overwrite) {
        path = run.names.free_name(path.view(), run.batch.out_ext.view());
        return true;
    }
    // An untaken name needs no check. Otherwise the existing entry must be writable and not a
    // folder to be replaced.
    if (!run.names.taken(path.view())) return true;
    const std::string entry = host::windows_form(run.names.existing(path.view()));
    if (host::is_writable(entry) && !host::folder_exists(entry)) return true;
    run.writer.explain(path.view(), "a read-only file or a folder of this name is in the way; left as it is");
    return false;
}

std::string write_temporary(glib::Film& film, glib::BMPSave& save, std::string_view folder, std::string& reason) {
    if (film.GetSlideCount() == 0) {
        reason = "no picture was loaded; nothing to write";
        return {};
    }
    // The temporary file is made in the result's own folder; on failure its reason is prefixed.
    const std::string temporary = host::create_temporary_file(folder, &reason);
    if (temporary.empty()) {
        reason = "the file cannot be made: " + reason;
        return {};
    }
    const glib::ResultCode code = film.SaveFile(temporary.c_str(), &save);
    if (code == glib::RCOK) return temporary;
    reason = save_failure_reason(code, save.bitsPerPixel);
    // A failed save removes the temporary file, so no partial file is left.
    host::delete_file(temporary);
    return {};
}

bool name_result(BatchRun& run, const std::string& temporary, gen::string& path, std::string& reason) {
    // give_name returns the host path it took, or empty on failure. Recording that path lets later
    // writes and -remsrc see it.
    std::string result = run.names.give_name(temporary, path, run.batch.out_ext.view(), run.batch.overwrite, reason);
    if (!result.empty()) {
        run.results.note_written(std::move(result));
        return true;
    }
    reason = "the file cannot take its name: " + reason;
    host::delete_file(temporary);
    return false;
}

bool write_result(BatchRun& run, glib::Film& film, gen::string& path, std::string& reason) {
    const std::string folder = folder_of(path.view());
    if (!run.make_room) {
        const std::string temporary = write_temporary(film, run.save, folder, reason);
        return !temporary.empty() && name_result(run, temporary, path, reason);
    }
    // A write that fails while later files' results hold space is tried again once they
    // are gone; what the first try said is then forgotten.
    HeldMessages first_try;
    // Messages of the first try go to first_try instead of the outer holder, and the outer holder
    // is put back before anything else is said.
    HeldMessages* const outer = run.writer.held;
    run.writer.held = &first_try;
    std::string temporary = write_temporary(film, run.save, folder, reason);
    run.writer.held = outer;
    // A retry happens only when the first try failed and room was freed; its held messages are
    // then dropped. In every other case they are said now.
    if (temporary.empty() && run.make_room()) {
        temporary = write_temporary(film, run.save, folder, reason);
    } else {
        first_try.say(run.writer);
    }
    return !temporary.empty() && name_result(run, temporary, path, reason);
}

std::uint32_t depth_for(const glib::ImageInfo& info, const glib::BMPSave& save, glib::Film& film) {
    const int source_bits = static_cast<int>(info.bitsPerPixel);
    // With -g the layers are not looked at, and the depth is at most 8 bits.
    if (!save.greyFlag) {
        for (int s = 0; s < film.GetSlideCount(); ++s) {
            const glib::Slide& slide = *film.GetSlide(s);
            for (int l = 0; l < slide.LayerCount(); ++l) {
                glib::Layer& layer = *slide.LayerAt(l);
                // Layers with 0 bits are turned into 32-bit RGB before the grey test.
                if (layer.image.bits == 0) layer.ToRGB32();
            }
        }
        // A colour picture keeps the source depth, or 24 when that is unknown.
        if (!film.IsLayerGray(-1, 0, true)) return static_cast<std::uint32_t>(source_bits <= 0 ? 24 : source_bits);
    }
    // For grey, a source depth of 1 to 8 is kept and anything else gives 8, so 16-bit grey writes
    // 8.
    return static_cast<std::uint32_t>(source_bits >= 1 && source_bits <= 8 ? source_bits : 8);
}

bool run_tasks(BatchRun& run, glib::Film& film) {
    run.writer.report(kMessageProcessing);
    for (const TASK* task : run.batch.tasks) {
        // A step without an image operation in this build is passed over.
        if (task->step != nullptr) task->step(film, task->params);
    }
    run.writer.report(kMessageOk);
    // Always true; what the steps return is not looked at.
    return true;
}

void WrittenResults::note_written(std::string host_path) {
    // A source whose result is written over by a later one has lost its result.
    for (ConvertedSource& source : converted) {
        for (std::size_t i = source.first_result; i < source.end_result; ++i) {
            if (written[i] == host_path) source.result_stands = false;
        }
    }
    // The new path is added after the scan, so the scan only looks at results written before it.
    written.push_back(std::move(host_path));
}

void WrittenResults::note_source(std::string_view source, std::size_t first_result) {
    // Called after the file's results are written, so its range ends at the current count. A file
    // with no results gets an empty range.
    converted.push_back({std::string(source), first_result, written.size(), true});
}

void remove_converted_sources(const WrittenResults& results) {
    for (const WrittenResults::ConvertedSource& source : results.converted) {
        // A source whose result was written over keeps its file.
        if (!source.result_stands) continue;
        // A source that is itself a result of this run (converted in place, or named by df=)
        // holds a new picture now.
        const bool is_a_result = std::any_of(results.written.begin(), results.written.end(),
                                             [&](const std::string& written) {
                                                 return host::same_file(source.path, host::windows_form(written));
                                             });
        // host::same_file compares the source with each written path in its Windows form.
        if (!is_a_result) delete_file(source.path);
    }
}
