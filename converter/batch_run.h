// What every job of a batch shares: the run-wide objects one source entry is processed
// with, and the routines that claim, write and record its results.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/batch_options.h"
#include "converter/messages.h"
#include "converter/output_names.h"
#include "formats/plugin_contract.h"
#include "imaging/film.h"

// What the command line asked of the output, before any file changed the save options.
struct RequestedOutput {
    std::uint32_t bits = 0;  // 0: each source's own depth
    double dpi_x = 0.0;      // 0: each source's own resolution
    double dpi_y = 0.0;
};

// The results written in this run, and the sources -remsrc removes once the run is over.
struct WrittenResults {
    struct ConvertedSource {
        std::string path;
        std::size_t first_result;  // its results: written[first_result .. end_result)
        std::size_t end_result;
        bool result_stands;        // false once a later file wrote over one of its results
    };
    std::vector<std::string> written;  // host paths, in writing order
    std::vector<ConvertedSource> converted;

    void note_written(std::string host_path);
    void note_source(std::string_view source, std::size_t first_result);
};

// The run-wide objects one source entry is processed with.
struct BatchRun {
    MessageWriter& writer;
    BATCH_OPTIONS& batch;
    glib::BMPSave& save;
    RequestedOutput requested;
    WrittenResults results{};
    OutputNames names{};
    // While files are converted ahead on workers: frees the space their results written
    // ahead hold, so that a write in a file's turn finds what it would on one thread; true
    // when it freed any.
    std::function<bool()> make_room{};
};

// -remsrc at the end of the run: deletes each converted source whose results still stand,
// unless the source is itself one of the results.
void remove_converted_sources(const WrittenResults& results);

// Runs the steps in command-line order; a failing step does not stop the others.
bool run_tasks(BatchRun& run, glib::Film& film);

// The depth to write when the command line gave none: the source's own, but at most 8
// bits for grey pictures and with -g.
std::uint32_t depth_for(const glib::ImageInfo& info, const glib::BMPSave& save, glib::Film& film);

// Makes room for a result. With -ov the name is kept, and whatever stands there is
// replaced once the new file is written; a read-only file or a folder of that name keeps
// its place and the file is passed over (false, explained on standard error). Without
// -ov the first free numbered name is taken.
bool claim_output(BatchRun& run, gen::string& path);

// Writes the film into a temporary file beside the result, which takes the result's name
// only once the save succeeded: a failed save leaves whatever stood there, and a link of
// that name is replaced, never written through. False with the reason on failure; the
// caller reports it.
bool write_result(BatchRun& run, glib::Film& film, gen::string& path, std::string& reason);
// Its two halves: the film written into a new temporary file of the folder (its path;
// empty, with the reason, on failure), and that file given the result's name (false,
// with the reason, on failure; the temporary file is then gone). Without -ov a name
// that someone else took since it was claimed is passed over for the next free one,
// which `path` then holds.
std::string write_temporary(glib::Film& film, glib::BMPSave& save, std::string_view folder, std::string& reason);
bool name_result(BatchRun& run, const std::string& temporary, gen::string& path, std::string& reason);

// Sets the depth and resolutions the command line left to the source, from a query of
// the file; false when the query gave none.
bool take_source_values(BatchRun& run, glib::Film& film, const char* path);

// A colour of the command line (R, G, B, flag) as a colour value.
glib::ColourValue colour_value(const std::uint8_t bytes[4]);

// The file name of a path, without its folder.
std::string_view file_name_of(std::string_view path);

// The folder an output path is written into; a bare name lies in the working directory.
std::string folder_of(std::string_view path);
