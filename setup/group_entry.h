// The group converter's stand-in: the Start-menu group file becomes menu entries of the
// desktop (freedesktop Desktop Entries), one folder per group.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

struct GroupEntry {
    std::string group;          // the menu folder
    std::string title;          // "Snapduel II"
    std::string program;        // Windows form, as the group file gives it
    std::string working_folder; // Windows form
};

// The entries of a group file; lines it cannot read are passed over.
std::vector<GroupEntry> read_group_file(std::string_view text);

// The Desktop Entry text for an entry, with the host paths of its program and folder.
// With a drive C folder (the TALLOWMERE_DRIVE_C the install used), the program is
// started with that setting; without one, with none.
std::string desktop_entry_text(const GroupEntry& entry, std::string_view program_host_path,
                               std::string_view folder_host_path, std::string_view drive_c_folder = {});

// The entry's file name: the title in lower case, other characters than letters and
// digits as "-", then ".desktop".
std::string desktop_file_name(std::string_view title);

// A group's menu folder: its name with other characters than letters and digits as "-".
std::string menu_folder_name(std::string_view group);

// Reads SETUP.INI from the Windows folder and writes each entry's file into
// <data folder>/applications/<group>/, its program started with this run's
// TALLOWMERE_DRIVE_C when it is set; the number of entries written, -1 without a file.
int convert_groups();

}  // namespace setup
