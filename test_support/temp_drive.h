// A fresh temporary folder standing for drive C while the object lives. The environment
// variables it changes and the working directory are restored and the folder removed
// when it goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class TempDrive {
public:
    // The folder is made in the system's temporary folder, its name starting with `prefix`.
    explicit TempDrive(const std::string& prefix = "snapduel-test");
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Host path of a file or folder below the drive folder.
    std::string host_path(const std::string& relative) const;
    // The same file in Windows form: "C:\" and the relative path with backslashes.
    static std::string windows_path(const std::string& relative);

    // Changes an environment variable until the drive goes.
    void set_variable(const std::string& name, const std::string& value);
    void unset_variable(const std::string& name);
    // Keeps a variable's value to restore it, for code under test that may change it.
    void remember_variable(const std::string& name);

private:
    std::filesystem::path folder_;
    std::filesystem::path saved_directory_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace test_support
