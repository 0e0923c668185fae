// The plain conversion job: each file of a source entry loaded into a film, the steps
// run on it, and the result written under its output name.
#pragma once

#include <string_view>

#include "converter/batch_options.h"
#include "converter/batch_run.h"
#include "imaging/film.h"

// Processes every file of the current source entry in a film of its own.
void run_list(BatchRun& run);

// Loads, converts and writes every file of the entry; the film is reused for each. With
// two cores the next file is loaded on a second thread while one is converted.
bool convert_files(BatchRun& run, glib::Film& film);

// The output path of a source file: its name relative to the source folder, under the
// destination folder with the output extension, or the one destination file.
gen::string output_path_for(std::string_view source, const BATCH_OPTIONS& batch);
