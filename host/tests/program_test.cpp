/*
 * Tests process services: the program's own path, environment lookup, the system version text, a
 * millisecond tick count, and starting, replacing and watching child programs. A helper child in
 * the build folder writes each argument it gets on its own line to child-output.txt in its working
 * folder, then exits with the argument count. That lets tests check both what arrived and where
 * the child ran. Working folders are given in Windows form and go through the drive mapping of
 * TempDriveTest.
 */
#include "host/host.h"
#include "host/watched_programs.h"
#include "test_support/temp_drive_test.h"

#include <chrono>
#include <thread>

namespace {

// Reads the build output folder from its variable, and canonical resolves links so the result
// compares equal to the resolved program folder. An unset variable gives an empty path, which the
// first test reports.
std::filesystem::path bin_folder() {
    const char* bin = std::getenv("SNAPDUEL_BIN");
    return bin ? std::filesystem::canonical(bin) : std::filesystem::path();
}

TEST(HostProgram, OwnPathAndFolder) {
    ASSERT_FALSE(bin_folder().empty()) << "SNAPDUEL_BIN is not set";
    EXPECT_EQ(host::program_folder(), bin_folder().string());
    EXPECT_EQ(host::program_path(), (bin_folder() / "host_tests").string());
}

TEST(HostProgram, EnvironmentAndSystem) {
    setenv("HOST_TEST_VALUE", "a value", 1);
    EXPECT_EQ(host::environment("HOST_TEST_VALUE"), "a value");
    unsetenv("HOST_TEST_VALUE");
    // An unset variable reads as an empty string.
    EXPECT_EQ(host::environment("HOST_TEST_VALUE"), "");
    EXPECT_TRUE(host::system_version_text().starts_with("Linux ")) << host::system_version_text();
}

TEST(HostProgram, TicksCountMilliseconds) {
    const std::uint64_t start = host::tick_count_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::uint64_t elapsed = host::tick_count_ms() - start;
    EXPECT_GE(elapsed, 50u);
    // The ten-second upper bound rules out a count in a finer unit: 50 ms counted in microseconds
    // would be 50000.
    EXPECT_LT(elapsed, 10000u);
}

class HostStartProgram : public TempDriveTest {
protected:
    std::string child() const { return (bin_folder() / "host_test_child").string(); }
};

// Arguments reach the child exactly as given: a shell would split, unquote or expand them.
TEST_F(HostStartProgram, PassesArgumentsWithoutShellInWorkingFolder) {
    std::filesystem::create_directories(drive_ / "Work");
    const std::vector<std::string> arguments = {
        "s=c:\\tallowmere\\games\\tobeconverted\\*.*", "two words", "\"quoted\"", "it's",
        "$HOME", "a;b|c>d", "`id`", ""};
    const int process = host::start_program(child(), arguments, "c:\\WORK");
    ASSERT_GT(process, 0);
    // The child exits with the number of arguments it got, here eight, so the empty last argument
    // must arrive as well.
    EXPECT_EQ(host::wait_for_exit(process), static_cast<int>(arguments.size()));

    std::string expected;
    for (const std::string& argument : arguments) expected += argument + "\n";
    EXPECT_EQ(read_file(drive_ / "Work/child-output.txt"), expected);
}

TEST_F(HostStartProgram, RelativeProgramPathIsOursNotTheChilds) {
    std::filesystem::create_directories(drive_ / "Work");
    // The working directory holds the child while its working folder is elsewhere, so
    // "./host_test_child" has to be resolved against our directory, not the child's.
    std::filesystem::current_path(bin_folder());
    const int process = host::start_program("./host_test_child", {"x"}, "c:\\work");
    ASSERT_GT(process, 0);
    EXPECT_EQ(host::wait_for_exit(process), 1);
    EXPECT_EQ(read_file(drive_ / "Work/child-output.txt"), "x\n");
}

TEST_F(HostStartProgram, FindsProgramOnPathAndReportsFailures) {
    // A bare name is looked up on PATH.
    const int process = host::start_program("true", {});
    ASSERT_GT(process, 0);
    EXPECT_EQ(host::wait_for_exit(process), 0);

    EXPECT_EQ(host::start_program(child(), {}, "c:\\missing"), -1);
    EXPECT_EQ(host::start_program(child(), {}, "x:\\"), -1);
    EXPECT_EQ(host::start_program(on_drive("no-such-program"), {}), -1);
    EXPECT_EQ(host::start_program("", {}), -1);
    // -1 is what a failed start returns, and waiting on it returns -1 again.
    EXPECT_EQ(host::wait_for_exit(-1), -1);
}

// The program takes the process's place: its exit code is the process's, its working
// folder the one given; a program that cannot be run leaves the caller running.
TEST_F(HostStartProgram, ReplacesTheRunningProgram) {
    std::filesystem::create_directories(drive_ / "Work");
    // EXPECT_EXIT runs the call in a separate death-test process, so replacing that process leaves
    // the test running. Two arguments give exit code 2.
    EXPECT_EXIT(host::replace_program(child(), {"one", "two words"}, "c:\\WORK"), ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(read_file(drive_ / "Work/child-output.txt"), "one\ntwo words\n");

    EXPECT_FALSE(host::replace_program(on_drive("no-such-program"), {}, "c:\\work"));
    EXPECT_FALSE(host::replace_program(child(), {}, "c:\\missing"));
    EXPECT_FALSE(host::replace_program("host_test_child", {}, "c:\\work"));
}

// A program watched without waiting: its end and exit code once it has ended, and what it
// and the programs it starts wrote to their error stream, in the capture.
TEST_F(HostStartProgram, WatchedProgramEndsWithItsErrorsCaptured) {
    const int capture = host::create_error_capture();
    ASSERT_GE(capture, 0);
    // The shell gets the path of "go" as $0 and loops until that file exists, so it is still
    // running at the first check. Both its own error output and its child's go into the capture.
    const int process = host::start_program_with_errors_into(
        capture, "sh",
        {"-c", "echo first >&2; sh -c 'echo from its child >&2'; while [ ! -e \"$0\" ]; do sleep 0.05; done; exit 3",
         on_drive("go")});
    ASSERT_GT(process, 0);
    int exit_code = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(host::has_exited(process, &exit_code));  // it waits for the file "go"
    write_file("go", "now\n");
    // Polls every 10 ms for up to ten seconds.
    for (int waited = 0; waited < 10000 && !host::has_exited(process, &exit_code); waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(exit_code, 3);
    EXPECT_EQ(host::read_error_capture(capture, 0, host::error_capture_length(capture)),
              "first\nfrom its child\n");
    host::close_error_capture(capture);

    EXPECT_TRUE(host::has_exited(process, &exit_code));  // gone: nothing left to wait for
    EXPECT_EQ(exit_code, -1);
    EXPECT_TRUE(host::has_exited(-1, &exit_code));
}

}  // namespace
