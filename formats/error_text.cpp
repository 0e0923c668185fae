/*
 * Collects error lines either into a call's error text or straight onto stderr, and filters out
 * lines marked once a run. AddErrorLine makes every line end in a newline and records once-a-run
 * lines in one shared, mutex-guarded set. ErrorTextToSay, called later and possibly on another
 * thread, lets each marked line through only the first time.
 */
#include "formats/error_text.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace glib {
namespace {

struct OnceLines {
    std::mutex guard;
    std::set<std::string, std::less<>> marked;  // lines said once a run
    std::set<std::string, std::less<>> said;    // those of them said already
};

OnceLines& Once() {
    static OnceLines lines;
    return lines;
}

}  // namespace

void AddErrorLine(gen::basic_string<char>* errorText, std::string_view line, bool onceARun) {
    std::string text(line);
    if (text.empty() || text.back() != '\n') text += '\n';
    if (onceARun) {
        OnceLines& once = Once();
        const std::lock_guard lock(once.guard);
        once.marked.insert(text);
    }
    if (errorText == nullptr) {
        SayErrorText(text);
        return;
    }
    errorText->append(text.c_str());
}

std::string ErrorTextToSay(std::string_view text) {
    OnceLines& once = Once();
    const std::lock_guard lock(once.guard);
    std::string kept;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(0, length);
        text.remove_prefix(length);
        // A marked line passes only when inserting it into said succeeds; an unmarked line always
        // passes.
        if (once.marked.count(line) != 0 && !once.said.insert(std::string(line)).second) continue;
        kept += line;
    }
    return kept;
}

void SayErrorText(std::string_view text) {
    const std::string said = ErrorTextToSay(text);
    if (said.empty()) return;
    std::fwrite(said.data(), 1, said.size(), stderr);
    std::fflush(stderr);
}

}  // namespace glib
