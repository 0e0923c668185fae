#include "converter/arguments.h"

#include <string>
#include <string_view>

namespace {

void append_argument(gen::array_ptr<gen::string>& arguments, std::string_view text) {
    arguments.append(new gen::string(text.data(), static_cast<std::uint32_t>(text.size())));
}

}  // namespace

gen::array_ptr<gen::string> split_arguments(int argc, const char* const* argv) {
    gen::array_ptr<gen::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string element = argv[i] != nullptr ? argv[i] : "";
        for (char& c : element) {
            if (c == '/' || c == '>') c = '\\';
        }
        if (element.find(' ') == std::string::npos) {
            append_argument(arguments, element);
            continue;
        }
        std::string_view rest = element;
        while (!rest.empty()) {
            const std::size_t start = rest.find_first_not_of(' ');
            if (start == std::string_view::npos) break;
            rest.remove_prefix(start);
            const std::size_t end = rest.find(' ');
            append_argument(arguments, rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    return arguments;
}
