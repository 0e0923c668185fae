// What the format manager and the format libraries say about a call: lines of text that a
// call leaves in the exchange's error text, so that the host says them in the call's own
// place (the converter holds a worker's lines until the file's turn). A line the manager
// says once a run (a library the loader refuses) is dropped when said again.
#pragma once

#include <string>
#include <string_view>

#include "foundation/gen_string.h"

namespace glib {

// Adds a line to the call's error text, or with none says it on the error stream at once.
// A line marked once a run is said only the first time, wherever it goes.
void AddErrorLine(gen::basic_string<char>* errorText, std::string_view line, bool onceARun);

// The part of a call's error text that is still to be said: every line, except a line
// marked once a run that has been said before. Counts the lines it gives as said.
std::string ErrorTextToSay(std::string_view text);

// Says a call's error text on the error stream (ErrorTextToSay), flushed.
void SayErrorText(std::string_view text);

}  // namespace glib
