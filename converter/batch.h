// The plain conversion job: each file of a source entry loaded into a film, the steps
// run on it, and the result written under its output name.
#pragma once

#include <string_view>

#include "converter/batch_options.h"
#include "converter/batch_run.h"
#include "imaging/film.h"

// Processes every file of the current source entry in a film of its own.
void run_list(BatchRun& run);

// The film's progress said as "." messages through the run's writer, and its background.
void prepare_film(BatchRun& run, glib::Film& film);

// Loads, converts and writes every file of the entry; the film is reused for each. On a
// machine of several cores the files are converted on workers (file_workers.h).
bool convert_files(BatchRun& run, glib::Film& film);

// One file of the entry through load, steps and save on this thread; with -remsrc a
// source whose result was written is noted for removal.
void convert_file_in_turn(BatchRun& run, glib::Film& film, const gen::string& source);

// The steps of converting one file, in their order:
// Loads the cleared film from the source and queries it, saying the file's name, the
// load's progress and "..Ok" with the image report, or "..Loading failed" with the
// reason; true when it loaded. took_values: the query gave the depth and resolutions.
bool load_source(BatchRun& run, glib::Film& film, const gen::string& source, bool& took_values);
// Names the source's result and makes its place: the extension with -storeext, the
// folder made (message 11 when it cannot be) and the name claimed. False when the file
// is passed over.
bool place_output(BatchRun& run, std::string_view source, gen::string& output);
// The slides a file writes: (first, last), or false when there are none. A first page
// past the end means the last page, and one before the start the first.
bool page_range(int slide_count, const glib::BMPSave& save, int& first, int& last);
// (then run_tasks) Writes the slides first .. last under the output name (each page to a
// file of its own with -sep), saying "   Saving", the progress and "..Ready" or
// "..Converting failed".
bool save_output(BatchRun& run, glib::Film& film, gen::string& output, int first, int last);

// The output path of a source file: its name relative to the source folder, under the
// destination folder with the output extension, or the one destination file.
gen::string output_path_for(std::string_view source, const BATCH_OPTIONS& batch);
