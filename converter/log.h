// The batch log: its start block and end line, and the system and program versions it
// records.
#pragma once

#include <string>
#include <string_view>

#include "converter/messages.h"

// "batch.log" in the folder ("c:\out" gives "c:\out\batch.log", "c:\" gives "c:\batch.log").
gen::string log_path_for(std::string_view folder);

// Makes the log path current; when the folder can be made, starts the file anew with the
// system, the program version and the command line as the program was given it.
void start_log(MessageWriter& writer, std::string_view log_path, std::string_view folder,
               int argc, const char* const* argv);

// Appends the end line when a log is active.
void end_log(MessageWriter& writer);

// The system's family and version lines, from a host description such as
// "Linux 6.1.0-18-amd64 x86_64" (empty: unknown).
std::string windows_version_text(std::string_view system_text);
std::string windows_version_text();

// A text of the program's version information ("OriginalFilename", "FileVersion",
// "SpecialBuild"); empty for an unknown key.
std::string version_get(std::string_view key);
