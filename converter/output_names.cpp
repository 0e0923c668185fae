/*
 * Chooses and claims result names, caching each folder's names. folder_names maps an output path's
 * folder to one host::FolderNames. It caches by the folder as written and by its host path, so
 * different spellings of one folder share one set. existing and taken look names up there, and
 * free_name numbers past the taken ones. give_name moves the temporary file into place and records
 * the name it took.
 */
#include "converter/output_names.h"

#include "converter/destinations.h"
#include "converter/text_and_files.h"

namespace {

std::size_t name_start(std::string_view path) {
    // For example, "c:\out\a.bmp" gives 7, the index just past the last separator; a bare name
    // gives 0.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

}  // namespace

host::FolderNames* OutputNames::folder_names(std::string_view path) {
    std::string folder(path.substr(0, name_start(path)));
    // Drops the trailing separator, so "c:\out\a.bmp" leaves "c:\out".
    if (!folder.empty()) folder.pop_back();
    // A bare name lies in the working directory; "\name" in the root.
    if (folder.empty()) folder = name_start(path) == 0 ? host::working_directory() : "\\";
    // A folder that maps to no host path is cached too, as null, so the host mapping is asked once
    // per spelling.
    const auto known = by_written_folder_.find(folder);
    if (known != by_written_folder_.end()) return known->second;
    std::string host_folder = host::map_path(folder);
    host::FolderNames* names = nullptr;
    if (!host_folder.empty()) {
        // try_emplace builds a FolderNames only when the host folder has none yet. std::map nodes
        // keep their addresses, so the stored pointer stays valid as more folders are added.
        const auto made = by_host_folder_.try_emplace(host_folder, host_folder).first;
        names = &made->second;
    }
    by_written_folder_.emplace(std::move(folder), names);
    return names;
}

std::string OutputNames::existing(std::string_view path) {
    host::FolderNames* names = folder_names(path);
    return names == nullptr ? std::string() : names->find(path.substr(name_start(path)));
}

bool OutputNames::taken(std::string_view path) {
    const std::string entry = existing(path);
    // The entry must still exist on disk, so a link whose target is gone does not count as taken.
    return !entry.empty() && host::file_exists(host::windows_form(entry));
}

gen::string OutputNames::free_name(std::string_view path, std::string_view ext) {
    if (!taken(path)) return to_gen_string(path);
    const std::string base(strip_extension(path));
    // For example, with "c:\out\a.bmp" taken it tries "c:\out\a(1).bmp", then "a(2).bmp", and so
    // on. The loop ends only at a free name.
    for (unsigned long n = 1;; ++n) {
        const std::string candidate = base + "(" + std::to_string(n) + ")" + std::string(ext);
        if (!taken(candidate)) return to_gen_string(candidate);
    }
}

std::string OutputNames::give_name(std::string_view temporary, gen::string& path, std::string_view ext, bool replace,
                                   std::string& reason) {
    for (;;) {
        const std::string there = existing(path.view());
        if (!replace && !there.empty() && host::file_exists(host::windows_form(there))) {
            path = free_name(path.view(), ext);  // made by someone else since it was found free
            continue;
        }
        host::FolderNames* names = folder_names(path.view());
        const std::string name(path.view().substr(name_start(path.view())));
        // An existing entry is replaced at its own host path, with whatever case it has. Otherwise
        // the file goes into the folder's host path under the written name.
        std::string target = there;
        if (target.empty() && names != nullptr) target = names->host_folder() + "/" + name;
        // Without -ov only a link whose target is gone stands at a free name; it is replaced.
        if (host::move_to_host_path(temporary, target, replace || !there.empty(), &reason)) {
            // Only the last component is recorded, so later lookups see the new name without
            // rereading the folder.
            names->add(std::string_view(target).substr(target.rfind('/') + 1));
            return target;
        }
        // Retries only when nothing stood at the name before the move but something does now. The
        // loop then finds a fresh free name.
        if (replace || !there.empty() || existing(path.view()).empty()) return {};
    }
}
