/*
 * Turns the installer's group file into desktop menu entries. read_group_file follows the current
 * section and the groups named in [progman.groups], and it reads a section's lines as entries only
 * when a group key naming that section was listed earlier. desktop_entry_text escapes the title,
 * program and folder for the Desktop Entry format. convert_groups ties these together: it returns
 * -1 without SETUP.INI, and it skips and does not count an entry whose folder cannot be made or
 * whose file cannot be written.
 */
#include "setup/group_entry.h"

#include <cstdio>
#include <string>

#include "host/ascii_case.h"
#include "host/host.h"
#include "setup/install_plan.h"

namespace setup {
namespace {

// The quoted fields of an entry line: "title","program",,,,"folder".
std::vector<std::string> quoted_fields(std::string_view line) {
    // Only quoted text counts, so the empty fields between commas vanish: "t","p",,,,"f" yields
    // three fields. A quote left unclosed ends the scan.
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] != '"') {
            ++at;
            continue;
        }
        const std::size_t end = line.find('"', at + 1);
        if (end == std::string_view::npos) break;
        fields.emplace_back(line.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return fields;
}

std::string_view trimmed_line(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    return line;
}

// A Desktop Entry's Exec argument: quoted, with ", `, $ and \ escaped inside the quotes,
// then \ escaped again for the string value, and % doubled.
std::string exec_argument(std::string_view path) {
    // Traced for a"b%c: the quoting gives "a\"b%c", then each backslash is doubled and each %
    // doubled, giving "a\\"b%%c".
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        if (c == '\\') value += "\\\\";
        else if (c == '%') value += "%%";
        else value += c;
    }
    return value;
}

// A string value: backslashes escaped; line breaks cannot stand in a value.
std::string string_value(std::string_view text) {
    // A line break inside a value would end the key early, so it becomes a space.
    std::string value;
    for (const char c : text) {
        if (c == '\\') value += "\\\\";
        else if (c == '\n' || c == '\r') value += ' ';
        else value += c;
    }
    return value;
}

std::string read_text(const std::string& path) {
    std::string text;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, read);
    std::fclose(file);
    return text;
}

}  // namespace

std::vector<GroupEntry> read_group_file(std::string_view text) {
    std::vector<GroupEntry> entries;
    std::vector<std::pair<std::string, std::string>> groups;  // key ("groupX"), name
    std::string section;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed_line(text.substr(0, end));
        // A last line without "\n" consumes the rest of the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;
        // Bracketed lines switch the section; for example [groupX] makes the following lines
        // candidates for the group keyed groupX.
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        if (section == "progman.groups") {
            const std::size_t equals = line.find('=');
            if (equals != std::string_view::npos) {
                groups.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
            }
            continue;
        }
        // A key listed twice adds the entry once per listing. The first field is the title and the
        // second the program. The last field becomes the working folder only with three or more
        // fields; with exactly two it stays empty.
        for (const auto& [key, name] : groups) {
            if (key != section) continue;
            const std::vector<std::string> fields = quoted_fields(line);
            if (fields.size() >= 2) {
                entries.push_back({name, fields[0], fields[1], fields.size() >= 3 ? fields.back() : std::string()});
            }
        }
    }
    return entries;
}

std::string desktop_entry_text(const GroupEntry& entry, std::string_view program_host_path,
                               std::string_view folder_host_path, std::string_view drive_c_folder) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + string_value(entry.title) + "\n";
    text += "Comment=Make a combination of your own pictures and sounds, and play it\n";
    text += "Exec=";
    // For example, a drive C folder /d gives Exec=env "TALLOWMERE_DRIVE_C=/d" "prog", with the
    // same escaping as the program.
    if (!drive_c_folder.empty()) text += "env " + exec_argument("TALLOWMERE_DRIVE_C=" + std::string(drive_c_folder)) + " ";
    text += exec_argument(program_host_path) + "\n";
    // A folder that maps to an empty host path leaves out the Path key entirely.
    if (!folder_host_path.empty()) text += "Path=" + string_value(folder_host_path) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Game;ArcadeGame;\n";
    return text;
}

std::string desktop_file_name(std::string_view title) {
    std::string name;
    // The title goes through the same character rule as folders and is then lowered: "Snapduel II"
    // becomes snapduel-ii.desktop.
    for (const char c : menu_folder_name(title)) name += host::ascii_lower(c);
    return name + ".desktop";
}

std::string menu_folder_name(std::string_view group) {
    std::string name;
    for (const char c : group) {
        const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += letter_or_digit ? c : '-';
    }
    // An empty group name still yields a usable folder name.
    return name.empty() ? "-" : name;
}

int convert_groups() {
    const std::string windows = host::windows_form(host::windows_folder());
    const std::string group_file = join_folder_and_name(windows, "SETUP.INI");
    // -1 tells a missing group file apart from a file that gave zero written entries.
    if (!host::file_exists(group_file)) return -1;
    const std::string drive_c = host::environment("TALLOWMERE_DRIVE_C");
    int written = 0;
    for (const GroupEntry& entry : read_group_file(read_text(group_file))) {
        const std::string folder =
            join_folder_and_name(host::windows_form(host::user_data_folder() + "/applications"), menu_folder_name(entry.group));
        // An entry whose folder cannot be made is skipped without stopping the others.
        if (!host::create_folder_path(folder)) continue;
        const std::string text = desktop_entry_text(entry, host::map_path(entry.program),
                                                    host::map_path(entry.working_folder), drive_c);
        if (write_file_whole(folder, desktop_file_name(entry.title), text)) ++written;
    }
    return written;
}

}  // namespace setup
