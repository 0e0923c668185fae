// A temporary drive C, package folder and user folders (configuration and data) for the
// installer's tests; the environment is restored afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/tests/temp_drive.h"

class SetupTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", (drive_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (drive_ / "data").c_str(), 1);
        package_ = drive_ / "package";
        std::filesystem::create_directories(package_);
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        TempDriveTest::TearDown();
    }

    // The package folder as the installer takes it, in Windows form.
    std::string package_folder() const { return "\\" + package_.relative_path().string(); }

    std::filesystem::path windows_folder() const { return drive_ / "config/tallowmere/windows"; }

    std::filesystem::path package_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
