#include "converter/arguments.h"

#include <string>
#include <string_view>

#include "converter/text_and_files.h"

gen::array_ptr<gen::string> split_arguments(int argc, const char* const* argv) {
    gen::array_ptr<gen::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string element = argv[i] != nullptr ? argv[i] : "";
        for (char& c : element) {
            if (c == '/' || c == '>') c = '\\';
        }
        if (element.find(' ') == std::string::npos) {
            arguments.append(new gen::string(to_gen_string(element)));
            continue;
        }
        std::string_view rest = element;
        while (!rest.empty()) {
            const std::size_t start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const std::size_t end = rest.find(' ');
            arguments.append(new gen::string(to_gen_string(rest.substr(0, end))));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    return arguments;
}
