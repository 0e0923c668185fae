// What the fuzz targets of file readers share: a drive C of their own (a temporary
// folder made once, named by TALLOWMERE_DRIVE_C, holding the game folder), and writing
// the input as a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace fuzz_drive {

inline std::filesystem::path& DriveC() {
    static std::filesystem::path drive;
    return drive;
}

inline void RemoveDriveC() {
    std::error_code ignored;
    std::filesystem::remove_all(DriveC(), ignored);
}

// The host path of the game folder C:\tallowmere\games\ on the target's own drive C,
// which goes when the program ends.
inline const std::filesystem::path& GameFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "snapduel-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        DriveC() = pattern;
        std::atexit(RemoveDriveC);
        setenv("TALLOWMERE_DRIVE_C", pattern.c_str(), 1);
        const std::filesystem::path games = std::filesystem::path(pattern) / "tallowmere" / "games";
        std::filesystem::create_directories(games);
        return games;
    }();
    return folder;
}

// Writes size bytes as the file `name` of the game folder.
inline void WriteGameFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen((GameFolder() / name).c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace fuzz_drive
