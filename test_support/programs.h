// Programs a test starts: those of the build (in the folder SNAPDUEL_BIN names) and the
// independent tools ImageMagick and netpbm.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The folder of the build's programs and libraries: the one SNAPDUEL_BIN names, else the
// running program's own (tests and benchmarks are built there too). The build's assets
// folder is built_path("../assets").
std::string built_folder();

// Host path and Windows-form path of a program or library of the build.
std::string built_path(const std::string& name);
std::string built_windows_path(const std::string& name);

struct ProgramRun {
    int exit_code = -1;  // -1 when it could not be started or did not exit by itself
    std::string output;  // standard output
    std::string errors;  // standard error
    bool hung = false;   // still running after the time limit: killed
};

// Runs a program (searched on PATH when the name has no slash) in `folder` (empty: the
// working directory), capturing both output streams.
ProgramRun run_capturing(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder = "", int time_limit_ms = 60000);

// The same with standard error in the output, as a terminal shows the two.
ProgramRun run_merged(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder = "", int time_limit_ms = 60000);

// True when the program exits with 0; its output goes to the test's.
bool run(const std::string& program, const std::vector<std::string>& arguments,
         const std::string& folder = "");

// Runs a program whose standard output becomes the file (netpbm's converters write
// their pictures there); true when it exits with 0.
bool run_to_file(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& output_path);

// ImageMagick's convert with the arguments; true when it exits with 0.
bool run_imagemagick(const std::vector<std::string>& arguments, const std::string& folder = "");

}  // namespace test_support
