// A fresh temporary folder for each test, standing for drive C, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"

// Points the TALLOWMERE_DRIVE_C variable at a new folder for each test, then restores its earlier
// value, or its absence, afterwards.
class FormatsTempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("TALLOWMERE_DRIVE_C")) saved_drive_ = value;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "formats-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in pattern's own buffer, so pattern then names the created
        // folder; a failed ASSERT here ends SetUp early.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("TALLOWMERE_DRIVE_C", folder_.c_str(), 1);
    }

    void TearDown() override {
        if (saved_drive_) {
            setenv("TALLOWMERE_DRIVE_C", saved_drive_->c_str(), 1);
        } else {
            unsetenv("TALLOWMERE_DRIVE_C");
        }
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        const std::string path = PathOf(name);
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream input(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(input), {});
    }

    // Runs ImageMagick's convert in the folder (one run makes many pictures: startup
    // is most of its time).
    void RunConvert(const std::vector<std::string>& arguments) const {
        // convert runs with the folder as its working directory, so relative names in arguments
        // refer to files made by WriteFile.
        const int process = host::start_program("convert", arguments, folder_.string());
        ASSERT_GT(process, 0) << "ImageMagick's convert could not be started";
        EXPECT_EQ(host::wait_for_exit(process), 0) << "convert failed";
    }

    std::filesystem::path folder_;

private:
    std::optional<std::string> saved_drive_;
};
