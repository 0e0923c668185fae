// What the installer does, without its dialog: the file list, the folders it makes, the
// copying with a question per failing file, and the Start-menu group file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The installer's texts, by their string-table numbers.
inline constexpr const char* kDefaultInstallFolder = "C:\\tallowmere\\games";                   // 100
inline constexpr const char* kSetupTitle = "Install Game or Screen Saver or Comic Book";       // 101
inline constexpr const char* kGroupName = "Tallowmere";                                        // 102
inline constexpr const char* kEntryTitle = "Snapduel II";                                      // 103
inline constexpr const char* kFinishText = "&Finish";                                          // 116
inline constexpr const char* kSignOnPicture = "signon";                                        // 118
inline constexpr const char* kCreatingFolderText = "Creating directory..";                     // 120
inline constexpr const char* kCheckingDiskText = "Checking disk space.";                       // 121
inline constexpr const char* kInstallingDirectXText = "Installing DirectX.";                   // 122
inline constexpr const char* kCopyingFilesText = "Copying files.";                             // 124
inline constexpr const char* kCopyingFileText = "Copying %s";                                  // 125
inline constexpr const char* kCopyFailureText = "Setup Failure: %s could not be copied.";      // 126
inline constexpr const char* kShortcutText = "Creating StartMenu shortcut";                    // 127

// The converter's work folder, on drive C whatever the install folder is.
inline constexpr const char* kWorkFolder = "C:\\tallowmere\\games\\tobeconverted";

// The files copied, in their order, as the package has them on Windows and on this host
// (".exe" dropped, our libraries as ".so", files that exist only on Windows left out).
const std::vector<std::string>& windows_file_list();
const std::vector<std::string>& host_file_list();
// The front-end program as the group file names it.
std::string front_end_program();

// Writes a file under a temporary name in the folder and then gives it its name, so that
// a failure never leaves half a file (nor touches an older one); false on failure.
bool write_file_whole(const std::string& folder, std::string_view name, const std::string& text);

// The player's own files: installed only where they are missing, so that installing again
// keeps the high scores, the name files and the combinations.
bool is_player_file(std::string_view name);

// Folder, a "\" unless the folder is empty or ends in "\" or "/", then the name.
std::string join_folder_and_name(std::string_view folder, std::string_view name);

// The status line's text: a "%s" filled in, at most 127 characters.
std::string status_text(const char* format, std::string_view argument = {});

// The Start-menu group file: four lines, each ended by CR LF.
std::string group_file_text(std::string_view install_folder);

// What the installer tells and asks while it works.
class InstallEvents {
public:
    virtual ~InstallEvents() = default;
    virtual void show_status(const std::string& text) = 0;
    // A file could not be copied: true to try again, false to give it up.
    virtual bool retry_copy(const std::string& message) = 0;
};

enum class InstallOutcome {
    kFoldersNotMade,    // the install or work folder could not be made; nothing copied
    kLastFileCopied,    // the installation completed
    kLastFileGivenUp,   // the last file of the list was given up
};

// The steps from making the folders to starting the group converter.
class Installer {
public:
    Installer(std::string source_folder, std::vector<std::string> files, InstallEvents& events);

    // Leaves out the Start-menu group: for a package that brings its own menu entry.
    void without_menu_group() { with_menu_group_ = false; }

    InstallOutcome run(const std::string& install_folder);

private:
    bool make_folders(const std::string& install_folder);
    bool copy_one(const std::string& name, const std::string& install_folder);
    void write_group_file(const std::string& install_folder);

    std::string source_folder_;
    std::vector<std::string> files_;
    InstallEvents& events_;
    bool with_menu_group_ = true;
};

}  // namespace setup
