/*
 * Writes the batch log's frame. start_log stores the log path on the writer and, when the folder
 * exists or can be made, starts the file with the system version, the compiled-in version entries
 * and the command line. end_log appends the closing line to the stored path.
 */
#include "converter/log.h"

#include <cstdio>

#include "converter/destinations.h"
#include "converter/text_and_files.h"
#include "host/host.h"

namespace {

struct VersionEntry {
    const char* key;
    const char* text;
};

// The program's version information, compiled in.
constexpr VersionEntry kVersionInfo[] = {
    {"OriginalFilename", "picmill"},
    {"FileVersion", "2.0.0.1"},
    {"SpecialBuild", ""},
};

}  // namespace

gen::string log_path_for(std::string_view folder) {
    gen::string path(folder.data(), static_cast<std::uint32_t>(folder.size()));
    // An empty folder gives "\batch.log", since an empty view does not end with a backslash.
    if (!folder.ends_with('\\')) path.append('\\');
    path.append("batch.log");
    return path;
}

std::string version_get(std::string_view key) {
    for (const VersionEntry& entry : kVersionInfo) {
        if (key == entry.key) return entry.text;
    }
    return {};
}

// The host is of neither Windows family, so no family line; its release gives the major
// and minor version, and the whole description stands as the service-pack text.
std::string windows_version_text(std::string_view system_text) {
    // The release is read after the first space, so "Linux 6.1.0-18-amd64 x86_64" gives major 6
    // and minor 1. Text with no space, or a release not starting with two dot-separated numbers,
    // gives the unknown line.
    const std::size_t release_start = system_text.find(' ');
    int major = 0, minor = 0;
    if (release_start == std::string_view::npos ||
        std::sscanf(std::string(system_text.substr(release_start + 1)).c_str(), "%d.%d", &major, &minor) != 2) {
        return " Unknown version: GetVersionEx(...) returned error\n";
    }
    return format_text(" Major Version = %d\n Minor Version = %d\n CSD Version = %s\n", major, minor,
                       std::string(system_text).c_str());
}

std::string windows_version_text() { return windows_version_text(host::system_version_text()); }

void start_log(MessageWriter& writer, std::string_view log_path, std::string_view folder,
               int argc, const char* const* argv) {
    // The path is stored before the checks, so end_log appends to it even when this call wrote no
    // header.
    writer.log_path = to_gen_string(log_path);
    if (log_path.empty() || !ensure_folder(folder)) return;
    const FileHandle file = open_host_file(log_path, "w");
    if (!file) return;
    std::string block = "\n -----------  start log  -----------";
    block += "\n  Windows version:";
    block += "\n" + windows_version_text();
    block += "\n  Application version info:";
    block += "\n Original Filename = " + version_get("OriginalFilename");
    block += "\n FileVersion = " + version_get("FileVersion");
    block += "\n SpecialBuild = " + version_get("SpecialBuild");
    block += "\n";
    block += "\n  Command line syntax:\n";
    for (int i = 0; i < argc; ++i) {
        block += " ";
        // A null argument adds only its separating space.
        block += argv[i] != nullptr ? argv[i] : "";
    }
    block += "\n\n";
    std::fwrite(block.data(), 1, block.size(), file.get());
}

void end_log(MessageWriter& writer) {
    if (writer.log_path.empty()) return;
    const FileHandle file = open_host_file(writer.log_path.view(), "a+");
    if (file) std::fputs("\n -----------  end log  -----------\n", file.get());
}
