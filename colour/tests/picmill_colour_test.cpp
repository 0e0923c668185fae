// The real picmill reducing colours: a true-colour photo written at 8, 4 and 1 bits
// with and without error diffusion and with a chosen number of colours, and a palette
// GIF resized smoothly and written at its own 8 bits. ImageMagick reads the results.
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
            const double light = 0.6 + 0.4 * std::sin(x * 0.05) * std::cos(y * 0.07);
            const int texture = static_cast<int>((x * 7919 + y * 104729) % 23) - 11;
            auto channel = [&](double value) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(value * light) + texture, 0, 255));
            };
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
        for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
            colours.insert(static_cast<std::uint32_t>(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]));
        return colours;
    }

    // Mean difference per colour byte between two pictures of one size.
    static double mean_error(const RgbPicture& a, const RgbPicture& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
        return sum / static_cast<double>(a.rgb.size());
    }
};

TEST_F(PicmillColour, ATrueColourPhotoIsWrittenAtEightFourAndOneBits) {
    const RgbPicture photo = Photo(160, 120);
    write_picture(photo, "in/photo.bmp", {"-type", "TrueColor"}, "bmp3:");
    ASSERT_EQ(bits_of("in/photo.bmp"), 24);
    struct Case {
        std::vector<std::string> options;
        int bits;
        std::size_t most_colours;
        double most_error;  // mean per colour byte
    };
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
        EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
        EXPECT_EQ(bits_of("out/photo.bmp"), c.bits);
        RgbPicture written;
        ASSERT_TRUE(glib::testing::DecodeWithMagick(host_path("out/photo.bmp"), written));
        ASSERT_EQ(written.width, 160);
        const std::size_t colours = colours_of(written).size();
        const double error = mean_error(written, photo);
        std::cout << name << ": " << colours << " colours, mean error " << error << " per byte\n";
        EXPECT_LE(colours, c.most_colours);
        EXPECT_GT(colours, 1u);
        EXPECT_LT(error, c.most_error);
    }
}

TEST_F(PicmillColour, APaletteGifResizedSmoothlyKeepsItsEightBits) {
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

}  // namespace
