// The banner and the help notice of the converter.
#pragma once

#include <string>

#include "converter/messages.h"

// The framed banner with the maker's name and web address, shown when the program is
// started without arguments.
void print_banner(MessageWriter& writer);

// Where to ask for help, then the options.
void print_help(MessageWriter& writer);

// The options with their forms and meanings, and the front-end's call as an example.
std::string options_text();

// The same listing as a manual page (troff).
std::string manual_page();
