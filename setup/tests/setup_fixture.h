// A temporary drive C, package folder and user folders (configuration and data) for the
// installer's tests; the environment is restored afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "setup/install_plan.h"

#include "test_support/temp_drive_test.h"

class SetupTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        temp_drive().set_variable("XDG_CONFIG_HOME", (drive_ / "config").string());
        temp_drive().set_variable("XDG_DATA_HOME", (drive_ / "data").string());
        package_ = drive_ / "package";
        std::filesystem::create_directories(package_);
    }

    // The package folder as the installer takes it, in Windows form.
    std::string package_folder() const { return "\\" + package_.relative_path().string(); }

    // Every file of the list in the package folder, each holding the text and its own name.
    void fill_package(const std::string& text = "package ") const {
        for (const std::string& name : setup::host_file_list()) std::ofstream(package_ / name, std::ios::binary) << text << name;
    }

    std::filesystem::path windows_folder() const { return drive_ / "config/tallowmere/windows"; }

    std::filesystem::path package_;
};
