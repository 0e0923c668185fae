// Shared objects: the format libraries.
#include "host/host.h"
#include "host/library_refusal.h"

#include "host/ascii_case.h"

#include <dlfcn.h>

#include <mutex>

namespace host {
namespace {

thread_local std::string library_error;
thread_local bool library_refused = false;

// One library opened or closed at a time. The loader keeps its own lock around both,
// which the thread checker cannot see; this one it sees, and it costs nothing more.
std::mutex& loader_guard() {
    static std::mutex guard;
    return guard;
}

void remember_library_error(const char* fallback) {
    const char* text = dlerror();
    library_error = text != nullptr ? text : fallback;
}

bool has_library_suffix(std::string_view name) {
    return name.size() > 3 && equal_ignoring_ascii_case(name.substr(name.size() - 3), ".so");
}

bool has_folder_part(std::string_view name) {
    return name.find_first_of("\\/") != std::string_view::npos;
}

// `located`: the file is known to be there, so a failure is the loader's refusal.
void* open_library(const std::string& path, bool located) {
    const std::lock_guard lock(loader_guard());
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        remember_library_error("cannot load library");
        library_refused = located;
    }
    return library;
}

}  // namespace

void* load_library(std::string_view name) {
    library_refused = false;
    if (name.empty()) {
        library_error = "empty library name";
        return nullptr;
    }
    std::string file_name(name);
    if (!has_library_suffix(file_name)) file_name += ".so";
    if (has_folder_part(name)) {
        const std::string mapped = map_path(file_name);
        if (mapped.empty()) {
            library_error = "no folder for " + file_name;
            return nullptr;
        }
        return open_library(mapped, file_exists(windows_form(mapped)));
    }
    // A library in the program's own folder wins, even when it then fails to load.
    const std::string own = map_path(windows_form(program_folder()) + "\\" + file_name);
    if (!own.empty() && file_exists(windows_form(own))) return open_library(own, true);
    return open_library(file_name, false);
}

void* library_symbol(void* library, const char* symbol) {
    if (library == nullptr || symbol == nullptr) {
        library_error = "no library or symbol";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(library, symbol);
    if (address == nullptr) remember_library_error("symbol not found");
    return address;
}

void free_library(void* library) {
    if (library == nullptr) return;
    const std::lock_guard lock(loader_guard());
    dlclose(library);
}

std::string last_library_error() { return library_error; }

bool last_library_refused() { return library_refused; }

}  // namespace host
