// The names results take in their folders. Each folder's entries are read once, when a
// result first goes there, and the names the run gives are noted, so that finding a free
// name costs as much in a folder of 20,000 files as in an empty one. Names are matched as
// the host matches a path's names: as written, else without regard to ASCII case.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/gen_string.h"
#include "host/host.h"

class OutputNames {
  public:
    // The host path of the entry an output path (Windows form) names now, a link whose
    // target is gone included; empty when there is none.
    std::string existing(std::string_view path);
    // Whether a file or a folder stands at the output path (through a link too).
    bool taken(std::string_view path);
    // The path itself when free, else the first free "<path without extension>(n)<ext>".
    gen::string free_name(std::string_view path, std::string_view ext);
    // Gives the temporary file the output path's name and returns the result's host path.
    // With `replace` whatever stands there is replaced; without it a name taken since it
    // was found free is passed over for the next free one, and `path` becomes that name.
    // Empty on failure, with the system's reason.
    std::string give_name(std::string_view temporary, gen::string& path, std::string_view ext, bool replace,
                          std::string& reason);

  private:
    // The names of the folder of an output path; null when it maps to no host folder.
    host::FolderNames* folder_names(std::string_view path);

    std::unordered_map<std::string, host::FolderNames*> by_written_folder_;
    std::map<std::string, host::FolderNames> by_host_folder_;  // one per folder, however written
};
