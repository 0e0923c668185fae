// grpconv_menu, the group converter's stand-in: turns the installer's Start-menu group file into desktop menu entries.
// "-o" (the installer's call) changes nothing here.
#include <cstdio>

#include "setup/group_entry.h"

int main() {
    const int written = setup::convert_groups();
    if (written < 0) {
        std::fputs("grpconv_menu: no SETUP.INI in the Windows folder\n", stderr);
        return 1;
    }
    return 0;
}
