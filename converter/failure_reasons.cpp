/*
 * Turns format-library result codes and host checks into one-line reasons a user can act on. Where
 * a path is known, each function asks the host about the file or folder first, so a system-level
 * problem is reported ahead of the library's code. Codes with no wording of their own are shown as
 * four characters through code_letters.
 */
#include "converter/failure_reasons.h"

#include "colour/palette_file.h"
#include "converter/messages.h"
#include "converter/text_and_files.h"
#include "host/host.h"

namespace {

// Takes the code's four bytes from the most significant down and shows each as a character,
// keeping printable ASCII and using "?" for the rest; 0x41424344 gives "ABCD".
std::string code_letters(glib::ResultCode code) {
    const auto value = static_cast<std::uint32_t>(code);
    std::string letters;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(value >> shift);
        letters += (c >= 32 && c < 127) ? c : '?';
    }
    return letters;
}

}  // namespace

std::string load_failure_reason(glib::ResultCode code, std::string_view path) {
    if (code == glib::RCOK) return "the format library answered success but gave no picture";
    // The host's reason comes first, so an unreadable file is reported as such whatever code the
    // library gave.
    const std::string problem = host::read_problem(path);
    if (!problem.empty()) return "file missing or unreadable: " + problem;
    // The answer of the format manager, or of a library that knows the format but not
    // this kind of it.
    if (code == glib::NSUP) return "not a picture in any known format, or a kind of it that cannot be read";
    if (code == glib::BADI) return "damaged or unsupported picture data";
    if (code == glib::OMEM) return "out of memory";
    if (code == glib::MISS) return "file missing or unreadable";
    if (code == glib::USRA) return "loading was stopped";
    return "loading failed with result " + code_letters(code);
}

std::string save_failure_reason(glib::ResultCode code, std::uint32_t bits_per_pixel) {
    if (code == glib::NSUP) return format_text("this depth cannot be written (%u bits per pixel)", bits_per_pixel);
    if (code == glib::BADA) {
        return format_text("this depth or size cannot be written (%u bits per pixel)", bits_per_pixel);
    }
    if (code == glib::OMEM) return "out of memory";
    if (code == glib::IERR) return "no picture left to write after the steps";
    if (code == glib::MISS) return "the file could not be written";
    if (code == glib::USRA) return "saving was stopped";
    return "saving failed with result " + code_letters(code);
}

std::string folder_failure_reason(std::string_view folder) {
    // The deepest level that exists tells what stands in the way.
    std::string_view existing = folder;
    // Walks up from the full path until a level exists; an empty level stands for the root "\".
    while (!host::file_exists(existing.empty() ? "\\" : existing)) {
        const std::size_t slash = existing.rfind('\\');
        if (slash == std::string_view::npos) {
            // Reached when no level exists up to the first component; an empty map_path result
            // gets its own message, otherwise the first component goes to write_problem.
            if (host::map_path(folder).empty()) return "folder cannot be made: the drive has no folder on this host";
            break;
        }
        existing = existing.substr(0, slash);
    }
    const std::string problem = host::write_problem(existing.empty() ? "\\" : existing);
    return "folder cannot be made: " + (problem.empty() ? std::string("it could not be created") : problem);
}

std::string empty_search_reason(std::string_view folder, std::string_view pattern) {
    if (!host::folder_exists(folder)) return "folder does not exist";
    if (!host::is_readable(folder)) return "folder cannot be read";
    return "no file matches " + std::string(pattern);
}

std::string palette_file_problem(std::string_view path) {
    const std::string problem = host::read_problem(path);
    if (!problem.empty()) return "palette file missing or unreadable: " + problem;
    glib::RGB32 entries[256];
    int count = 0;
    // A file that reads gives an empty string; ReadPaletteFile fills the 256-entry buffer.
    if (glib::ReadPaletteFile(std::string(path).c_str(), entries, count)) return {};
    // Checked only after reading failed: a zero-length file gets its own message, and a file that
    // cannot be opened falls through to the general one.
    if (const FileHandle file = open_host_file(path, "rb"); file && host::file_length(file.get()) == 0) {
        return "palette file is empty";
    }
    return "not a palette file: an .act file holds 768 bytes, any other a RIFF palette of 1 to 256 colours";
}
