// Test helpers: temporary drive folders, built files and ImageMagick.
#include "imaging/tests/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/host.h"

namespace glib::testing {

TempDrive::TempDrive() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "snapduel-imaging-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    setenv("TALLOWMERE_DRIVE_C", folder_.c_str(), 1);
}

TempDrive::~TempDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TempDrive::HostPath(const std::string& name) const { return folder_ + "/" + name; }

std::string BuiltFile(const std::string& name) {
    return host::windows_form(host::environment("SNAPDUEL_BIN") + "/" + name);
}

bool Convert(const std::vector<std::string>& arguments) {
    const int process = host::start_program("convert", arguments);
    return process >= 0 && host::wait_for_exit(process) == 0;
}

bool WritePpm(const std::string& hostPath, const RgbPicture& picture) {
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    const bool written =
        std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    return std::fclose(file) == 0 && written;
}

bool ReadPpm(const std::string& hostPath, RgbPicture& picture) {
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr) return false;
    int maximum = 0;
    const bool header = std::fscanf(file, "P6 %d %d %d", &picture.width, &picture.height,
                                    &maximum) == 3 &&
                        maximum == 255 && std::fgetc(file) != EOF;
    picture.rgb.resize(header ? static_cast<std::size_t>(picture.width) * picture.height * 3 : 0);
    const bool read =
        header && std::fread(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    std::fclose(file);
    return read;
}

bool DecodeWithMagick(const std::string& hostPath, RgbPicture& picture) {
    const std::string ppm = hostPath + ".magick.ppm";
    return Convert({hostPath, "-depth", "8", "ppm:" + ppm}) && ReadPpm(ppm, picture);
}

std::vector<std::uint8_t> ReadBytes(const std::string& hostPath) {
    std::vector<std::uint8_t> bytes;
    if (std::FILE* file = std::fopen(hostPath.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

bool WriteBytes(const std::string& hostPath, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace glib::testing
