// The temporary drive gives back what it changed; programs run with their output kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "host/host.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/temp_drive.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(TempDrive, RestoresEnvironmentWorkingDirectoryAndRemovesFolder) {
    // Known values are set before the drive exists: one the constructor overwrites, one changed
    // twice and one absent, so each restore case can be checked.
    setenv("TALLOWMERE_DRIVE_C", "/before", 1);
    setenv("SNAPDUEL_TEST_SET", "kept", 1);
    unsetenv("SNAPDUEL_TEST_UNSET");
    const fs::path directory = fs::current_path();
    fs::path folder;
    {
        TempDrive drive("support-test");
        folder = drive.folder();
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_EQ(variable("TALLOWMERE_DRIVE_C"), folder.string());
        // Set twice, so only the older of the two records holds "kept", and the backward restore
        // must end on it.
        drive.set_variable("SNAPDUEL_TEST_SET", "first");
        drive.set_variable("SNAPDUEL_TEST_SET", "second");
        // Absent beforehand, so the destructor must unset it rather than leave any value.
        drive.set_variable("SNAPDUEL_TEST_UNSET", "now set");
        EXPECT_TRUE(write_file(drive.host_path("a/b/c.txt"), "abc"));
        // The working directory moves inside the folder that is about to go; the destructor
        // restores it before remove_all.
        fs::current_path(drive.host_path("a"));
    }
    EXPECT_EQ(variable("TALLOWMERE_DRIVE_C"), "/before");
    EXPECT_EQ(variable("SNAPDUEL_TEST_SET"), "kept");
    EXPECT_EQ(variable("SNAPDUEL_TEST_UNSET"), std::nullopt);
    EXPECT_EQ(fs::current_path(), directory);
    EXPECT_FALSE(fs::exists(folder));
    // Clears the values this test set so later tests do not see them.
    unsetenv("TALLOWMERE_DRIVE_C");
    unsetenv("SNAPDUEL_TEST_SET");
}

TEST(TempDrive, PathsInBothForms) {
    TempDrive drive;
    EXPECT_EQ(drive.host_path("x/y.bmp"), (drive.folder() / "x/y.bmp").string());
    EXPECT_EQ(TempDrive::windows_path("x/y.bmp"), "C:\\x\\y.bmp");
}

TEST(Files, BytesRoundTripWithZeroBytesAndNewFolders) {
    TempDrive drive;
    // Zero bytes and line ends check that nothing stops at a zero or translates newlines.
    const std::vector<std::uint8_t> bytes{0, 1, 0xFF, 0, '\n', '\r'};
    EXPECT_TRUE(write_bytes(drive.host_path("deep/er/file.bin"), bytes));
    EXPECT_EQ(read_bytes(drive.host_path("deep/er/file.bin")), bytes);
    EXPECT_EQ(read_file(drive.host_path("missing")), "");
}

TEST(Programs, BuiltProgramsAreInTheNamedFolderElseBesideTheRunningProgram) {
    TempDrive drive;
    // Set through the drive so the variable is restored when the test ends.
    drive.set_variable("SNAPDUEL_BIN", "/build/bin");
    EXPECT_EQ(built_folder(), "/build/bin");
    EXPECT_EQ(built_path("picmill"), "/build/bin/picmill");
    drive.unset_variable("SNAPDUEL_BIN");
    EXPECT_EQ(built_folder(), host::program_folder());
    EXPECT_EQ(built_path("../assets"), host::program_folder() + "/../assets");
}

TEST(Programs, OutputErrorsExitCodeAndFolder) {
    TempDrive drive;
    // pwd shows the folder argument took effect, and exit 3 shows the exit code is passed through.
    const ProgramRun run = run_capturing("sh", {"-c", "pwd; echo oops >&2; exit 3"}, drive.folder().string());
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.output, drive.folder().string() + "\n");
    EXPECT_EQ(run.errors, "oops\n");
    EXPECT_FALSE(run.hung);
}

TEST(Programs, MergedErrorsComeInTheirPlace) {
    // The interleaved order shows that both streams write through one shared file offset.
    const ProgramRun run = run_merged("sh", {"-c", "echo one; echo two >&2; echo three"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "one\ntwo\nthree\n");
    EXPECT_EQ(run.errors, "");
}

TEST(Programs, HungProgramIsKilled) {
    // A 200 ms limit against a 30 s sleep forces the kill path.
    const ProgramRun run = run_capturing("sleep", {"30"}, "", 200);
    EXPECT_TRUE(run.hung);
    EXPECT_EQ(run.exit_code, -1);
}

TEST(Programs, StandardOutputToFile) {
    TempDrive drive;
    // The backslash-n sequences reach printf unexpanded and printf turns them into newlines,
    // giving three lines of picture text.
    EXPECT_TRUE(run_to_file("printf", {"P1\\n1 1\\n1\\n"}, drive.host_path("one.pbm")));
    EXPECT_EQ(read_file(drive.host_path("one.pbm")), "P1\n1 1\n1\n");
    // false exits with 1, so no success is reported even though the file is written.
    EXPECT_FALSE(run_to_file("false", {}, drive.host_path("none")));
    EXPECT_FALSE(run("no-such-program-anywhere", {}));
}

}  // namespace
