// What the fuzz targets of file readers share: a drive C of their own (the tree's
// temporary drive, made once and gone with the program, holding the game folder), and
// writing the input as a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support/files.h"
#include "test_support/temp_drive.h"

namespace fuzz_drive {

// The host path of the game folder C:\tallowmere\games\ on the target's own drive C.
inline const std::filesystem::path& GameFolder() {
    static const test_support::TempDrive drive("snapduel-fuzz");
    static const std::filesystem::path folder = [] {
        const std::filesystem::path games = drive.folder() / "tallowmere" / "games";
        std::filesystem::create_directories(games);
        return games;
    }();
    return folder;
}

// Writes size bytes as the file `name` of the game folder.
inline void WriteGameFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!test_support::write_file(GameFolder() / name, bytes)) std::abort();
}

}  // namespace fuzz_drive
