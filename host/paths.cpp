// Windows-form paths to host paths and back.
#include "host/host.h"

#include "host/ascii_case.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace host {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string current_folder() {
    std::string buffer(256, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool entry_exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` but for ASCII case; empty when none.
std::string find_name_ignoring_case(const std::string& folder, std::string_view name) {
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.c_str()), closedir);
    if (!directory) return {};
    while (const dirent* entry = readdir(directory.get())) {
        if (equal_ignoring_ascii_case(entry->d_name, name)) return entry->d_name;
    }
    return {};
}

// A host path built one component at a time. ".." removes the last added component
// and stops at the root, as Windows does at a drive's root.
class HostPathBuilder {
public:
    explicit HostPathBuilder(std::string root) : path_(std::move(root)) {
        while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    }

    // Adds a component without looking it up (the working directory's own components).
    void add_as_is(std::string_view component) {
        component_starts_.push_back(path_.size());
        if (path_.empty() || path_.back() != '/') path_ += '/';
        path_ += component;
    }

    // Adds a component, matching an existing entry's case when the written name is absent.
    void add(std::string_view component) {
        if (component == ".") return;
        if (component == "..") {
            if (!component_starts_.empty()) {
                path_.resize(component_starts_.back());
                component_starts_.pop_back();
            }
            return;
        }
        const std::string folder = path_;
        add_as_is(component);
        if (entry_exists(path_)) return;
        const std::string stored = find_name_ignoring_case(folder, component);
        if (stored.empty()) return;
        path_.resize(component_starts_.back());
        component_starts_.pop_back();
        add_as_is(stored);
    }

    // Adds the components of a Windows-form path as written, in one look-up: true when
    // the whole path exists so (each level then exists as written too), false with
    // nothing added when it does not or when it holds "." or "..".
    bool add_existing_as_written(std::string_view path) {
        std::string joined = path_;
        std::vector<std::size_t> starts = component_starts_;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = start;
            while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
            const std::string_view component = path.substr(start, end - start);
            if (component == "." || component == "..") return false;
            if (!component.empty()) {
                starts.push_back(joined.size());
                if (joined.empty() || joined.back() != '/') joined += '/';
                joined += component;
            }
            start = end + 1;
        }
        if (!entry_exists(joined)) return false;
        path_ = std::move(joined);
        component_starts_ = std::move(starts);
        return true;
    }

    // Adds the components of a Windows-form path, or of a host path (split at "/" only,
    // taken as they stand).
    void add_all(std::string_view path, bool is_host_path) {
        if (!is_host_path && add_existing_as_written(path)) return;
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = start;
            while (end < path.size() && path[end] != '/' && (is_host_path || path[end] != '\\')) ++end;
            const std::string_view component = path.substr(start, end - start);
            if (!component.empty()) {
                if (is_host_path) {
                    add_as_is(component);
                } else {
                    add(component);
                }
            }
            start = end + 1;
        }
    }

    std::string take() { return std::move(path_); }

private:
    std::string path_;
    std::vector<std::size_t> component_starts_;
};

// Drive C without its variable: the home folder when it already holds the game folder
// (found in any case), so that an earlier install keeps its games; else a folder of the
// package's own in the user's data folder. Empty when neither can be told.
std::string default_drive_c() {
    const std::string home = environment("HOME");
    if (!home.empty()) {
        HostPathBuilder game_folder(home);
        game_folder.add_all("tallowmere\\games", false);
        struct stat info;
        if (stat(game_folder.take().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return home;
    }
    const std::string data_home = environment("XDG_DATA_HOME");
    if (home.empty() && (data_home.empty() || data_home.front() != '/')) return {};
    return user_data_folder() + "/snapduel/drive_c";
}

// The host folder standing for a drive letter; empty when the drive has none.
std::string drive_folder(char letter) {
    const char upper = static_cast<char>(ascii_lower(letter) - 'a' + 'A');
    const std::string variable = std::string("TALLOWMERE_DRIVE_") + upper;
    std::string folder = environment(variable.c_str());
    if (folder.empty() && upper == 'C') folder = default_drive_c();
    return folder;
}

}  // namespace

std::string map_path(std::string_view windows_path) {
    if (windows_path.empty()) return {};
    if (windows_path.size() >= 2 && windows_path[1] == ':' && is_ascii_letter(windows_path[0])) {
        // "x:" alone, "x:name" and "x:\name" all start at the drive's folder.
        std::string root = drive_folder(windows_path[0]);
        if (root.empty()) return {};
        HostPathBuilder builder(std::move(root));
        builder.add_all(windows_path.substr(2), false);
        return builder.take();
    }
    HostPathBuilder builder("/");
    if (!is_separator(windows_path.front())) {
        // Relative: below the working directory, whose parents ".." may reach.
        const std::string working = current_folder();
        if (working.empty()) return {};
        builder.add_all(working, true);
    }
    builder.add_all(windows_path, false);
    return builder.take();
}

std::string windows_form(std::string_view host_path) {
    std::string result(host_path);
    for (char& c : result) {
        if (c == '/') c = '\\';
    }
    return result;
}

}  // namespace host
