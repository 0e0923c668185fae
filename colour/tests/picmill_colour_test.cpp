// The real picmill reducing colours: a true-colour photo written at 8, 4 and 1 bits
// with and without error diffusion and with a chosen number of colours, and a palette
// GIF resized smoothly and written at its own 8 bits. ImageMagick reads the results.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "converter/tests/converter_program.h"
#include "imaging/tests/test_support.h"

namespace {

using converter_test::ConverterProgram;
using glib::testing::RgbPicture;

// A photo-like picture: two smooth colour gradients under a soft light with a fine,
// irregular texture, so that it holds thousands of colours.
RgbPicture Photo(int width, int height) {
    RgbPicture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The product sin * cos lies in -1..1, so the light runs from 0.2 to 1.0.
            const double light = 0.6 + 0.4 * std::sin(x * 0.05) * std::cos(y * 0.07);
            // A value in -11..11 that shifts irregularly from pixel to pixel.
            const int texture = static_cast<int>((x * 7919 + y * 104729) % 23) - 11;
            auto channel = [&](double value) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value * light) + texture, 0, 255));
            };
            // Three bytes per pixel, in red, green, blue order.
            picture.rgb.push_back(channel(40.0 + 200.0 * x / width));
            picture.rgb.push_back(channel(60.0 + 150.0 * y / height));
            picture.rgb.push_back(channel(220.0 - 180.0 * (x + y) / (width + height)));
        }
    }
    return picture;
}

class PicmillColour : public ConverterProgram {
protected:
    std::string host_path(const std::string& relative) const { return (drive_ / relative).string(); }

    // Written by ImageMagick with the options, the format prefix before the path.
    void write_picture(const RgbPicture& picture, const std::string& relative,
                       const std::vector<std::string>& options, const std::string& format) const {
        // The picture goes to source.ppm first, then through ImageMagick. The prefix such as
        // "bmp3:" picks the output format; later calls overwrite source.ppm.
        std::filesystem::create_directories((drive_ / relative).parent_path());
        ASSERT_TRUE(glib::testing::WritePpm(host_path("source.ppm"), picture));
        std::vector<std::string> arguments{host_path("source.ppm")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(format + host_path(relative));
        ASSERT_TRUE(glib::testing::Convert(arguments));
    }

    // The distinct colours of a written file as ImageMagick reads it.
    static std::set<std::uint32_t> colours_of(const RgbPicture& picture) {
        std::set<std::uint32_t> colours;
        // The bound skips a partial trailing pixel. Each colour is packed as red << 16 | green <<
        // 8 | blue.
        for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
            colours.insert(static_cast<std::uint32_t>(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]));
        return colours;
    }

    // Mean difference per colour byte between two pictures of one size.
    static double mean_error(const RgbPicture& a, const RgbPicture& b) {
        double sum = 0;
        // The bytes are promoted to int before subtracting, so negative differences survive abs.
        // The loop uses a's size, so both pictures must be equal in size.
        for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
        return sum / static_cast<double>(a.rgb.size());
    }
};

TEST_F(PicmillColour, ATrueColourPhotoIsWrittenAtEightFourAndOneBits) {
    const RgbPicture photo = Photo(160, 120);
    // The TrueColor type with bmp3 yields a 24-bit BMP, which the next line checks.
    write_picture(photo, "in/photo.bmp", {"-type", "TrueColor"}, "bmp3:");
    ASSERT_EQ(bits_of("in/photo.bmp"), 24);
    struct Case {
        std::vector<std::string> options;
        int bits;
        std::size_t most_colours;
        double most_error;  // mean per colour byte
    };
    // Each case gives a ceiling on distinct colours and on the mean error per byte.
    const Case cases[] = {
        {{"-cd8"}, 8, 256, 6.0},
        {{"-cd8", "-dither"}, 8, 256, 7.0},
        {{"-cd8", "-quantize16"}, 8, 16, 16.0},
        {{"-cd4"}, 4, 16, 16.0},
        {{"-cd4", "-dither"}, 4, 16, 20.0},
        {{"-cd1"}, 1, 2, 40.0},
        {{"-cd1", "-dither"}, 1, 2, 40.0},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& option : c.options) name += option + " ";
        SCOPED_TRACE(name);
        std::vector<std::string> arguments{"s=c:\\in\\photo.bmp", "d=c:\\out", "-ov", "-nodlg"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const converter_test::RunResult run = picmill(arguments);
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
        // A zero exit code alone is not enough; the output must not report a failure.
        EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
        EXPECT_EQ(bits_of("out/photo.bmp"), c.bits);
        RgbPicture written;
        ASSERT_TRUE(glib::testing::DecodeWithMagick(host_path("out/photo.bmp"), written));
        ASSERT_EQ(written.width, 160);
        const std::size_t colours = colours_of(written).size();
        const double error = mean_error(written, photo);
        std::cout << name << ": " << colours << " colours, mean error " << error << " per byte\n";
        EXPECT_LE(colours, c.most_colours);
        // More than one colour rules out a blank or single-colour result.
        EXPECT_GT(colours, 1u);
        EXPECT_LT(error, c.most_error);
    }
}

TEST_F(PicmillColour, APaletteGifResizedSmoothlyKeepsItsEightBits) {
    // The GIF is limited to 64 colours, so a result with more colours shows that the resize
    // blended them.
    write_picture(Photo(90, 70), "in/palette.gif", {"-colors", "64"}, "gif:");
    const converter_test::RunResult run =
        picmill({"s=c:\\in\\palette.gif", "d=c:\\out", "-ov", "-nodlg", "-w45", "-h35", "-sm1"});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
    ASSERT_EQ(bits_of("out/palette.bmp"), 8);
    RgbPicture written;
    ASSERT_TRUE(glib::testing::DecodeWithMagick(host_path("out/palette.bmp"), written));
    EXPECT_EQ(written.width, 45);
    EXPECT_EQ(written.height, 35);
    // The smooth resize blends neighbours, so more colours than the GIF's own appear.
    EXPECT_GT(colours_of(written).size(), 64u);
}

TEST_F(PicmillColour, APaletteFileGivesFilesOfOnlyItsColours) {
    // The web palette: six levels of each colour, 216 entries, then black.
    std::vector<std::uint8_t> act;
    std::set<std::uint32_t> web;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                // Levels 0, 51, ..., 255. 216 colours fill 648 bytes; the padding to 768 adds only
                // black, which is already in the set.
                act.insert(act.end(), {static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                                       static_cast<std::uint8_t>(b * 51)});
                // Packed the same way as colours_of, so the two sets compare directly.
                web.insert(static_cast<std::uint32_t>(r * 51 << 16 | g * 51 << 8 | b * 51));
            }
    act.resize(768, 0);
    write_bytes("pal/web.act", act);
    const RgbPicture photo = Photo(120, 90);
    write_picture(photo, "in/photo.bmp", {"-type", "TrueColor"}, "bmp3:");
    for (const std::string mode : {"1", "2"}) {
        SCOPED_TRACE("mode " + mode);
        const converter_test::RunResult run = picmill(
            {"s=c:\\in\\photo.bmp", "d=c:\\out", "-ov", "-nodlg", "-cd8", "-palfile" + mode + "=c:\\pal\\web.act"});
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
        EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
        EXPECT_EQ(bits_of("out/photo.bmp"), 8);
        RgbPicture written;
        ASSERT_TRUE(glib::testing::DecodeWithMagick(host_path("out/photo.bmp"), written));
        const std::set<std::uint32_t> colours = colours_of(written);
        // std::includes needs sorted ranges, which std::set gives. Every written colour must be a
        // web-palette colour.
        EXPECT_TRUE(std::includes(web.begin(), web.end(), colours.begin(), colours.end()));
        EXPECT_GT(colours.size(), 8u);
        std::cout << "-palfile" << mode << ": " << colours.size() << " colours, mean error "
                  << mean_error(written, photo) << " per byte\n";
    }
    // A palette file that cannot be read fails the step; the picture is still written.
    const converter_test::RunResult run =
        picmill({"s=c:\\in\\photo.bmp", "d=c:\\out", "-ov", "-nodlg", "-cd8", "-palfile1=c:\\pal\\none.act"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(bits_of("out/photo.bmp"), 8);
}

TEST_F(PicmillColour, TransparentColourMakesExactlyThePureRedPixelsTransparent) {
    RgbPicture picture{6, 2, {}};
    // Pure red sits at columns 0 and 5; the others are one step away or blue.
    const std::uint8_t colours[6][3] = {{255, 0, 0}, {254, 0, 0}, {255, 1, 0}, {255, 0, 1}, {0, 0, 255}, {255, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (const auto& c : colours) picture.rgb.insert(picture.rgb.end(), {c[0], c[1], c[2]});
    write_picture(picture, "in/red.bmp", {"-type", "TrueColor"}, "bmp3:");
    const converter_test::RunResult run =
        picmill({"s=c:\\in\\red.bmp", "d=c:\\out", "-ov", "-nodlg", "-cd32", "-totranspm(255;0;0)"});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::vector<std::uint8_t> file = bytes_of("out/red.bmp");
    ASSERT_EQ(bits_of("out/red.bmp"), 32);
    // Bytes 10 to 13 of a BMP header hold the offset of the pixel data.
    const std::uint32_t offset = converter_test::get_le(file, 10, 4);
    // 32-bit rows need no padding, so the file ends after 6 * 2 four-byte pixels.
    ASSERT_EQ(file.size(), offset + 6u * 2 * 4);
    for (int x = 0; x < 6; ++x) {
        // Only the first stored row is read; both rows hold the same colours. BMP stores each
        // pixel as blue, green, red, alpha, so byte 2 is red and byte 3 is alpha.
        const std::uint8_t* pixel = &file[offset + 4 * x];
        EXPECT_EQ(pixel[3], x == 0 || x == 5 ? 0 : 255) << x;
        EXPECT_EQ(pixel[2], colours[x][0]);
    }
}

}  // namespace
