// A fresh temporary folder standing for drive C, with the environment and the working
// directory restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

class TempDriveTest : public ::testing::Test {
protected:
    // The variables and the working directory are saved before anything changes them, so TearDown
    // can put back exactly what was there.
    void SetUp() override {
        for (const char* name : kSavedVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        saved_directory_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "host-test-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, hence the writable data()
        // buffer. A failure ends SetUp through the assertion.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // canonical resolves links in the temporary path so expected paths compare equal to those
        // the host code resolves.
        drive_ = std::filesystem::canonical(pattern);
        setenv("TALLOWMERE_DRIVE_C", drive_.c_str(), 1);
        // Drives D and X start without a folder, while HOME keeps the caller's value.
        for (const char* name : kSavedVariables) {
            if (std::string(name) != "TALLOWMERE_DRIVE_C" && std::string(name) != "HOME") unsetenv(name);
        }
    }

    void TearDown() override {
        // The working directory is restored first, since a test may have moved into the drive
        // folder that is removed below.
        std::filesystem::current_path(saved_directory_);
        for (std::size_t i = 0; i < std::size(kSavedVariables); ++i) {
            if (saved_[i]) {
                setenv(kSavedVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kSavedVariables[i]);
            }
        }
        // The error_code overload keeps a failed removal from throwing in TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(drive_, ignored);
    }

    // Host path of a file or folder below the drive folder.
    std::string on_drive(const std::string& relative) const { return (drive_ / relative).string(); }

    void write_file(const std::string& relative, const std::string& text = "data") const {
        const std::filesystem::path path = drive_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read_file(const std::filesystem::path& path) {
        std::ifstream input(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    std::filesystem::path drive_;

private:
    // saved_ holds one entry per name in this order, and TearDown restores them by index.
    static constexpr const char* kSavedVariables[] = {"TALLOWMERE_DRIVE_C", "TALLOWMERE_DRIVE_D",
                                                      "TALLOWMERE_DRIVE_X", "HOME"};
    std::vector<std::optional<std::string>> saved_;
    std::filesystem::path saved_directory_;
};
