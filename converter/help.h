// The banner and the help notice of the converter.
#pragma once

#include "converter/messages.h"

// The framed banner with the maker's name and web address, shown when the program is
// started without arguments.
void print_banner(MessageWriter& writer);

// Where to ask for help, then the help document when the package ships one.
void print_help(MessageWriter& writer);
