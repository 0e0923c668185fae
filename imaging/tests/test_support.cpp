// Test helpers: PPM files and ImageMagick's decoding.
#include "imaging/tests/test_support.h"

#include <cstdio>

namespace glib::testing {

// Writes a "P6" header with width, height and 255, each followed by a newline, and then the raw
// bytes, so a 2 by 3 picture gets 18 bytes after its header. The result is true only when every
// byte was written and the close succeeded.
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
    // The fgetc takes the one whitespace byte after 255, so that fread starts at the first sample.
    const bool header = std::fscanf(file, "P6 %d %d %d", &picture.width, &picture.height,
                                    &maximum) == 3 &&
                        maximum == 255 && std::fgetc(file) != EOF;
    // A failed header leaves rgb empty rather than sized from earlier contents.
    picture.rgb.resize(header ? static_cast<std::size_t>(picture.width) * picture.height * 3 : 0);
    const bool read =
        header && std::fread(picture.rgb.data(), 1, picture.rgb.size(), file) == picture.rgb.size();
    std::fclose(file);
    return read;
}

bool DecodeWithMagick(const std::string& hostPath, RgbPicture& picture) {
    // "-depth 8" gives a maximum of 255, which ReadPpm demands. The copy sits beside the source,
    // so a.png becomes a.png.magick.ppm.
    const std::string ppm = hostPath + ".magick.ppm";
    return Convert({hostPath, "-depth", "8", "ppm:" + ppm}) && ReadPpm(ppm, picture);
}

}  // namespace glib::testing
