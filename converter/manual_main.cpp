// Writes picmill's manual page to standard output; the build keeps it as picmill.1.
#include <cstdio>

#include "converter/help.h"

int main() {
    const std::string page = manual_page();
    return std::fwrite(page.data(), 1, page.size(), stdout) == page.size() ? 0 : 1;
}
