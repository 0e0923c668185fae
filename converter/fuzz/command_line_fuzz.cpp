// libFuzzer target of the command line: the input's lines are the elements the platform
// passes, split into arguments and read into the save and batch options.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/arguments.h"
#include "converter/batch_options.h"
#include "converter/command_line.h"
#include "formats/plugin_contract.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> elements(1, "picmill");
    std::string element;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' || data[i] == 0) {
            elements.push_back(element);
            element.clear();
        } else {
            element.push_back(static_cast<char>(data[i]));
        }
    }
    elements.push_back(element);
    std::vector<const char*> argv;
    for (const std::string& e : elements) argv.push_back(e.c_str());

    const gen::array_ptr<gen::string> arguments =
        split_arguments(static_cast<int>(argv.size()), argv.data());
    glib::BMPSave save_options;
    BATCH_OPTIONS batch;
    parse_command_line(save_options, batch, arguments);
    normalise_dest_folder(batch.dest_folder.view());
    return 0;
}
