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

// The files copied, in their order: the name each has in the package on Windows and on
// this host. The format libraries this host does not have (their formats answer NSUP),
// the C and forms run-times and the system's own libtiff are Windows' only; picmill's
// manual page and the sound converter soundmill are this host's only.
struct PackageFile {
    const char* windows;  // empty: not in the Windows package
    const char* host;     // empty: not in this host's package
};
constexpr PackageFile kPackageFiles[] = {
    {"KORBO.exe", "KORBO"},
    {"hs.txt", "hs.txt"},
    {"skarn.bmp", "skarn.bmp"},
    {"vadozere.bmp", "vadozere.bmp"},
    {"picmill.exe", "picmill"},
    {"", "picmill.1"},
    {"", "soundmill"},
    {"blowup.bmp", "blowup.bmp"},
    {"debugfile.txt", "debugfile.txt"},
    {"spaceship.bmp", "spaceship.bmp"},
    {"qani.dll", ""},
    {"qbmp.dll", "qbmp.so"},
    {"QCRTL.dll", ""},
    {"qdxf.dll", ""},
    {"qfpx.dll", ""},
    {"qgif.dll", "qgif.so"},
    {"qimg.dll", "qimg.so"},
    {"fire.wav", "fire.wav"},
    {"firing.bmp", "firing.bmp"},
    {"qjpg.dll", "qjpg.so"},
    {"qmng.dll", ""},
    {"qpcd.dll", ""},
    {"qpct.dll", ""},
    {"qpcx.dll", "qpcx.so"},
    {"qpng.dll", "qpng.so"},
    {"qppm.dll", "qppm.so"},
    {"qpsd.dll", ""},
    {"qpsp.dll", ""},
    {"qtga.dll", "qtga.so"},
    {"qtif.dll", "qtif.so"},
    {"qwbm.dll", ""},
    {"qwmf.dll", ""},
    {"qwpg.dll", ""},
    {"hatefile", "hatefile"},
    {"hs.txt", "hs.txt"},
    {"libtiff.dll", ""},
    {"lovefile", "lovefile"},
    {"msvcrt.dll", ""},
    {"namefile", "namefile"},
    {"gunkbomp.bmp", "gunkbomp.bmp"},
    {"spacfile", "spacfile"},
    {"instructions.txt", "instructions.txt"},
    {"expl", "expl"},
    {"explosions.wav", "explosions.wav"},
    {"rp.exe", "rp"},
    {"snapduel.exe", "Snapduel"},
    {"forkorbo.ini", "forkorbo.ini"},
    {"dozadaruz_odavizov.combo", "dozadaruz_odavizov.combo"},
    {"thrust.wav", "thrust.wav"},
    {"vorlag.bmp", "vorlag.bmp"},
    {"tamsel.ico", "tamsel.ico"},
    {"VB40032.DLL", ""},
    {"Comdlg32.ocx", ""},
};

// The package's names on this host (true) or on Windows (false), in their order.
std::vector<std::string> package_names(bool on_host) {
    std::vector<std::string> names;
    for (const PackageFile& file : kPackageFiles) {
        const char* name = on_host ? file.host : file.windows;
        if (*name != '\0') names.emplace_back(name);
    }
    return names;
}

}  // namespace

const std::vector<std::string>& windows_file_list() {
    static const std::vector<std::string> files = package_names(false);
    return files;
}

const std::vector<std::string>& host_file_list() {
    static const std::vector<std::string> files = package_names(true);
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

    if (with_menu_group_) {
        events_.show_status(kShortcutText);
        write_group_file(install_folder);
        events_.show_status("");
    }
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
