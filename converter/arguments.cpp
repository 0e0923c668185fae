/*
 * Turns the platform's argument elements into the converter's argument list. split_arguments walks
 * argv from index 1 and rewrites each "/" and ">" to "\". An element without spaces passes through
 * whole. An element with spaces is cut at runs of spaces into words, except that a word starting a
 * path option, matched without regard to case by takes_a_path, takes the rest of the element as
 * its value.
 */
#include "converter/arguments.h"

#include <string>
#include <string_view>

#include "converter/text_and_files.h"
#include "host/ascii_case.h"

namespace {

// Options whose value is a path or a name: on this host each element arrives whole, so
// such a value keeps its spaces ("d=C:\My Output").
constexpr std::string_view kPathOptions[] = {"s=",       "-s=",      "d=",       "-d=",    "df=",
                                             "-df=",     "srclst=",  "-srclist=", "-unite:"};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && host::equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

bool takes_a_path(std::string_view word) {
    for (std::string_view option : kPathOptions) {
        if (starts_with_ignoring_case(word, option)) return true;
    }
    // -palfile<n>=<path>
    if (!starts_with_ignoring_case(word, "-palfile")) return false;
    // 8 is the length of "-palfile". The loop skips the sign and digits of the palette number, so
    // "-palfile-2=x" and "-palfile=x" take a path while "-palfilex=y" does not.
    std::size_t at = 8;
    while (at < word.size() && (word[at] == '-' || word[at] == '+' || (word[at] >= '0' && word[at] <= '9'))) ++at;
    return at < word.size() && word[at] == '=';
}

}  // namespace

gen::array_ptr<gen::string> split_arguments(int argc, const char* const* argv) {
    gen::array_ptr<gen::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // A null element counts as empty and adds one empty argument.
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
            // A path option takes the rest of the element as its value.
            const std::size_t end = takes_a_path(rest) ? std::string_view::npos : rest.find(' ');
            arguments.append(new gen::string(to_gen_string(rest.substr(0, end))));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        }
    }
    return arguments;
}
