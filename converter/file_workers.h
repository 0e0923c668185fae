// The plain job of a batch on several worker threads. A worker loads a file, runs the
// steps and writes the result into a temporary file of its output folder, holding back
// all it says; the files' turns come in their own order on the calling thread, which says
// what was held, makes the output folder, claims the name, renames the temporary file and
// notes the result. So the console text, the log, the names and every byte written are
// those of a run on one thread, whatever the timing.
//
// A file whose result cannot be written ahead (its folder is not there yet, its query
// gave no values of its own, -sep, or the write failed) keeps its worker, film and all,
// until its turn, when the calling thread writes it as on one thread: a worker holds at
// most one picture. The workers' large pixel blocks together stay within
// worker_allowance() a worker: a block that does not fit waits until the files before it
// are done, except the earliest file's, which nothing before it holds up. A file lying in a folder that the run writes results or its log into,
// and a file whose library does not declare that several threads may call it at once,
// is converted whole in its turn on the calling thread, after every file before it; so
// whatever such a library writes on the error stream comes in the file's turn. Results
// are written on workers only when the library that writes them declares it too.
//
// Once a write ahead fails (the destination may be full), every later result is written
// in its turn, and the results already written ahead for files after the current one are
// deleted and those files converted again in their turns: each file then finds the space
// the files before it left, as on one thread. A write in a file's turn that fails while
// later results are written ahead does the same (BatchRun::make_room) and is tried again,
// what its first try said forgotten.
#pragma once

#include <cstdint>

#include "converter/batch.h"

// How many files are converted at a time: one per core; PICMILL_WORKERS=<n> (1 to
// kMaxWorkers) asks for n, and PICMILL_ONE_CORE set to anything but 0 for one.
unsigned worker_count();
inline constexpr unsigned kMaxWorkers = 64;

// The large pixel blocks the workers hold at once stay within this many bytes a worker
// (a picture that needs more waits for the files before it): PICMILL_WORKER_MIB=<n>
// (1 to kMaxWorkerMib) MiB, by default kDefaultWorkerMib. The files converted on the
// calling thread are not counted.
std::uint64_t worker_allowance();
inline constexpr std::uint64_t kDefaultWorkerMib = 64;
inline constexpr std::uint64_t kMaxWorkerMib = std::uint64_t{1} << 20;

// Converts every file of the current entry on `workers` threads; the film serves the
// files converted on the calling thread.
void convert_files_on_workers(BatchRun& run, glib::Film& film, unsigned workers);
