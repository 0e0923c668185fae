// The converter's main flow, from the command line to the exit code.
#pragma once

// Exit codes: -1 started without arguments, -2 no source file found, 0 otherwise.
inline constexpr int kExitNoArguments = -1;
inline constexpr int kExitNoSources = -2;

int run_picmill(int argc, const char* const* argv);
