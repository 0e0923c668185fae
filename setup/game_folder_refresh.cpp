/*
 * Decides at each start whether the game folder must be filled from the package folder. A record
 * is built from every listed package file's size and modification time and compared with the
 * record saved in the game folder. Only when the work folder is absent or the records differ does
 * it run the installer, quietly and without the menu group. QuietEvents collects each copy failure
 * instead of asking, and the new record is saved only after a run with no failures, so a failed
 * file makes the next start copy again. When the folders cannot be made, the reason comes from the
 * nearest existing level.
 */
#include "setup/game_folder_refresh.h"

#include <cstdio>

#include "host/host.h"
#include "setup/install_plan.h"

namespace setup {
namespace {

// A file that cannot be opened gives an empty string, which never equals a record: a record always
// holds at least the folder line's "\n".
std::string read_whole(const std::string& path) {
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return {};
    std::string text;
    char buffer[4096];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, read);
    std::fclose(file);
    return text;
}

// Copies without a question: a file that cannot be copied is given up, its message kept.
class QuietEvents : public InstallEvents {
public:
    void show_status(const std::string&) override {}
    // Returning false makes the installer give the file up at once, so run() never waits on a
    // question.
    bool retry_copy(const std::string& message) override {
        failures_.push_back(message);
        return false;
    }
    std::vector<std::string> take_failures() { return std::move(failures_); }

private:
    std::vector<std::string> failures_;
};

// Why a folder cannot be made: the system's reason at the nearest level that exists.
std::string folder_problem(const std::string& folder) {
    std::string level = host::map_path(folder);
    if (level.empty()) return "drive C has no folder: neither TALLOWMERE_DRIVE_C nor HOME is set";
    const std::string shown = level;
    // The root always exists, so the walk up ends.
    while (!host::file_exists(host::windows_form(level))) {
        const std::size_t slash = level.rfind('/');
        level = slash == 0 || slash == std::string::npos ? "/" : level.substr(0, slash);
    }
    std::string reason = host::write_problem(host::windows_form(level));
    if (reason.empty()) reason = "it cannot be made";
    return "the game folder " + shown + " cannot be made: " + reason;
}

}  // namespace

std::string package_record(const std::string& package_folder, const std::vector<std::string>& files) {
    std::string record = package_folder + "\n";
    for (const std::string& name : files) {
        std::FILE* file = host::open_file(join_folder_and_name(package_folder, name), "rb");
        if (file == nullptr) {
            record += name + " missing\n";
            continue;
        }
        // A changed size or modification time changes this line, so the whole record differs and
        // the next start copies again.
        record += name + " " + std::to_string(host::file_length(file)) + " " +
                  std::to_string(static_cast<long long>(host::file_mod_time(file))) + "\n";
        std::fclose(file);
    }
    return record;
}

RefreshResult refresh_game_folder(const std::string& package_folder, const std::vector<std::string>& files) {
    RefreshResult result;
    const std::string game_folder = kDefaultInstallFolder;
    const std::string record = package_record(package_folder, files);
    // Both conditions are needed: a lost work folder forces a copy even when the saved record
    // still matches.
    if (host::folder_exists(kWorkFolder) && read_whole(join_folder_and_name(game_folder, kPackageRecordName)) == record) {
        return result;
    }

    QuietEvents events;
    Installer installer(package_folder, files, events);
    installer.without_menu_group();
    if (installer.run(game_folder) == InstallOutcome::kFoldersNotMade) {
        result.problem = folder_problem(game_folder);
        return result;
    }
    result.copied = true;
    result.failures = events.take_failures();
    // With any failure the old record stays, so the comparison fails again at the next start and
    // every file is offered once more.
    if (result.failures.empty()) write_file_whole(game_folder, kPackageRecordName, record);
    return result;
}

}  // namespace setup
