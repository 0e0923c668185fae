// The real KORBO program, run headless through its test drive.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <map>

#include "game_test_support.h"
#include "host/host.h"
#include "test_support/programs.h"

namespace {

using namespace game_test;

// Colour channels of one dumped pixel, each from 0 to 255 as read from the BMP; pixel_of packs
// them back into the game's 16-bit pixel.
struct Rgb {
    int red, green, blue;
};

// A frame as the test drive writes it: an uncompressed 24-bit BMP.
class DumpedFrame {
public:
    // Reads the whole file and parses only the header fields that valid() and at() need; a missing
    // or unreadable file leaves width, height and bits at 0, so valid() turns false instead of the
    // constructor failing.
    explicit DumpedFrame(const std::filesystem::path& path)
    {
        const std::string text = read_file(path);
        bytes.assign(text.begin(), text.end());
        // 54 bytes is the BMP file header plus the basic info header, so the fields read below lie
        // inside the buffer.
        if (bytes.size() < 54)
            return;
        // Little-endian 32-bit read: bytes 0x80 0x02 0x00 0x00 give 0x280, that is 640.
        const auto get32 = [&](std::size_t at) {
            return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
        };
        offset = get32(10);
        width = get32(18);
        height = get32(22);
        // Only the low byte of the 16-bit bits-per-pixel field is kept, which is enough to tell 24
        // from the other depths.
        bits = bytes[28];
    }

    bool valid() const
    {
        // Holds only for the exact 640 by 480, 24-bit frame the program dumps, with every row
        // present after the pixel offset; a top-down BMP with negative height also fails here.
        // Call it before at(), which does no bounds checks.
        return width == 640 && height == 480 && bits == 24 &&
               bytes.size() >= offset + std::size_t(stride()) * 480;
    }

    Rgb at(int x, int y) const
    {
        // BMP rows run bottom-up, so screen row y is file row height-1-y (y = 0 reads the last
        // row). Each pixel is stored blue, green, red, hence the reversed indices. Precondition:
        // valid() and 0 <= x < 640, 0 <= y < 480.
        const std::uint8_t* pixel = bytes.data() + offset + (height - 1 - y) * stride() + x * 3;
        return Rgb{pixel[2], pixel[1], pixel[0]};
    }

private:
    // Rows are padded to a multiple of 4 bytes: width 1 gives 3 bytes, padded to 4; width 640
    // gives 1920, already aligned.
    int stride() const { return (width * 3 + 3) / 4 * 4; }

    std::vector<std::uint8_t> bytes;
    // Byte offset of the first pixel row, taken from the header at byte 10.
    std::size_t offset = 0;
    int width = 0, height = 0, bits = 0;
};

class GameProgram : public GameFolder {
protected:
    // Each test gets its own working folder for the program and a folder for the frames it dumps,
    // under the fixture's root.
    void SetUp() override
    {
        GameFolder::SetUp();
        work = root / "work";
        dumps = root / "dumps";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(dumps);
        // A fixed seed makes runs repeatable; the input script and dump list are cleared so that
        // one test's settings never leak into the next test.
        setenv("KORBO_NO_WAIT", "1", 1);
        setenv("KORBO_SEED", "1", 1);
        setenv("KORBO_DUMP_DIR", dumps.c_str(), 1);
        unsetenv("KORBO_INPUT");
        unsetenv("KORBO_DUMP_FRAMES");
    }

    // Runs the built program to completion and returns its exit code. A script or dump list given
    // to one run stays set for later runs in the same test, because run never unsets them.
    int run(int frame_limit, const char* script = nullptr, const char* dump_frames = nullptr)
    {
        setenv("KORBO_FRAMES", std::to_string(frame_limit).c_str(), 1);
        // The script goes to a file because the program reads KORBO_INPUT as a path.
        if (script) {
            write_file(root / "script.txt", std::string(script));
            setenv("KORBO_INPUT", (root / "script.txt").c_str(), 1);
        }
        if (dump_frames)
            setenv("KORBO_DUMP_FRAMES", dump_frames, 1);
        const std::string program = test_support::built_path("KORBO");
        // The program starts in the working folder, so the sound files written there are the ones
        // it finds by relative name.
        const int process = host::start_program(program, {}, work.string());
        EXPECT_GT(process, 0);
        return host::wait_for_exit(process);
    }

    bool dumped(int frame) const
    {
        char name[32];
        // Frame 62 maps to frame_0062.bmp; 32 characters hold any int frame number with this
        // pattern.
        std::snprintf(name, sizeof name, "frame_%04d.bmp", frame);
        return std::filesystem::exists(dumps / name);
    }

    std::filesystem::path work, dumps;
};

TEST_F(GameProgram, WithoutNameFilesLogsEveryFallbackAndEndsWithCodeZero)
{
    // Three frames with no name files and no pictures or sounds: every lookup falls back to its
    // default.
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
    // Only the start of the log is compared, and the last six messages carry no line ends between
    // them, so they must appear joined exactly in this order.
    EXPECT_EQ(log.substr(0, expected.size()), expected);
    EXPECT_TRUE(dumped(3));
    // With no dump list set, frame 3 is still expected on disk, while frame 4 is never reached
    // because KORBO_FRAMES is 3.
    EXPECT_FALSE(dumped(4));
}

TEST_F(GameProgram, EscapeIsIgnoredWhileTheBannerShows)
{
    // Escape is held through frame 61 and the run still reaches frame 70, so no press during the
    // banner ended the game.
    EXPECT_EQ(run(70, "1-61 key=0x01\n", "55-70"), 0);
    EXPECT_TRUE(dumped(70));
}

TEST_F(GameProgram, EscapeAfterTheBannerEndsTheGameAfterThatFrame)
{
    // Frames 1 to 60 hold Escape during the banner; the press at frame 62 ends the run once that
    // frame is drawn and dumped, so frame 63 never appears.
    EXPECT_EQ(run(200, "1-60 key=0x01\n62 key=0x01\n", "60-200"), 0);
    EXPECT_TRUE(dumped(62));
    EXPECT_FALSE(dumped(63));
}

// The 5-6-5 pixel a shown colour came from: the dump widens each channel by repeating
// its top bits, so the top bits give the pixel back.
std::uint16_t pixel_of(const Rgb& shown)
{
    // Keeps the top 5, 6 and 5 bits of red, green and blue. Shown (25, 255, 124) gives 3<<11 |
    // 63<<5 | 15 = 0x1FEF, the HEADING_GREEN below.
    return static_cast<std::uint16_t>((shown.red >> 3) << 11 | (shown.green >> 2) << 5 |
                                      shown.blue >> 3);
}

// The fighter picture (top row first) at (256, 350), pixel value 0 showing the black
// background. A star may have changed the low byte of a pixel, nothing else. Returns
// the pixels of the fighter's place that differ.
int pixels_off_the_fighter(const DumpedFrame& frame, const std::vector<std::uint16_t>& fighter)
{
    int wrong = 0;
    for (int fy = 0; fy < 128; ++fy) {
        for (int fx = 0; fx < 128; ++fx) {
            const std::uint16_t shown = pixel_of(frame.at(256 + fx, 350 + fy));
            // Only the high bytes are compared, since a star may change nothing but the low byte;
            // the fighter fills x 256 to 383 and y 350 to 477.
            wrong += (shown >> 8) != (fighter[fy * 128 + fx] >> 8);
        }
    }
    return wrong;
}

// The fighter's low bytes (where no star stands) must match too: pixels that differ
// in the low byte alone may be stars, at most one for each of the 128.
int low_bytes_off_the_fighter(const DumpedFrame& frame, const std::vector<std::uint16_t>& fighter)
{
    int differing = 0;
    for (int fy = 0; fy < 128; ++fy)
        for (int fx = 0; fx < 128; ++fx)
            differing += pixel_of(frame.at(256 + fx, 350 + fy)) != fighter[fy * 128 + fx];
    return differing;
}

// The mouse moves the fighter up by the one pixel it sinks each frame.
constexpr const char* HOLD_FIGHTER_STILL = "1-62 mouse=0,-1\n";

// The 16-bit pixels of a 128 by 128 picture file, top row first.
std::vector<std::uint16_t> picture_pixels(const std::string& file)
{
    std::vector<std::uint16_t> top_first(128 * 128);
    // Takes the last 32768 bytes as the pixel rows (128 by 128 by 2 bytes) and ignores the header;
    // the file must be longer than that, as the caller asserts first.
    const std::size_t start = file.size() - 32768;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Rows are bottom-up, 256 bytes each, and each pixel is little-endian: top row y = 0
            // reads from start + 127 * 256.
            const std::size_t at = start + (127 - y) * 256 + x * 2;
            top_first[y * 128 + x] = static_cast<std::uint8_t>(file[at]) |
                                     static_cast<std::uint8_t>(file[at + 1]) << 8;
        }
    }
    return top_first;
}

TEST_F(GameProgram, FighterStandsAt256And350)
{
    // A red top half and a green bottom half, the left eight columns transparent.
    std::vector<std::uint16_t> fighter(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            fighter[y * 128 + x] = x < 8 ? 0 : y < 64 ? 0xF800 : 0x07E0;
    write_file(games / "vadozere.bmp", make_bmp16(128, 128, fighter));
    // All three sounds share one WAV of random samples; only their presence matters here.
    const Bytes sound = make_wav(WavFormat{}, random_bytes(11025, 4));
    for (const char* name : {"fire.wav", "thrust.wav", "explosions.wav"})
        write_file(work / name, sound);

    // At frame 62 the fighter should still stand where it started, since the scripted mouse
    // cancels its sinking.
    ASSERT_EQ(run(62, HOLD_FIGHTER_STILL, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(pixels_off_the_fighter(frame, fighter), 0);
    EXPECT_LE(low_bytes_off_the_fighter(frame, fighter), 128);
    // The loader logs what it read from the picture; 32768 bytes is exactly 128 * 128 pixels of 2
    // bytes.
    EXPECT_NE(debug_log_text().find("\nfilename:c:\\tallowmere\\games\\vadozere.bmp \nsize=32768 "
                                    "\nwidth=128 \nheight=128 \nbitsperpixel=16"),
              std::string::npos);
}

TEST_F(GameProgram, GeneratedFighterStandsAt256And350)
{
    const std::filesystem::path assets =
        test_support::built_path("../assets");
    const std::string picture = read_file(assets / "vadozere.bmp");
    // Guards picture_pixels, which takes the last 32768 bytes of the file.
    ASSERT_GT(picture.size(), 32768u);
    write_file(games / "vadozere.bmp", picture);
    for (const char* name : {"fire.wav", "thrust.wav", "explosions.wav"})
        std::filesystem::copy_file(assets / name, work / name);

    ASSERT_EQ(run(62, HOLD_FIGHTER_STILL, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(pixels_off_the_fighter(frame, picture_pixels(picture)), 0);
    EXPECT_LE(low_bytes_off_the_fighter(frame, picture_pixels(picture)), 128);
}

TEST_F(GameProgram, PictureThatCannotBeReadLeavesTheFighterBlank)
{
    // "BM" and a header, but far fewer than 32768 pixel bytes.
    write_file(games / "vadozere.bmp", make_bmp(128, 128, 16, Bytes(500, 0x5A)));
    ASSERT_EQ(run(62, HOLD_FIGHTER_STILL, "62"), 0);
    const DumpedFrame frame(dumps / "frame_0062.bmp");
    ASSERT_TRUE(frame.valid());
    // An unreadable picture leaves all 128 by 128 high bytes at 0, the black background.
    EXPECT_EQ(pixels_off_the_fighter(frame, std::vector<std::uint16_t>(128 * 128, 0)), 0);
}

// Pixels of one 5-6-5 value in the rectangle [left, right) x [top, bottom).
int count_colour(const DumpedFrame& frame, std::uint16_t pixel, int left, int top, int right,
                 int bottom)
{
    int found = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            found += pixel_of(frame.at(x, y)) == pixel;
    return found;
}

constexpr std::uint16_t GREEN = 0x07E0;
constexpr std::uint16_t BLUE = 0x001F;
constexpr std::uint16_t RED = 0xF800;
// Both values are pixel_of of the colours in the trailing comments; SCORE_BLUE is 3<<11 | 6<<5 |
// 31.
constexpr std::uint16_t HEADING_GREEN = 0x1FEF;   // 25, 255, 124
constexpr std::uint16_t SCORE_BLUE = 0x18DF;      // 25, 25, 255

// The generated default assets in the game folder, the sounds in the working folder.
void install_generated_assets(const std::filesystem::path& games, const std::filesystem::path& work)
{
    const std::filesystem::path assets =
        test_support::built_path("../assets");
    // Every generated asset goes into the game folder, replacing anything the fixture put there.
    for (const auto& entry : std::filesystem::directory_iterator(assets))
        std::filesystem::copy_file(entry.path(), games / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    // The sounds are also copied into the working folder; as above, these copies must not exist
    // yet.
    for (const char* name : {"fire.wav", "thrust.wav", "explosions.wav"})
        std::filesystem::copy_file(assets / name, work / name);
}

TEST_F(GameProgram, TitleShowsItsTextsAndEscapeEndsItAfterTheFirst)
{
    ASSERT_EQ(run(1, nullptr, "0"), 0);
    const DumpedFrame title(dumps / "frame_0000.bmp");
    ASSERT_TRUE(title.valid());
    EXPECT_GT(count_colour(title, BLUE, 60, 420, 600, 438), 100);
    EXPECT_GT(count_colour(title, GREEN, 225, 30, 400, 48), 50);     // the last green line
    EXPECT_GT(count_colour(title, RED, 78, 440, 640, 458), 100);
    // Nothing green above row 29, so the green text starts at y = 30.
    EXPECT_EQ(count_colour(title, GREEN, 0, 0, 640, 29), 0);

    ASSERT_EQ(run(1, "0 key=0x01\n", "0"), 0);
    const DumpedFrame skipped(dumps / "frame_0000.bmp");
    ASSERT_TRUE(skipped.valid());
    // With Escape on frame 0 only the first blue text, left of x = 230, is drawn before the title
    // ends.
    EXPECT_GT(count_colour(skipped, BLUE, 60, 420, 230, 438), 50);   // the first text only
    EXPECT_EQ(count_colour(skipped, BLUE, 230, 420, 640, 438), 0);
    EXPECT_EQ(count_colour(skipped, GREEN, 0, 0, 640, 480), 0);
    EXPECT_EQ(count_colour(skipped, RED, 0, 0, 640, 480), 0);
}

// Fire held from the start: the practice round, the spaceship shot down, normal speed,
// three lives lost, the board; Escape at frame 1560 ends the game.
TEST_F(GameProgram, ScriptedGameRunsFromTheTitleToTheBoard)
{
    install_generated_assets(games, work);
    const std::string board_before = read_file(games / "hs.txt");
    const std::string name = read_file(games / "namefile");
    ASSERT_EQ(board_before.size(), 120u);

    // Key 0x39 is held on every frame to keep firing; the dump list picks the title, the banner,
    // the end of practice, play, and the frames around Escape.
    ASSERT_EQ(run(2000, "1-2000 key=0x39\n1560 key=0x01\n", "0,30,400,1029,1559-1561"), 0);
    EXPECT_TRUE(dumped(1560));
    EXPECT_FALSE(dumped(1561));

    const DumpedFrame banner(dumps / "frame_0030.bmp");
    const DumpedFrame practice_over(dumps / "frame_0400.bmp");
    const DumpedFrame in_play(dumps / "frame_1029.bmp");
    const DumpedFrame board(dumps / "frame_1560.bmp");
    // KILL TOTAL and YOU stay on screen in every phase, from the banner to the board.
    for (const DumpedFrame* frame : {&banner, &practice_over, &in_play, &board}) {
        ASSERT_TRUE(frame->valid());
        EXPECT_GT(count_colour(*frame, GREEN, 10, 10, 200, 28), 100);   // KILL TOTAL
        EXPECT_GT(count_colour(*frame, GREEN, 500, 10, 600, 28), 20);   // YOU
    }
    EXPECT_GT(count_colour(practice_over, GREEN, 190, 50, 640, 68), 100);
    EXPECT_EQ(count_colour(in_play, GREEN, 190, 50, 640, 68), 0);
    // Stars: dim pixels of the four star values on the black.
    int stars = 0;
    // These four values are counted only as given; in the play frame they must appear over 50
    // times in total.
    for (std::uint16_t star : {0x00B0, 0x0018, 0x0080, 0x00E8})
        stars += count_colour(in_play, star, 0, 0, 640, 480);
    EXPECT_GT(stars, 50);
    EXPECT_GT(count_colour(board, HEADING_GREEN, 272, 200, 400, 218), 50);
    EXPECT_GT(count_colour(board, SCORE_BLUE, 260, 300, 640, 318), 50);
    EXPECT_GT(count_colour(board, SCORE_BLUE, 260, 325, 640, 343), 50);
    EXPECT_EQ(count_colour(in_play, SCORE_BLUE, 0, 0, 640, 480), 0);

    // The game took second place: the first record stays, the second holds the score
    // and the player's name in their fields.
    const std::string board_after = read_file(games / "hs.txt");
    // The board keeps its 120-byte size: two 60-byte records of score, name and 20 blanks.
    ASSERT_EQ(board_after.size(), 120u);
    EXPECT_EQ(board_after.substr(0, 60), board_before.substr(0, 60));
    const int score = std::atoi(board_after.substr(60, 20).c_str());
    EXPECT_GT(score, std::atoi(board_before.substr(60, 20).c_str()));
    EXPECT_LT(score, std::atoi(board_before.substr(0, 20).c_str()));
    // The score is written left-aligned and blank-padded to 20 characters, as is the name below.
    EXPECT_EQ(board_after.substr(60, 20),
              (std::to_string(score) + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(board_after.substr(80, 20), (name + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(board_after.substr(100), std::string(20, ' '));
    EXPECT_NE(debug_log_text().find("Number of items read = 120\nContents of buffer = " +
                                    board_before + "\n"),
              std::string::npos);
}

// Pictures the loader cannot use leave their objects blank; the game plays on.
TEST_F(GameProgram, BadPicturesKeepTheGameRunning)
{
    // One colour for each oversized picture, so the case shows whichever is drawn.
    std::vector<std::uint16_t> small(64 * 64, 0xF800);
    std::vector<std::uint16_t> large(256 * 256, 0x07E0);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"missing", {}},
        {"short", make_bmp(128, 128, 16, Bytes(500, 0x5A))},
        {"64 by 64", make_bmp16(64, 64, small)},
        {"256 by 256", make_bmp16(256, 256, large)},
        {"8 bits", make_bmp(128, 128, 8, Bytes(16384, 7))},
        {"32 bits", make_bmp(128, 128, 32, Bytes(65536, 9))},
        {"24 bits, 64 by 600", make_bmp(64, 600, 24, Bytes(64 * 600 * 3, 200))},
    };
    for (const auto& c : cases) {
        for (const char* picture : {"vadozere.bmp", "skarn.bmp", "vorlag.bmp", "firing.BMP",
                                    "blowup.BMP", "gunkbomp.BMP"}) {
            std::filesystem::remove(games / picture);
            if (!c.file.empty())
                write_file(games / picture, c.file);
        }
        // An old frame 200 from the previous case is removed so dumped(200) proves this run
        // reached it.
        std::filesystem::remove(dumps / "frame_0200.bmp");
        EXPECT_EQ(run(200, "1-200 key=0x39\n", "200"), 0) << c.name;
        EXPECT_TRUE(dumped(200)) << c.name;
    }
}

// ---- files the player chose that the game cannot use -------------------------------

constexpr std::uint16_t MAGENTA = 0xF81F;
constexpr std::uint16_t CYAN = 0x07FF;

// A 128 by 128 picture of one colour.
Bytes solid_picture(std::uint16_t colour)
{
    return make_bmp16(128, 128, std::vector<std::uint16_t>(128 * 128, colour));
}

// Each sound is one level above silence, so that the mixed output tells which played:
// background +1, explosion +8, fire +32 (a short blip, so that few fire sounds overlap).
Bytes level_sound(int level, std::size_t samples)
{
    // Every sample of the sound is 128 + level, so a level of 8 makes each sample 136.
    return make_wav(WavFormat{}, Bytes(samples, static_cast<std::uint8_t>(128 + level)));
}

constexpr int BACKGROUND_LEVEL = 1;
constexpr int EXPLOSION_LEVEL = 8;
constexpr int FIRE_LEVEL = 32;

// Which of the game's sounds the mixed samples hold.
struct SoundsHeard {
    bool background = false, explosion = false, fire = false;
};

SoundsHeard sounds_in(const std::string& samples)
{
    SoundsHeard heard;
    for (char sample : samples) {
        // Samples are read as unsigned bytes centred on 128; sounds that play at once add their
        // levels.
        const int level = static_cast<std::uint8_t>(sample) - 128;
        heard.background = heard.background || level == BACKGROUND_LEVEL;
        // Modulo 32 removes any fire levels, so an explosion shows as 8 or, with background, 9:
        // explosion, background and one fire give 41, and 41 % 32 = 9. Negative levels never give
        // 8 or 9.
        heard.explosion = heard.explosion || level % FIRE_LEVEL == EXPLOSION_LEVEL ||
                          level % FIRE_LEVEL == EXPLOSION_LEVEL + BACKGROUND_LEVEL;
        // Background counts only where it sounds alone at level 1, while any sum of 32 or more
        // holds a fire sound.
        heard.fire = heard.fire || level >= FIRE_LEVEL;
    }
    return heard;
}

Bytes text_bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes cut_to(Bytes bytes, std::size_t length)
{
    // resize cuts to length, or pads with zero bytes if the sound is shorter.
    bytes.resize(length);
    return bytes;
}

// The player's enemy picture and one of the player's sounds cannot be used: each falls
// back to the default of its role, the other pictures and sounds are the player's, and
// the log names both files with their reasons. The defaults: a magenta enemy, sounds
// at their levels in the working folder; the player's fighter is cyan.
TEST_F(GameProgram, UnusablePictureAndSoundFallBackToTheirRolesDefaults)
{
    const Bytes wav_not_pcm = [] {
        WavFormat format;
        // A format tag the loader rejects as not PCM; the 2000 samples of 136 sit at the explosion
        // level.
        format.tag = 0x55;
        return make_wav(format, Bytes(2000, 136));
    }();
    const struct {
        const char* name;
        Bytes enemy;
        const char* picture_reason;
        const char* sound_file;   // the name file of the sound that cannot be used
        Bytes sound;
        const char* sound_role;
        const char* sound_reason;
        const char* sound_default;
    } cases[] = {
        {"256 by 256 picture, background music not a WAV",
         make_bmp16(256, 256, std::vector<std::uint16_t>(256 * 256, 0x001F)), "too large", "bg",
         text_bytes("ID3\x04 an mp3 file"), "bg", "not a RIFF WAVE file", "thrust.wav"},
        {"picture cut short, fire sound cut short", cut_to(solid_picture(0x001F), 5000),
         "too short", "fire", cut_to(level_sound(FIRE_LEVEL, 300), 30), "fire", "format chunk cut short",
         "fire.wav"},
        {"text named .bmp, explosion sound not PCM", text_bytes("not a picture at all\n"),
         "not a BMP file", "expl", wav_not_pcm, "expl", "not PCM", "explosions.wav"},
        {"32-bit picture, empty background file",
         make_bmp(128, 128, 32, Bytes(65536, 9)), "bits per pixel", "bg", Bytes{}, "bg",
         "not a RIFF WAVE file", "thrust.wav"},
        {"picture too wide for the object, fire sound without samples",
         make_bmp(1000, 32, 8, Bytes(32768, 7)), "too wide", "fire",
         make_wav(WavFormat{}, Bytes{}), "fire", "no samples", "fire.wav"},
    };
    // SDL's disk audio driver writes the mixed output to a file instead of a device, so sounds_in
    // can inspect what played.
    drive->set_variable("SDL_AUDIODRIVER", "disk");
    drive->set_variable("SDL_DISKAUDIOFILE", (root / "audio.raw").string());
    write_file(games / "skarn.bmp", solid_picture(MAGENTA));
    write_file(work / "thrust.wav", level_sound(BACKGROUND_LEVEL, 5000));
    write_file(work / "explosions.wav", level_sound(EXPLOSION_LEVEL, 2000));
    write_file(work / "fire.wav", level_sound(FIRE_LEVEL, 200));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(games / "my fighter.bmp", solid_picture(CYAN));
        write_file(games / "my enemy.bmp", c.enemy);
        write_file(games / "my background.wav", level_sound(BACKGROUND_LEVEL, 5000));
        write_file(games / "my explosion.wav", level_sound(EXPLOSION_LEVEL, 2000));
        write_file(games / "my fire.wav", level_sound(FIRE_LEVEL, 200));
        write_file(games / "my unusable sound", c.sound);
        const std::map<std::string, std::string> name_files = {
            {"lovefile", "c:\\tallowmere\\games\\my fighter.bmp"},
            {"hatefile", "c:\\tallowmere\\games\\my enemy.bmp"},
            {"bg", "c:\\tallowmere\\games\\my background.wav"},
            {"expl", "c:\\tallowmere\\games\\my explosion.wav"},
            {"fire", "c:\\tallowmere\\games\\my fire.wav"},
        };
        for (const auto& [file, path] : name_files)
            write_file(games / file, path);
        // Overwrites one role's name file, so that role alone points at the unusable sound.
        write_file(games / c.sound_file, std::string("c:\\tallowmere\\games\\my unusable sound"));
        // The audio file is removed so only this run's output is examined.
        std::filesystem::remove(root / "audio.raw");

        ASSERT_EQ(run(300, "1-300 key=0x39\n", "150,200"), 0);
        int enemy_pixels = 0, fighter_pixels = 0;
        // Two frames are summed so one frame where an enemy is off screen does not fail the count.
        for (int frame : {150, 200}) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%04d.bmp", frame);
            const DumpedFrame shown(dumps / name);
            ASSERT_TRUE(shown.valid());
            enemy_pixels += count_colour(shown, MAGENTA, 0, 0, 640, 480);
            fighter_pixels += count_colour(shown, CYAN, 0, 0, 640, 480);
        }
        EXPECT_GT(enemy_pixels, 500);     // the default enemy
        EXPECT_GT(fighter_pixels, 5000);  // the player's own fighter

        const SoundsHeard heard = sounds_in(read_file(root / "audio.raw"));
        EXPECT_TRUE(heard.background);
        EXPECT_TRUE(heard.explosion);
        EXPECT_TRUE(heard.fire);

        const std::string log = debug_log_text();
        const std::string picture_line = "the shootee file c:\\tallowmere\\games\\my enemy.bmp "
                                         "cannot be used (";
        const std::size_t picture_at = log.find(picture_line);
        ASSERT_NE(picture_at, std::string::npos) << log;
        const std::string picture_rest = log.substr(picture_at + picture_line.size());
        // The reason must appear on the same log line as the file name, so only the text up to the
        // next line end is searched.
        EXPECT_NE(picture_rest.substr(0, picture_rest.find('\n')).find(c.picture_reason),
                  std::string::npos)
            << picture_rest.substr(0, picture_rest.find('\n'));
        // The fallback must come later in the log, after the reason.
        EXPECT_NE(picture_rest.find("), using default skarn.bmp\n"), std::string::npos);
        const std::string sound_line = std::string("the ") + c.sound_role +
                                       " file c:\\tallowmere\\games\\my unusable sound cannot be "
                                       "used (" + c.sound_reason + "), using default " +
                                       c.sound_default + "\n";
        EXPECT_NE(log.find(sound_line), std::string::npos) << log;
    }
}

// Settings of the test drive that cannot be read end the program with a message before
// anything is shown; none is taken as 0.
TEST_F(GameProgram, UnreadableSettingsAreRefused)
{
    const struct {
        const char* variable;
        const char* value;
        const char* message;
    } cases[] = {
        {"KORBO_SEED", "abc",
         "KORBO: KORBO_SEED must be a whole number from 0 to 4294967295, not \"abc\"\n"},
        {"KORBO_SEED", "-1",
         "KORBO: KORBO_SEED must be a whole number from 0 to 4294967295, not \"-1\"\n"},
        {"KORBO_SEED", "7 ",
         "KORBO: KORBO_SEED must be a whole number from 0 to 4294967295, not \"7 \"\n"},
        {"KORBO_SEED", "4294967296",
         "KORBO: KORBO_SEED must be a whole number from 0 to 4294967295, not \"4294967296\"\n"},
        {"KORBO_FRAMES", "ten",
         "KORBO: KORBO_FRAMES must be a whole number from 1 to 2147483647, not \"ten\"\n"},
        {"KORBO_FRAMES", "0",
         "KORBO: KORBO_FRAMES must be a whole number from 1 to 2147483647, not \"0\"\n"},
        {"KORBO_DUMP_FRAMES", "0,x,5",
         "KORBO: KORBO_DUMP_FRAMES must list frames and ranges of frames such as 0,30,60-62, "
         "not \"0,x,5\"\n"},
        {"KORBO_DUMP_FRAMES", "9-3",
         "KORBO: KORBO_DUMP_FRAMES must list frames and ranges of frames such as 0,30,60-62, "
         "not \"9-3\"\n"},
    };
    setenv("KORBO_FRAMES", "3", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // Each case sets one bad value; the other settings stay valid, so its message is the only
        // one.
        drive->set_variable(c.variable, c.value);
        const test_support::ProgramRun refused =
            test_support::run_capturing(test_support::built_path("KORBO"), {}, work.string());
        // Restores a valid value right after the run so the next case fails only on its own
        // variable.
        drive->set_variable(c.variable, c.variable == std::string("KORBO_SEED") ? "1" : "3");
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(refused.errors, c.message);
        EXPECT_FALSE(dumped(0));
        EXPECT_FALSE(dumped(1));
    }
    // After the loop KORBO_DUMP_FRAMES still holds "3"; it is removed so the final run uses the
    // default dumping and frame 3 appears.
    unsetenv("KORBO_DUMP_FRAMES");
    const test_support::ProgramRun read =
        test_support::run_capturing(test_support::built_path("KORBO"), {}, work.string());
    EXPECT_EQ(read.exit_code, 0);
    EXPECT_EQ(read.errors, "");
    EXPECT_TRUE(dumped(3));
}

// The red slogan of the title, drawn at (78, 440), ends before the right edge.
TEST_F(GameProgram, TitleSloganShowsWhole)
{
    ASSERT_EQ(run(1, nullptr, "0"), 0);
    const DumpedFrame title(dumps / "frame_0000.bmp");
    ASSERT_TRUE(title.valid());
    // Each check is a band of the title: the slogan's first letter, its end, the columns past x =
    // 630 and everything above y = 438.
    EXPECT_GT(count_colour(title, RED, 78, 440, 90, 462), 10);     // its first letter
    EXPECT_GT(count_colour(title, RED, 560, 440, 630, 462), 50);   // "juberjazzed"
    EXPECT_EQ(count_colour(title, RED, 630, 430, 640, 480), 0);
    EXPECT_EQ(count_colour(title, RED, 0, 0, 640, 438), 0);
    // The company's name keeps its size: its 20th letter at x = 225 + 19 * 8.
    EXPECT_GT(count_colour(title, GREEN, 225 + 19 * 8, 30, 225 + 20 * 8, 48), 8);
}

// A missing hs.txt is made with the board the package ships, so the finished game
// keeps its place on it.
TEST_F(GameProgram, MissingBoardIsMadeWithTheDefaultBoard)
{
    install_generated_assets(games, work);
    const std::string shipped_board = read_file(games / "hs.txt");
    const std::string name = read_file(games / "namefile");
    // With hs.txt removed the program must make it from its default, which should match what the
    // assets ship.
    std::filesystem::remove(games / "hs.txt");

    ASSERT_EQ(run(2000, "1-2000 key=0x39\n1560 key=0x01\n", "1560"), 0);
    const std::string board = read_file(games / "hs.txt");
    ASSERT_EQ(board.size(), 120u);
    // The first record matches the shipped board, so this score took second place.
    EXPECT_EQ(board.substr(0, 60), shipped_board.substr(0, 60));
    const int score = std::atoi(board.substr(60, 20).c_str());
    EXPECT_GT(score, std::atoi(shipped_board.substr(60, 20).c_str()));
    EXPECT_EQ(board.substr(80, 20), (name + std::string(20, ' ')).substr(0, 20));
    EXPECT_NE(debug_log_text().find("hs.txt was missing, made with the default board\n"),
              std::string::npos);
    const DumpedFrame shown(dumps / "frame_1560.bmp");
    ASSERT_TRUE(shown.valid());
    EXPECT_GT(count_colour(shown, SCORE_BLUE, 260, 300, 640, 318), 50);
    EXPECT_GT(count_colour(shown, SCORE_BLUE, 260, 325, 640, 343), 50);
}

TEST_F(GameProgram, WithoutADisplayEndsAtOnceWithOneClearLine)
{
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // With no display variables the program should end at once; timeout ends a hung run after 20
    // seconds with a nonzero status, and 2>&1 merges errors into the captured text.
    const std::string command = "timeout 20 " + test_support::built_path("KORBO") + " 2>&1";
    std::FILE* output = ::popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output))
        text += buffer;
    // pclose returns the shell's wait status, which the WIFEXITED and WEXITSTATUS macros decode.
    const int status = ::pclose(output);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(text, "KORBO: no display to play on; run it on a desktop (DISPLAY or "
                    "WAYLAND_DISPLAY set) or headless with SDL_VIDEODRIVER=dummy\n");
    EXPECT_FALSE(dumped(1));
}

}  // namespace
