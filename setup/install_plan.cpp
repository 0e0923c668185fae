#include "setup/install_plan.h"

#include <cstdio>

#include "host/host.h"

namespace setup {
namespace {

constexpr const char* kGroupFileName = "SETUP.INI";
// Our stand-in for the group converter. Never looked up on the search path: there,
// "grpconv" is the system's own tool for group passwords.
constexpr const char* kGroupConverter = "grpconv_menu";

// Names whose copy is the player's once installed.
constexpr std::string_view kPlayerFiles[] = {"hs.txt",  "hatefile", "lovefile",     "namefile",
                                             "spacfile", "expl",    "fire",         "bg",
                                             "forkorbo.ini"};

}  // namespace

const std::vector<std::string>& windows_file_list() {
    static const std::vector<std::string> files = {
        "KORBO.exe",     "hs.txt",       "skarn.bmp",    "vadozere.bmp", "picmill.exe",
        "blowup.bmp",    "debugfile.txt", "spaceship.bmp", "qani.dll",    "qbmp.dll",
        "QCRTL.dll",     "qdxf.dll",     "qfpx.dll",     "qgif.dll",     "qimg.dll",
        "fire.wav",      "firing.bmp",   "qjpg.dll",     "qmng.dll",     "qpcd.dll",
        "qpct.dll",      "qpcx.dll",     "qpng.dll",     "qppm.dll",     "qpsd.dll",
        "qpsp.dll",      "qtga.dll",     "qtif.dll",     "qwbm.dll",     "qwmf.dll",
        "qwpg.dll",      "hatefile",     "hs.txt",       "libtiff.dll",  "lovefile",
        "msvcrt.dll",    "namefile",     "gunkbomp.bmp", "spacfile",     "instructions.txt",
        "expl",          "explosions.wav", "rp.exe",     "snapduel.exe", "forkorbo.ini",
        "dozadaruz_odavizov.combo", "thrust.wav", "vorlag.bmp", "tamsel.ico", "VB40032.DLL",
        "Comdlg32.ocx",
    };
    return files;
}

// The format libraries this host does not have (their formats answer NSUP), the C and
// forms run-times and the system's own libtiff stay out; picmill's manual page and the
// sound converter soundmill join.
const std::vector<std::string>& host_file_list() {
    static const std::vector<std::string> files = {
        "KORBO",        "hs.txt",        "skarn.bmp",     "vadozere.bmp", "picmill",
        "picmill.1",    "soundmill",     "blowup.bmp",    "debugfile.txt", "spaceship.bmp", "qbmp.so",
        "qgif.so",      "qimg.so",       "fire.wav",      "firing.bmp",   "qjpg.so",
        "qpcx.so",      "qpng.so",       "qppm.so",       "qtga.so",      "qtif.so",
        "hatefile",     "hs.txt",        "lovefile",      "namefile",     "gunkbomp.bmp",
        "spacfile",     "instructions.txt", "expl",       "explosions.wav", "rp",
        "Snapduel",     "forkorbo.ini",  "dozadaruz_odavizov.combo", "thrust.wav", "vorlag.bmp",
        "tamsel.ico",
    };
    return files;
}

std::string front_end_program() { return "Snapduel"; }

bool write_file_whole(const std::string& folder, std::string_view name, const std::string& text) {
    const std::string temporary = host::create_temporary_file(folder, nullptr);
    if (temporary.empty()) return false;
    std::FILE* file = host::open_file(temporary, "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (written && host::replace_file(temporary, join_folder_and_name(folder, name), nullptr)) return true;
    host::delete_file(temporary);
    return false;
}

bool is_player_file(std::string_view name) {
    for (const std::string_view player_file : kPlayerFiles) {
        if (name == player_file) return true;
    }
    return name.size() > 6 && name.ends_with(".combo");
}

std::string join_folder_and_name(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += name;
    return path;
}

std::string status_text(const char* format, std::string_view argument) {
    std::string text;
    for (const char* c = format; *c != '\0'; ++c) {
        if (c[0] == '%' && c[1] == 's') {
            text += argument;
            ++c;
        } else {
            text += *c;
        }
    }
    if (text.size() > 127) text.resize(127);
    return text;
}

// The short 8.3 form of a folder is the folder itself here.
std::string group_file_text(std::string_view install_folder) {
    std::string text = "[progman.groups]\r\n";
    text += std::string("groupX=") + kGroupName + "\r\n";
    text += "[groupX]\r\n";
    text += std::string("\"") + kEntryTitle + "\",\"" + join_folder_and_name(install_folder, front_end_program()) +
            "\",,,,\"" + std::string(install_folder) + "\"\r\n";
    return text;
}

Installer::Installer(std::string source_folder, std::vector<std::string> files, InstallEvents& events)
    : source_folder_(std::move(source_folder)), files_(std::move(files)), events_(events) {}

InstallOutcome Installer::run(const std::string& install_folder) {
    events_.show_status(kCreatingFolderText);
    if (!make_folders(install_folder)) {
        events_.show_status("");
        return InstallOutcome::kFoldersNotMade;
    }
    // No disk space test and no DirectX here: the texts only.
    for (const char* text : {kCheckingDiskText, kInstallingDirectXText, kCheckingDiskText}) {
        events_.show_status(text);
        events_.show_status("");
    }

    events_.show_status(kCopyingFilesText);
    bool last_copied = false;
    for (const std::string& name : files_) {
        events_.show_status(status_text(kCopyingFileText, name));
        last_copied = copy_one(name, install_folder);
        while (!last_copied && events_.retry_copy(status_text(kCopyFailureText, name))) {
            last_copied = copy_one(name, install_folder);
        }
    }

    events_.show_status(kShortcutText);
    write_group_file(install_folder);
    events_.show_status("");
    return last_copied ? InstallOutcome::kLastFileCopied : InstallOutcome::kLastFileGivenUp;
}

bool Installer::make_folders(const std::string& install_folder) {
    return host::create_folder_path(install_folder) && host::create_folder_path(kWorkFolder);
}

// A copy arrives writable. A player's file already installed stays; a file that is its
// own target (installing from the game folder itself) is in place already.
bool Installer::copy_one(const std::string& name, const std::string& install_folder) {
    const std::string source = join_folder_and_name(source_folder_, name);
    const std::string target = join_folder_and_name(install_folder, name);
    if (!host::folder_exists(source) && host::file_exists(source) && host::same_file(source, target)) {
        return host::make_writable(target);
    }
    if (is_player_file(name) && host::file_exists(target)) return true;
    if (!host::file_exists(source) || host::folder_exists(source)) return false;
    if (host::file_exists(target)) host::make_writable(target);
    return host::copy_file(source, target, true) && host::make_writable(target);
}

// The group converter is started only when the whole group file stands.
void Installer::write_group_file(const std::string& install_folder) {
    const std::string folder = host::windows_form(host::windows_folder());
    if (!host::create_folder_path(folder) || !write_file_whole(folder, kGroupFileName, group_file_text(install_folder))) {
        return;
    }
    // It comes with the package; the installer does not wait for it.
    const std::string program = join_folder_and_name(source_folder_, kGroupConverter);
    if (host::file_exists(program) && !host::folder_exists(program)) host::start_program(host::map_path(program), {"-o"});
}

}  // namespace setup
