// The rotate, mirror, colour-effect, filter and transparency steps through the real
// picmill program: a 24-bit picture in, the written BMP's size and pixels checked
// against values worked out here from the source.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <set>

#include "converter/help.h"
#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

void PrintTo(const Rgb& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr int kWidth = 6;
constexpr int kHeight = 4;

// The source: every channel a different slope, no two pixels alike, no grey.
Rgb source_pixel(int x, int y) { return Rgb{30 + 40 * x, 20 + 50 * y, 200 - 20 * x - 10 * y}; }

std::vector<std::uint8_t> source_file() {
    std::vector<std::uint8_t> bytes = bmp_file(Picture{kWidth, kHeight}, 24);
    const std::size_t row = ((kWidth * 24 + 31) / 32) * 4;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = 54 + (kHeight - 1 - y) * row + 3 * x;  // bottom row first
            const Rgb c = source_pixel(x, y);
            bytes[at] = static_cast<std::uint8_t>(c.b);
            bytes[at + 1] = static_cast<std::uint8_t>(c.g);
            bytes[at + 2] = static_cast<std::uint8_t>(c.r);
        }
    }
    return bytes;
}

// A written BMP of 24 or 32 bits, bottom row first.
struct Written {
    int width = 0, height = 0, bits = 0;
    std::vector<std::uint8_t> bytes;

    Rgb at(int x, int y) const {
        const std::size_t row = ((width * bits + 31) / 32) * 4;
        const std::size_t pos = get_le(bytes, 10, 4) + (height - 1 - y) * row + x * (bits / 8);
        return Rgb{bytes[pos + 2], bytes[pos + 1], bytes[pos]};
    }
};

struct StepCase {
    std::vector<std::string> options;
    int width, height;
    // (x, y) of the written picture and the colour it must have.
    std::vector<std::pair<std::pair<int, int>, Rgb>> pixels;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.options); }

// One channel of the interpolated rotation at output (i, j) of a w2 x h2 result.
int rotated_channel(double angle, int i, int j, int w2, int h2, const std::function<int(int, int)>& p) {
    const double a = -angle * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    const int M = i - w2 / 2, J = j - h2 / 2;
    const double u = M * c - J * s + kWidth / 2, v = J * c + M * s + kHeight / 2;
    const int X = static_cast<int>(u), Y = static_cast<int>(v);
    const double fx = u - X, fy = v - Y;
    return static_cast<int>(fy * ((1 - fx) * p(X, Y + 1) + fx * p(X + 1, Y + 1)) +
                            (1 - fy) * ((1 - fx) * p(X, Y) + fx * p(X + 1, Y)));
}

Rgb rotated_pixel(double angle, int i, int j, int w2, int h2) {
    return Rgb{rotated_channel(angle, i, j, w2, h2, [](int x, int y) { return source_pixel(x, y).r; }),
               rotated_channel(angle, i, j, w2, h2, [](int x, int y) { return source_pixel(x, y).g; }),
               rotated_channel(angle, i, j, w2, h2, [](int x, int y) { return source_pixel(x, y).b; })};
}

const Rgb kWhite{255, 255, 255};

class ConverterImageSteps : public ConverterProgram, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ConverterImageSteps, WritesThePictureTheStepMakes) {
    write_bytes("in/a.bmp", source_file());
    std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const RunResult run = picmill(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    Written written;
    written.bytes = bytes_of("out/a.bmp");
    ASSERT_GE(written.bytes.size(), 54u);
    written.width = static_cast<int>(get_le(written.bytes, 18, 4));
    written.height = static_cast<int>(get_le(written.bytes, 22, 4));
    written.bits = static_cast<int>(get_le(written.bytes, 28, 2));
    ASSERT_EQ(written.width, GetParam().width);
    ASSERT_EQ(written.height, GetParam().height);
    ASSERT_TRUE(written.bits == 24 || written.bits == 32) << written.bits;
    for (const auto& [where, colour] : GetParam().pixels)
        EXPECT_EQ(written.at(where.first, where.second), colour) << "at " << where.first << ", " << where.second;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ConverterImageSteps,
    ::testing::Values(
        // A quarter turn clockwise: (x, y) goes to (3 - y, x).
        StepCase{{"-rot90"}, 4, 6, {{{3, 0}, source_pixel(0, 0)}, {{0, 5}, source_pixel(5, 3)}, {{1, 2}, source_pixel(2, 2)}}},
        StepCase{{"-rot-90"}, 4, 6, {{{0, 5}, source_pixel(0, 0)}, {{3, 0}, source_pixel(5, 3)}}},
        // 30 degrees, interpolated: 7 x 6 (trunc(0.5 x 4 + 0.866 x 6 + 0.5), trunc(6 x 0.5
        // + 0.866 x 4 + 0.5)); the centre (3, 3) reads source (3, 2) itself; the corners are
        // the white background.
        StepCase{{"-roti30"},
                 7,
                 6,
                 {{{3, 3}, source_pixel(3, 2)},
                  {{4, 3}, rotated_pixel(30.0, 4, 3, 7, 6)},
                  {{2, 2}, rotated_pixel(30.0, 2, 2, 7, 6)},
                  {{0, 0}, kWhite},
                  {{6, 5}, kWhite}}},
        StepCase{{"-mirror(0;1)"}, 6, 4, {{{0, 0}, source_pixel(5, 0)}, {{4, 3}, source_pixel(1, 3)}}},
        StepCase{{"-mirror(1;0)"}, 6, 4, {{{0, 0}, source_pixel(0, 3)}, {{4, 1}, source_pixel(4, 2)}}},
        // Steps run in command-line order: mirrored, then turned.
        StepCase{{"-mirror(0;1)", "-rot90"}, 4, 6, {{{3, 0}, source_pixel(5, 0)}}},
        // Brightness 40: (30, 20, 200) + 40; red 230 at x = 5 stops at 255.
        StepCase{{"-coleff(0;40)"}, 6, 4, {{{0, 0}, Rgb{70, 60, 240}}, {{5, 3}, Rgb{255, 210, 110}}}},
        StepCase{{"-coleff(5)"}, 6, 4, {{{1, 2}, Rgb{255 - 70, 255 - 120, 255 - 160}}}},
        // Blur: inside, the mean of a linear picture is its centre; at the corner (0, 0)
        // the columns 0, 0, 1 and rows 0, 0, 1 are read: red (3 x (30 + 30 + 70)) / 9 =
        // 43.3, green (3 x (20 + 20 + 70)) / 9 = 36.7, blue (1800 - 60 - 30) / 9 = 190.
        StepCase{{"-filter0"}, 6, 4, {{{2, 1}, source_pixel(2, 1)}, {{4, 2}, source_pixel(4, 2)}, {{0, 0}, Rgb{43, 37, 190}}}}));

// A 32-bit source with alpha 0, 128 and 255: written at 32 bits, the transparent
// pixels keep their alpha unless -notransp lays them over the white background.
TEST_F(ConverterProgram, NoTransparencyMakesEveryPixelOpaque) {
    std::vector<std::uint8_t> bytes = bmp_file(Picture{3, 1}, 24);
    bytes.resize(54 + 12);
    put_le(bytes, 2, 66, 4);
    put_le(bytes, 28, 32, 2);
    const std::uint8_t alphas[] = {0, 128, 255};
    for (int x = 0; x < 3; ++x) {
        const std::uint8_t pixel[] = {10, 100, 200, alphas[x]};
        std::copy(pixel, pixel + 4, bytes.begin() + 54 + 4 * x);
    }
    write_bytes("in/a.bmp", bytes);
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\plain"}).exit_code, 0);
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\opaque", "-notransp"}).exit_code, 0);
    const std::vector<std::uint8_t> plain = bytes_of("plain/a.bmp");
    const std::vector<std::uint8_t> opaque = bytes_of("opaque/a.bmp");
    ASSERT_EQ(get_le(plain, 28, 2), 32u);
    ASSERT_EQ(get_le(opaque, 28, 2), 32u);
    const std::size_t at = get_le(opaque, 10, 4);
    EXPECT_EQ(plain[get_le(plain, 10, 4) + 3], 0);
    // Alpha 0: white. Alpha 128: c + 127 x (255 - c) / 255 for blue 10, green 100,
    // red 200: 132, 177, 227. Alpha 255: unchanged.
    EXPECT_EQ(std::vector<int>(opaque.begin() + at, opaque.begin() + at + 12),
              (std::vector<int>{255, 255, 255, 255, 132, 177, 227, 255, 10, 100, 200, 255}));
}

// A picture whose pixels follow no slope, every channel within 20..220: a filter or an
// effect that does anything changes some of it.
std::vector<std::uint8_t> speckled_file() {
    std::vector<std::uint8_t> bytes = bmp_file(Picture{kWidth, kHeight}, 24);
    const std::size_t row = ((kWidth * 24 + 31) / 32) * 4;
    std::uint32_t state = 12345;
    for (std::size_t y = 0; y < kHeight; ++y) {
        for (std::size_t at = 54 + y * row; at < 54 + y * row + 3 * kWidth; ++at) {  // the padding stays 0
            state = state * 1103515245u + 12345u;
            bytes[at] = static_cast<std::uint8_t>(20 + (state >> 16) % 201);
        }
    }
    return bytes;
}

// The numbers the help lists for -filter and -coleff( are exactly those that change the
// picture: the help says what the program does.
TEST_F(ConverterProgram, TheListedFiltersAndEffectsAreThoseThatChangeThePicture) {
    const std::vector<std::uint8_t> source = speckled_file();
    write_bytes("in/a.bmp", source);
    const auto pixels_changed = [&](const std::string& option) {
        const RunResult run = picmill({"s=c:\\in\\a.bmp", "d=c:\\out", "-ov", option});
        EXPECT_EQ(run.exit_code, 0) << option;
        const std::vector<std::uint8_t> written = bytes_of("out/a.bmp");
        EXPECT_EQ(written.size(), source.size()) << option;
        return !std::equal(source.begin() + 54, source.end(), written.begin() + 54, written.end());
    };
    struct Listed {
        const char* option;
        const char* closing;  // the values after the number
    };
    for (const Listed& listed : {Listed{"-filter", ""}, Listed{"-coleff(", ";40;30;20)"}}) {
        std::set<int> numbers;
        for (const ValueHelp& value : value_help(listed.option)) numbers.insert(std::stoi(value.value));
        EXPECT_FALSE(numbers.empty()) << listed.option;
        for (int number = -2; number <= 9; ++number) {
            const std::string option = listed.option + std::to_string(number) + listed.closing;
            EXPECT_EQ(pixels_changed(option), numbers.contains(number)) << option;
        }
    }
}

// Every depth code the help lists writes a file.
TEST_F(ConverterProgram, EveryListedDepthIsWritten) {
    write_bytes("in/a.bmp", speckled_file());
    for (const ValueHelp& value : value_help("-cd")) {
        const RunResult run = picmill({"s=c:\\in\\a.bmp", "d=c:\\out", "-ov", std::string("-cd") + value.value});
        EXPECT_NE(run.output.find("..Ready"), std::string::npos) << value.value << run.output << run.errors;
        const int bits = std::stoi(value.value);
        EXPECT_EQ(bits_of("out/a.bmp"), bits == 0 ? 24 : bits == 16565 ? 16 : bits) << value.value;
    }
}

// A palette file that cannot be used is named with the reason on standard error; the step
// leaves the picture as it was and the run goes on.
TEST_F(ConverterProgram, UnusablePaletteFileIsNamedAndThePictureKept) {
    write_bytes("in/a.bmp", source_file());
    write_bytes("pal/empty.act", {});
    write_bytes("pal/short.act", std::vector<std::uint8_t>(700, 9));
    write_bytes("pal/text.pal", std::vector<std::uint8_t>(100, 'x'));
    fs::create_directories(drive_ / "pal/folder.act");
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"missing.act", "palette file missing or unreadable: No such file or directory"},
                          Case{"folder.act", "palette file missing or unreadable: Is a directory"},
                          Case{"empty.act", "palette file is empty"},
                          Case{"short.act", "not a palette file: an .act file holds 768 bytes"},
                          Case{"text.pal", "not a palette file"}}) {
        const RunResult run = picmill({"s=c:\\in\\a.bmp", "d=c:\\out", "-ov", std::string("-palfile1=c:\\pal\\") + c.name});
        EXPECT_EQ(run.exit_code, 0) << c.name;
        const std::string named = "picmill: " + (drive_ / "pal" / c.name).string() + ": " + c.reason;
        EXPECT_NE(run.errors.find(named), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("; the pictures keep their own colours\n"), std::string::npos) << run.errors;
        EXPECT_NE(run.output.find("..Ready"), std::string::npos) << run.output;
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{2, 1}}) {
            const Rgb expected = source_pixel(x, y);
            EXPECT_EQ(pixel_at("out/a.bmp", x, y), (std::vector<int>{expected.r, expected.g, expected.b})) << c.name;
        }
    }
    EXPECT_EQ(files_in("pal"), (std::vector<std::string>{"empty.act", "short.act", "text.pal"}));
}

}  // namespace
