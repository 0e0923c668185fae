// The fixture of tests on files: a fresh drive C for each test, the other drives and the
// home folder as the test found them afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/files.h"
#include "test_support/temp_drive.h"

class TempDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp_drive_ = std::make_unique<test_support::TempDrive>("snapduel-test");
        temp_drive_->unset_variable("TALLOWMERE_DRIVE_D");
        temp_drive_->unset_variable("TALLOWMERE_DRIVE_X");
        temp_drive_->remember_variable("HOME");
        drive_ = temp_drive_->folder();
    }

    void TearDown() override { temp_drive_.reset(); }

    // Host path of a file or folder below the drive folder.
    std::string on_drive(const std::string& relative) const { return (drive_ / relative).string(); }

    void write_file(const std::string& relative, const std::string& text = "data") const {
        test_support::write_file(drive_ / relative, text);
    }

    static std::string read_file(const std::filesystem::path& path) { return test_support::read_file(path); }

    test_support::TempDrive& temp_drive() { return *temp_drive_; }

    std::filesystem::path drive_;

private:
    std::unique_ptr<test_support::TempDrive> temp_drive_;
};
