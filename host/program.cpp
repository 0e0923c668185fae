// The running program, its environment, and starting other programs.
#include "host/host.h"
#include "host/watched_programs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// The process's own environment, passed unchanged to each program started below.
extern char** environ;

namespace host {

// readlink neither ends the text with a null nor reports truncation, so a length that fills the
// buffer may be cut short: the buffer doubles (256, 512, ...) until the length is smaller than it.
// Empty when the link cannot be read.
std::string program_path() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Everything before the last slash: "/opt/x/game" gives "/opt/x", "/game" gives "/". Empty when
// the path has no slash, including when it could not be read.
std::string program_folder() {
    const std::string path = program_path();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An unset variable and one set to nothing both give an empty string, as does a null name.
std::string environment(const char* name) {
    if (name == nullptr) return {};
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

namespace {

// An XDG base folder: the variable's absolute path, else the fallback below the home folder.
std::string base_folder(const char* variable, const char* below_home) {
    const std::string value = environment(variable);
    if (!value.empty() && value.front() == '/') return value;
    // A relative or empty value is ignored; with HOME unset too, the data folder becomes
    // "/.local/share".
    return environment("HOME") + "/" + below_home;
}

}  // namespace

std::string windows_folder() { return base_folder("XDG_CONFIG_HOME", ".config") + "/tallowmere/windows"; }

std::string user_data_folder() { return base_folder("XDG_DATA_HOME", ".local/share"); }

int start_program(const std::string& program, const std::vector<std::string>& arguments,
                  std::string_view working_folder) {
    // -1 leaves the child's standard error as this process's own.
    return start_program_with_errors_into(-1, program, arguments, working_folder);
}

int start_program_with_errors_into(int error_capture, const std::string& program,
                                   const std::vector<std::string>& arguments, std::string_view working_folder) {
    if (program.empty()) return -1;
    // A relative program path names a file below our working directory, not the child's.
    std::string file = program;
    // A name without a slash is left for posix_spawnp to search along PATH. A relative path with
    // one is made absolute, because the change of folder below takes effect in the child before
    // its program is looked up.
    if (file.find('/') != std::string::npos && file.front() != '/') {
        const std::string working = map_path(".");
        if (working.empty()) return -1;
        file = working + "/" + file;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (error_capture >= 0 && posix_spawn_file_actions_adddup2(&actions, error_capture, STDERR_FILENO) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    std::string folder;
    // With no working folder given, the child starts in this process's working directory.
    if (!working_folder.empty()) {
        folder = map_path(working_folder);
        if (folder.empty() || posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
    }
    std::vector<char*> argv;
    // The child's argv[0] is the program as given, not the absolute file built above.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t process_id = -1;
    const int error = posix_spawnp(&process_id, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The process id on success; the spawn's error number is not kept, so each failure reads -1.
    return error == 0 ? static_cast<int>(process_id) : -1;
}

bool replace_program(const std::string& program, const std::vector<std::string>& arguments,
                     std::string_view working_folder) {
    // The path must be absolute, since the working directory changes before execv looks the file
    // up; an empty working folder fails, as it maps to nothing.
    if (program.empty() || program.front() != '/') return false;
    const std::string folder = map_path(working_folder);
    if (folder.empty() || chdir(folder.c_str()) != 0) return false;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // execv returns only on failure, and this process's working directory has then already
    // changed.
    return false;
}

// The exit code as the host keeps it (0 to 255, so exit(-1) reads 255); 128 plus the
// signal number for a process ended by a signal, as shells report it; -1 when the
// process cannot be waited for.
namespace {

int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A process killed by signal 9 reads 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

int wait_for_exit(int process_id) {
    if (process_id <= 0) return -1;
    int status = 0;
    // An interrupted wait is retried; any other error gives -1. A successful wait reaps the child,
    // so its id cannot be waited for again.
    while (waitpid(process_id, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exit_code_of(status);
}

bool has_exited(int process_id, int* exit_code) {
    int status = 0;
    pid_t ended = -1;
    if (process_id > 0) {
        do {
            ended = waitpid(process_id, &status, WNOHANG);
        } while (ended < 0 && errno == EINTR);
    }
    // 0 means still running. A non-positive id or a failed wait counts as ended with code -1, so
    // exit_code must point somewhere whenever the call can return true.
    if (ended == 0) return false;
    *exit_code = ended < 0 ? -1 : exit_code_of(status);
    return true;
}

}  // namespace host
