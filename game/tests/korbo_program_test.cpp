// The real KORBO program, run headless through its test drive.
#include <gtest/gtest.h>

#include "game_test_support.h"
#include "host/host.h"

namespace {

using namespace game_test;

struct Rgb {
    int red, green, blue;
};

// A frame as the test drive writes it: an uncompressed 24-bit BMP.
class DumpedFrame {
public:
    explicit DumpedFrame(const std::filesystem::path& path)
    {
        const std::string text = read_file(path);
        bytes.assign(text.begin(), text.end());
        if (bytes.size() < 54)
            return;
        const auto get32 = [&](std::size_t at) {
            return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
        };
        offset = get32(10);
        width = get32(18);
        height = get32(22);
        bits = bytes[28];
    }

    bool valid() const
    {
        return width == 640 && height == 480 && bits == 24 &&
               bytes.size() >= offset + std::size_t(stride()) * 480;
    }

    Rgb at(int x, int y) const
    {
        const std::uint8_t* pixel = bytes.data() + offset + (height - 1 - y) * stride() + x * 3;
        return Rgb{pixel[2], pixel[1], pixel[0]};
    }

private:
    int stride() const { return (width * 3 + 3) / 4 * 4; }

    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
    int width = 0, height = 0, bits = 0;
};

class GameProgram : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        work = root / "work";
        dumps = root / "dumps";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(dumps);
        setenv("KORBO_NO_WAIT", "1", 1);
        setenv("KORBO_SEED", "1", 1);
        setenv("KORBO_DUMP_DIR", dumps.c_str(), 1);
        unsetenv("KORBO_INPUT");
        unsetenv("KORBO_DUMP_FRAMES");
    }

    int run(int frame_limit, const char* script = nullptr, const char* dump_frames = nullptr)
    {
        setenv("KORBO_FRAMES", std::to_string(frame_limit).c_str(), 1);
        if (script) {
            write_file(root / "script.txt", std::string(script));
            setenv("KORBO_INPUT", (root / "script.txt").c_str(), 1);
        }
        if (dump_frames)
            setenv("KORBO_DUMP_FRAMES", dump_frames, 1);
        const std::string program = host::environment("SNAPDUEL_BIN") + "/KORBO";
        const int process = host::start_program(program, {}, work.string());
        EXPECT_GT(process, 0);
        return host::wait_for_exit(process);
    }

    bool dumped(int frame) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.bmp", frame);
        return std::filesystem::exists(dumps / name);
    }

    std::filesystem::path work, dumps;
};

TEST_F(GameProgram, WithoutNameFilesLogsEveryFallbackAndEndsWithCodeZero)
{
    EXPECT_EQ(run(3), 0);
    const std::string expected =
        "player namefile could not be opened for read\n"
        "spacfile file could not be opened\n"
        "hatefile file could not be opened\n"
        "lovefile file could not be opened\n"
        "fire file could not be opened\n"
        "bg file could not be opened\n"
        "expl file could not be opened\n"
        "the spaceship file is not in tallowmere games tobeconverted ..check spelling of file "
        "located in tallowmere games, using default vorlag.bmp"
        "the shooter file is not in tallowmere games tobeconverted ..check spelling of file "
        "located in tallowmere games, using default vadozere.bmp"
        "the shootee file is not in tallowmere games tobeconverted ..check spelling of file "
        "located in tallowmere games, using default skarn.bmp"
        "the fire file is not in tallowmere games ..check spelling of file located in "
        "tallowmere games, using default fire.wav"
        "the bg file is not in tallowmere games ..check spelling of file located in "
        "tallowmere games, using default thrust.wav"
        "the expl file is not in tallowmere games ..check spelling of file located in "
        "tallowmere games, using default explosions.wav";
    const std::string log = debug_log_text();
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    EXPECT_TRUE(dumped(3));
    EXPECT_FALSE(dumped(4));
}

TEST_F(GameProgram, EscapeIsIgnoredWhileTheBannerShows)
{
    EXPECT_EQ(run(70, "1-60 key=0x01\n", "55-70"), 0);
    EXPECT_TRUE(dumped(70));
}

TEST_F(GameProgram, EscapeAfterTheBannerEndsTheGameAfterThatFrame)
{
    EXPECT_EQ(run(200, "1-60 key=0x01\n62 key=0x01\n", "60-200"), 0);
    EXPECT_TRUE(dumped(62));
    EXPECT_FALSE(dumped(63));
}

// The colour a 5-6-5 pixel shows as, each channel within 2 of its full-range value.
bool shows(const Rgb& shown, std::uint16_t pixel)
{
    const int red = (pixel >> 11) * 255 / 31;
    const int green = ((pixel >> 5) & 0x3F) * 255 / 63;
    const int blue = (pixel & 0x1F) * 255 / 31;
    return std::abs(shown.red - red) <= 2 && std::abs(shown.green - green) <= 2 &&
           std::abs(shown.blue - blue) <= 2;
}

// The fighter picture (top row first) at (256, 350), pixel value 0 showing the black
// background, and black everywhere else. Returns the pixels that differ.
int pixels_off_the_fighter(const DumpedFrame& frame, const std::vector<std::uint16_t>& fighter)
{
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int fx = x - 256, fy = y - 350;
            const bool inside = fx >= 0 && fx < 128 && fy >= 0 && fy < 128;
            wrong += !shows(frame.at(x, y), inside ? fighter[fy * 128 + fx] : 0);
        }
    }
    return wrong;
}

// The 16-bit pixels of a 128 by 128 picture file, top row first.
std::vector<std::uint16_t> picture_pixels(const std::string& file)
{
    std::vector<std::uint16_t> top_first(128 * 128);
    const std::size_t start = file.size() - 32768;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const std::size_t at = start + (127 - y) * 256 + x * 2;
            top_first[y * 128 + x] = static_cast<std::uint8_t>(file[at]) |
                                     static_cast<std::uint8_t>(file[at + 1]) << 8;
        }
    }
    return top_first;
}

TEST_F(GameProgram, FighterStandsAt256And350OnBlack)
{
    // A red top half and a green bottom half, the left eight columns transparent.
    std::vector<std::uint16_t> fighter(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            fighter[y * 128 + x] = x < 8 ? 0 : y < 64 ? 0xF800 : 0x07E0;
    write_file(games / "vadozere.bmp", make_bmp16(128, 128, fighter));
    const Bytes sound = make_wav(WavFormat{}, random_bytes(11025, 4));
    for (const char* name : {"fire.wav", "thrust.wav", "explosions.wav"})
        write_file(work / name, sound);

    ASSERT_EQ(run(62, nullptr, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(pixels_off_the_fighter(frame, fighter), 0);
    EXPECT_NE(debug_log_text().find("\nfilename:c:\\tallowmere\\games\\vadozere.bmp \nsize=32768 "
                                    "\nwidth=128 \nheight=128 \nbitsperpixel=16"),
              std::string::npos);
}

TEST_F(GameProgram, GeneratedFighterStandsAt256And350OnBlack)
{
    const std::filesystem::path assets =
        std::filesystem::path(host::environment("SNAPDUEL_BIN")) / ".." / "assets";
    const std::string picture = read_file(assets / "vadozere.bmp");
    ASSERT_GT(picture.size(), 32768u);
    write_file(games / "vadozere.bmp", picture);
    for (const char* name : {"fire.wav", "thrust.wav", "explosions.wav"})
        std::filesystem::copy_file(assets / name, work / name);

    ASSERT_EQ(run(62, nullptr, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(pixels_off_the_fighter(frame, picture_pixels(picture)), 0);
}

TEST_F(GameProgram, PictureThatCannotBeReadLeavesTheFighterBlank)
{
    // "BM" and a header, but far fewer than 32768 pixel bytes.
    write_file(games / "vadozere.bmp", make_bmp(128, 128, 16, Bytes(500, 0x5A)));
    ASSERT_EQ(run(62, nullptr, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(pixels_off_the_fighter(frame, std::vector<std::uint16_t>(128 * 128, 0)), 0);
}

}  // namespace
