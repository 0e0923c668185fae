// libsndfile's file operations over a stdio file that the host layer opened, so that
// sound files are found by the same path rules as every other file of the package.
#pragma once

#include <sndfile.h>

namespace soundmill {

// The operations for sf_open_virtual; its last argument is the std::FILE*.
SF_VIRTUAL_IO* stdio_sound_io();

}  // namespace soundmill
