// Helpers for tests of pictures: temporary folders standing for drive C, the format
// libraries of the build, and ImageMagick as the independent reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/pixel_types.h"

namespace glib::testing {

// A fresh folder that drive C stands for while it lives; removed afterwards.
class TempDrive {
  public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    // Host path and Windows-form path ("C:\name") of a file in the folder.
    std::string HostPath(const std::string& name) const;
    static std::string WindowsPath(const std::string& name) { return "C:\\" + name; }

  private:
    std::string folder_;
};

// The Windows-form path of a program or library built into SNAPDUEL_BIN.
std::string BuiltFile(const std::string& name);

// Runs ImageMagick's convert with the arguments; true when it exits with 0.
bool Convert(const std::vector<std::string>& arguments);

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
std::vector<std::uint8_t> ReadBytes(const std::string& hostPath);
bool WriteBytes(const std::string& hostPath, const std::vector<std::uint8_t>& bytes);

}  // namespace glib::testing
