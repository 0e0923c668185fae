// Programs started and looked after without waiting for them: their error stream led
// into a capture, and their end asked for when it suits the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// Starts a program as start_program does, with its error stream (and that of the
// programs it starts) led into an error capture (create_error_capture) instead of ours.
int start_program_with_errors_into(int error_capture, const std::string& program,
                                   const std::vector<std::string>& arguments, std::string_view working_folder = {});

// Whether a started program has ended, without waiting for it: true, with its exit code
// as wait_for_exit gives it, once it has (and the process is gone); false while it runs.
bool has_exited(int process_id, int* exit_code);

}  // namespace host
