// The unite and collage jobs: every file of a source entry gathered into one file of
// several pages, or laid out in grids, one picture per grid.
#pragma once

#include "converter/batch_run.h"
#include "imaging/film.h"
#include "imaging/slide.h"

// Appends every file of the entry to the (empty) film, runs the steps on all pages and
// writes one file; true when it was written.
bool unite_files(BatchRun& run, glib::Film& film);

// Loads the files one at a time and places their first pages (every page with -sep) in
// grids of columns x rows; true when at least one collage was written.
bool collage_files(BatchRun& run, glib::Film& film);
