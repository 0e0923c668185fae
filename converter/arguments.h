// The converter's argument list, built from the elements the platform passed.
#pragma once

#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"

// The arguments after the program name: "/" and ">" become "\", and an element with
// spaces gives one argument per word, except that a path option (s=, d=, df=, srclst=,
// -srclist=, -unite:, -palfile<n>=) takes the rest of its element, spaces and all.
gen::array_ptr<gen::string> split_arguments(int argc, const char* const* argv);
