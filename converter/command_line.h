// The option language of the converter's command line.
#pragma once

#include <string_view>
#include <vector>

#include "converter/batch_options.h"
#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "formats/plugin_contract.h"

// Fills the save options and the batch options from the arguments; arguments that match
// no option and values that do not read are passed over silently.
void parse_command_line(glib::BMPSave& save_options, BATCH_OPTIONS& batch,
                        const gen::array_ptr<gen::string>& arguments);

// The names of the options, in the order they are matched.
std::vector<std::string_view> option_names();

// The options whose numbers each mean something of their own (-filter, -coleff(, -cd, ...).
std::vector<std::string_view> numbered_option_names();

// A destination folder as the options give it: one trailing "\" dropped, "x:" made "x:\".
gen::string normalise_dest_folder(std::string_view folder);
