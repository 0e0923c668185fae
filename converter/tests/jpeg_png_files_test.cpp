// Photographs that came out wrong through picmill: portraits whose EXIF orientation turns
// them upright, and JPEG and PNG files cut short. Every written BMP is held against
// ImageMagick's decoding of its source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "converter/tests/converter_program.h"
#include "imaging/tests/test_support.h"

namespace {

using namespace converter_test;
using glib::testing::RgbPicture;

// A camera's APP1 segment: big-endian EXIF whose first directory holds the orientation.
std::vector<std::uint8_t> exif_segment(int orientation) {
    std::vector<std::uint8_t> segment{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0,
                                      'M', 'M', 0, 42, 0, 0, 0, 8,  // directory at 8
                                      0, 1,                          // one entry
                                      0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, std::uint8_t(orientation), 0, 0,
                                      0, 0, 0, 0};                   // no next directory
    return segment;
}

struct Case {
    const char* name;                    // the source file
    std::vector<std::string> arguments;  // ImageMagick's, writing it from a photograph
    int orientation;                     // of an EXIF segment behind the start marker; 0: none
    double keep;                         // share of the file kept
    const char* errors;                  // picmill's standard error
};

class JpegPngFiles : public ConverterProgram {
protected:
    // The case's source file in in\ and the whole file it was cut from in whole\.
    void write_source(const Case& c) {
        fs::create_directories(drive_ / "in");
        fs::create_directories(drive_ / "whole");
        std::vector<std::string> arguments{"-size", "300x200", "-seed", "7", "plasma:fractal", "-blur", "0x1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const std::string extension = std::string(c.name).substr(std::string(c.name).rfind('.') + 1);
        arguments.push_back(extension + ":" + on_drive(std::string("whole/") + c.name));
        ASSERT_TRUE(glib::testing::Convert(arguments));
        std::vector<std::uint8_t> bytes = bytes_of(std::string("whole/") + c.name);
        if (c.orientation != 0) {
            const std::vector<std::uint8_t> segment = exif_segment(c.orientation);
            bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
            write_bytes(std::string("whole/") + c.name, bytes);
        }
        bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * c.keep));
        write_bytes(std::string("in/") + c.name, bytes);
    }

    // ImageMagick's decoding of a file of the drive, turned upright by its orientation.
    RgbPicture magick(const std::string& relative) const {
        RgbPicture picture;
        const std::string ppm = on_drive(relative + ".ppm");
        EXPECT_TRUE(glib::testing::Convert({"-quiet", on_drive(relative), "-auto-orient", "-depth", "8", ppm}));
        EXPECT_TRUE(glib::testing::ReadPpm(ppm, picture));
        return picture;
    }
};

TEST_F(JpegPngFiles, PicmillWritesPortraitsUprightAndCutFilesAsViewersShowThem) {
    const char* jpegCut = "qjpg: the data ends early, what is missing stays grey\n";
    const Case cases[] = {
        {"portrait.jpg", {"-quality", "90"}, 6, 1.0, ""},
        {"turned-left.jpg", {"-quality", "90"}, 8, 1.0, ""},
        {"upside-down.jpg", {"-quality", "90"}, 3, 1.0, ""},
        {"mirrored.jpg", {"-colorspace", "Gray"}, 2, 1.0, ""},
        {"transposed.jpg", {"-interlace", "Plane"}, 5, 1.0, ""},
        {"cut-baseline.jpg", {"-quality", "90"}, 0, 0.5, jpegCut},
        {"cut-progressive.jpg", {"-interlace", "Plane"}, 0, 0.5, jpegCut},
        {"cut-portrait.jpg", {"-quality", "90"}, 6, 0.6, jpegCut},
        {"cut.png", {"-depth", "8"}, 0, 0.5, "qpng: the data ends early, what is missing stays empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_source(c);
        const RunResult run = picmill({std::string("s=c:\\in\\") + c.name, "d=c:\\out"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.errors, c.errors);
        const std::string name(c.name);
        const std::string written = "out/" + name.substr(0, name.rfind('.')) + ".bmp";
        ASSERT_TRUE(exists(written));
        const RgbPicture ours = magick(written);
        const bool png = name.ends_with(".png");
        // ImageMagick reads a JPEG cut short as viewers show it; a PNG cut short it refuses,
        // so its rows are held against the whole file's.
        const RgbPicture theirs = magick((png ? "whole/" : "in/") + name);
        ASSERT_EQ(ours.width, theirs.width);
        ASSERT_EQ(ours.height, theirs.height);
        EXPECT_EQ(ours.width, c.orientation >= 5 ? 200 : 300);
        if (!png) {
            EXPECT_TRUE(ours.rgb == theirs.rgb);
            continue;
        }
        const std::size_t row = static_cast<std::size_t>(ours.width) * 3;
        int arrived = 0;
        while (arrived < ours.height &&
               std::equal(ours.rgb.begin() + arrived * row, ours.rgb.begin() + (arrived + 1) * row,
                          theirs.rgb.begin() + arrived * row))
            ++arrived;
        EXPECT_GE(arrived, 60);
        EXPECT_LT(arrived, ours.height);
        EXPECT_TRUE(std::all_of(ours.rgb.begin() + arrived * row, ours.rgb.end(),
                                [](std::uint8_t byte) { return byte == 0; }));
    }
}

}  // namespace
