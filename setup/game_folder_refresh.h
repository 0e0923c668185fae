// A user's game folder made from an installed package's folder on the first start, and
// brought up to date at the next start after the package has changed: setup's file list
// and its rule that keeps the player's own files, without the Start-menu group (the
// package brings its own menu entry).
#pragma once

#include <string>
#include <vector>

namespace setup {

// The file in the game folder that records which package files it was last filled from.
inline constexpr const char* kPackageRecordName = "package-files.txt";

// What the package folder holds now: one line for each file of the list, with its size
// and modification time, after a line naming the folder (Windows form). Files missing
// from the package have a line of their own, so they count too.
std::string package_record(const std::string& package_folder, const std::vector<std::string>& files);

struct RefreshResult {
    bool copied = false;               // files were copied (a first start, or a changed package)
    std::vector<std::string> failures; // "Setup Failure: ... could not be copied." for each file given up
    std::string problem;               // why the game folder could not be made (naming it); empty when it was
};

// Copies the package into the game folder when its record differs from the package's;
// records the package once every file arrived, so that a failed file is tried again at
// the next start.
RefreshResult refresh_game_folder(const std::string& package_folder, const std::vector<std::string>& files);

}  // namespace setup
