// The names of one folder, read once and kept up to date by the caller.
#include "host/host.h"

#include "host/ascii_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace host {
namespace {

std::string upper_name(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = ascii_upper(c);
    return upper;
}

bool entry_there(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

FolderNames::FolderNames(std::string host_folder) : folder_(std::move(host_folder)) {
    // An unreadable folder gives no names; names as written are still found.
    std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder_.c_str()), closedir);
    if (!directory) return;
    while (const dirent* entry = readdir(directory.get())) add(entry->d_name);
}

std::string FolderNames::find(std::string_view name) {
    const std::string written = folder_ + "/" + std::string(name);
    if (entry_there(written)) return written;
    const auto known = by_upper_name_.find(upper_name(name));
    if (known == by_upper_name_.end()) return {};
    std::vector<std::string>& stored = known->second;
    for (auto entry = stored.begin(); entry != stored.end();) {
        const std::string path = folder_ + "/" + *entry;
        if (entry_there(path)) return path;
        entry = stored.erase(entry);  // gone since it was noted
    }
    return {};
}

void FolderNames::add(std::string_view stored) {
    std::vector<std::string>& names = by_upper_name_[upper_name(stored)];
    for (const std::string& name : names) {
        if (name == stored) return;
    }
    names.emplace_back(stored);
}

}  // namespace host
