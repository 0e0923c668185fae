// A program the front-end starts and looks after without waiting for it: whether it has
// ended, with which exit code, and what it wrote on its error stream.
#pragma once

#include <optional>
#include <string>

#include "frontend/program_calls.h"

namespace frontend {

struct ProgramEnd {
    int exit_code = 0;   // as the host gives it: 128 + the signal for a program ended by one
    std::string errors;  // everything it (and the programs it started) wrote on its error stream
};

class WatchedProgram {
public:
    WatchedProgram() = default;
    // A program still running goes on running; it is no longer looked after.
    ~WatchedProgram();
    WatchedProgram(const WatchedProgram&) = delete;
    WatchedProgram& operator=(const WatchedProgram&) = delete;

    // Starts the call's program with its argument list (no shell); false when it cannot
    // be started.
    bool start(const ProgramCall& call);
    // Its end, once it has ended (asked again, the same end); nothing while it runs or
    // before it was started.
    std::optional<ProgramEnd> end();

private:
    int process_ = -1;
    int error_capture_ = -1;
    std::optional<ProgramEnd> end_;
};

}  // namespace frontend
