/*
 * Creates a uniquely named temporary folder, points TALLOWMERE_DRIVE_C at it and undoes its
 * changes on destruction. Each variable change first records the old value, or its absence, in
 * saved_. The destructor restores the working directory saved at construction, replays those
 * records newest first, and removes the folder with its contents.
 */
#include "test_support/temp_drive.h"

#include <cstdlib>
#include <stdexcept>

namespace test_support {

namespace fs = std::filesystem;

TempDrive::TempDrive(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
    // canonical gives an absolute path with symbolic links resolved; that form is stored and
    // exported.
    folder_ = fs::canonical(pattern);
    std::error_code ignored;
    saved_directory_ = fs::current_path(ignored);
    set_variable("TALLOWMERE_DRIVE_C", folder_.string());
}

TempDrive::~TempDrive() {
    std::error_code ignored;
    if (!saved_directory_.empty()) fs::current_path(saved_directory_, ignored);
    // Backwards, so that a variable changed twice gets its first value back.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
    fs::remove_all(folder_, ignored);
}

std::string TempDrive::host_path(const std::string& relative) const { return (folder_ / relative).string(); }

std::string TempDrive::windows_path(const std::string& relative) {
    // Example: "x/y.bmp" becomes "C:\x\y.bmp"; the host folder plays no part.
    std::string path = "C:\\" + relative;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void TempDrive::remember_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void TempDrive::set_variable(const std::string& name, const std::string& value) {
    remember_variable(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void TempDrive::unset_variable(const std::string& name) {
    remember_variable(name);
    unsetenv(name.c_str());
}

}  // namespace test_support
