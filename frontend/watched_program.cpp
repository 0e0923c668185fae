/*
 * Starts a program with its error stream sent to a capture, then polls it. Once the process has a
 * positive id, end() asks the host whether it has exited and keeps the first exit code and
 * captured errors.
 */
#include "frontend/watched_program.h"

#include "host/host.h"
#include "host/watched_programs.h"

namespace frontend {

WatchedProgram::~WatchedProgram() { host::close_error_capture(error_capture_); }

bool WatchedProgram::start(const ProgramCall& call) {
    // A restart drops the previous run's capture and recorded end, so end() reports only the new
    // run.
    host::close_error_capture(error_capture_);
    end_.reset();
    error_capture_ = host::create_error_capture();
    process_ = host::start_program_with_errors_into(error_capture_, call.program, call.arguments,
                                                    host::windows_form(call.working_folder));
    return process_ > 0;
}

std::optional<ProgramEnd> WatchedProgram::end() {
    int exit_code = 0;
    if (!end_ && process_ > 0 && host::has_exited(process_, &exit_code)) {
        end_ = ProgramEnd{exit_code, host::read_error_capture(error_capture_, 0,
                                                              host::error_capture_length(error_capture_))};
    }
    return end_;
}

}  // namespace frontend
