/*
 * Finds the build's programs and starts child processes for tests. The capturing runs spawn the
 * program with standard output, and standard error either separate or joined to it, sent into
 * fresh temporary files. They poll the child against a time limit, then read and delete those
 * files. run goes through the host layer and reports only success. run_to_file spawns directly
 * into a named file and waits without a limit.
 */
#include "test_support/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/host.h"
#include "test_support/files.h"

extern char** environ;

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Owns the spawn file actions so they are destroyed on every return path of the callers.
struct SpawnActions {
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
    posix_spawn_file_actions_t actions;
};

// Builds the null-terminated argv that posix_spawnp expects, with the program name as argv[0]; the
// pointers point into the given strings, which must outlive the spawn.
std::vector<char*> argument_vector(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// A fresh empty file in the temporary folder for a captured stream.
std::string capture_file() {
    std::string pattern = (fs::temp_directory_path() / "snapduel-capture-XXXXXX").string();
    // mkstemp fills in the XXXXXX and creates the file, so the name is unique; the descriptor is
    // closed because the child reopens the path, and an empty string marks failure.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) return {};
    close(descriptor);
    return pattern;
}

}  // namespace

std::string built_folder() {
    const std::string folder = host::environment("SNAPDUEL_BIN");
    return folder.empty() ? host::program_folder() : folder;
}

std::string built_path(const std::string& name) { return built_folder() + "/" + name; }

std::string built_windows_path(const std::string& name) { return host::windows_form(built_path(name)); }

namespace {

ProgramRun run_captured(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& folder, int time_limit_ms, bool merged) {
    ProgramRun result;
    const std::string output_path = capture_file();
    const std::string errors_path = capture_file();
    if (output_path.empty() || errors_path.empty()) return result;
    SpawnActions spawn;
    // No O_CREAT is needed because capture_file already made the file.
    posix_spawn_file_actions_addopen(&spawn.actions, 1, output_path.c_str(), O_WRONLY | O_TRUNC, 0644);
    if (merged) {
        // Descriptor 2 then shares descriptor 1's open file and offset, so the two streams
        // interleave in the order written and the errors file stays empty.
        posix_spawn_file_actions_adddup2(&spawn.actions, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&spawn.actions, 2, errors_path.c_str(), O_WRONLY | O_TRUNC, 0644);
    }
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&spawn.actions, folder.c_str());
    std::vector<char*> argv = argument_vector(program, arguments);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // Checks every 10 ms without blocking, so the default 60000 ms limit allows about 6000
        // checks; after it the child is killed and reaped by a blocking waitpid so no zombie is
        // left.
        for (int waited_ms = 0; waitpid(child, &status, WNOHANG) == 0; waited_ms += 10) {
            if (waited_ms >= time_limit_ms) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                result.hung = true;
                break;
            }
            usleep(10000);
        }
        // A killed or signalled child gives -1; a failed spawn skips this and keeps the default
        // -1, while the capture files are still read and removed below.
        result.exit_code = !result.hung && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.output = read_file(output_path);
    result.errors = read_file(errors_path);
    std::error_code ignored;
    fs::remove(output_path, ignored);
    fs::remove(errors_path, ignored);
    return result;
}

}  // namespace

ProgramRun run_capturing(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, int time_limit_ms) {
    return run_captured(program, arguments, folder, time_limit_ms, false);
}

ProgramRun run_merged(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, int time_limit_ms) {
    return run_captured(program, arguments, folder, time_limit_ms, true);
}

bool run(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
    const int process = host::start_program(program, arguments, folder);
    // A non-positive process number from start_program counts as failure to start.
    return process > 0 && host::wait_for_exit(process) == 0;
}

bool run_to_file(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& output_path) {
    SpawnActions spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv = argument_vector(program, arguments);
    pid_t child = -1;
    int status = 0;
    return posix_spawnp(&child, program.c_str(), &spawn.actions, nullptr, argv.data(), environ) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run_imagemagick(const std::vector<std::string>& arguments, const std::string& folder) {
    return run("convert", arguments, folder);
}

}  // namespace test_support
