// Helpers for tests of pictures: PPM files and ImageMagick as the independent reader,
// over the tree's test support.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pixels/pixel_types.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/temp_drive.h"

namespace glib::testing {

// The tree's temporary drive C, with the names the picture tests use for its paths.
class TempDrive : public test_support::TempDrive {
  public:
    TempDrive() : test_support::TempDrive("snapduel-imaging") {}
    std::string HostPath(const std::string& name) const { return host_path(name); }
    static std::string WindowsPath(const std::string& name) { return windows_path(name); }
};

// The Windows-form path of a program or library of the build.
inline std::string BuiltFile(const std::string& name) { return test_support::built_windows_path(name); }

// Runs ImageMagick's convert with the arguments; true when it exits with 0.
inline bool Convert(const std::vector<std::string>& arguments) { return test_support::run_imagemagick(arguments); }

// A picture as 8-bit R, G, B triples, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    RGB32 At(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return RGB32{p[2], p[1], p[0], 255};
    }
};

// Writes and reads binary PPM files (maximum value 255).
bool WritePpm(const std::string& hostPath, const RgbPicture& picture);
bool ReadPpm(const std::string& hostPath, RgbPicture& picture);

// ImageMagick's reading of a picture file, as 8-bit RGB.
bool DecodeWithMagick(const std::string& hostPath, RgbPicture& picture);

// Bytes of a file, and writing bytes to a file.
inline std::vector<std::uint8_t> ReadBytes(const std::string& hostPath) { return test_support::read_bytes(hostPath); }
inline bool WriteBytes(const std::string& hostPath, const std::vector<std::uint8_t>& bytes) {
    return test_support::write_bytes(hostPath, bytes);
}

}  // namespace glib::testing
