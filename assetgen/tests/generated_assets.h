// The generator run once into the game folder of a temporary drive C, and readers of
// the files it made.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/temp_drive.h"

namespace assetgen_test {

inline std::string assetgen_program() { return test_support::built_path("assetgen"); }

// Runs the generator with the given arguments and gives its exit code.
inline int run_assetgen(const std::vector<std::string>& arguments) {
  return host::wait_for_exit(host::start_program(assetgen_program(), arguments));
}

inline std::string read_file(const std::filesystem::path& path) { return test_support::read_file(path); }

inline std::uint32_t u32_at(const std::string& b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

inline std::uint16_t u16_at(const std::string& b, size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// A test name from a file name or Windows path: "C:\\x\\firing.BMP" gives "firing".
inline std::string file_stem(std::string path) {
  path = path.substr(path.find_last_of('\\') + 1);
  return path.substr(0, path.find('.'));
}

class AssetgenFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    drive_ = std::make_unique<test_support::TempDrive>("assetgen-test");
    root_ = drive_->folder();
    games_ = root_ / "tallowmere" / "games";
    ASSERT_EQ(run_assetgen({games_.string()}), 0);
  }

  static void TearDownTestSuite() { drive_.reset(); }

  static std::string asset(const std::string& name) { return read_file(games_ / name); }

  static inline std::unique_ptr<test_support::TempDrive> drive_;
  static inline std::filesystem::path root_;
  static inline std::filesystem::path games_;
};

}  // namespace assetgen_test
