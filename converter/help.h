// The banner and the help notice of the converter.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "converter/messages.h"

// One value of an option with numbered values, and what it does.
struct ValueHelp {
    const char* value;
    const char* meaning;
};

// The framed banner with the maker's name and web address, shown when the program is
// started without arguments.
void print_banner(MessageWriter& writer);

// Where to ask for help, then the options.
void print_help(MessageWriter& writer);

// The options with their forms and meanings, and the front-end's call as an example.
std::string options_text();

// The same listing as a manual page (troff).
std::string manual_page();

// The values the help lists for an option of the command line's table (its name as
// matched, such as "-filter"); empty for an option without numbered values.
std::span<const ValueHelp> value_help(std::string_view option_name);
