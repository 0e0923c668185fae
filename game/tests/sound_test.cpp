/*
 * Tests the sound table over the mixer: load_wav parsing RIFF WAVE files into table slots,
 * duplicates, playing, looping, stopping and deleting, the MAX_SOUNDS limit, the round of fire
 * sounds, and fallbacks to default files, reported through debug_log. The GameSound fixture starts
 * the sound system before each test over GameFolder's folders and shuts it down afterwards. The
 * WAV cases run as parameters of GameWav, and each one is either loaded into slot 0 or refused
 * with a reason string.
 */
#include "game/sound.h"

#include <chrono>
#include <thread>

#include "game/debug_log.h"
#include "game/mixer.h"
#include "game_test_support.h"

namespace {

using namespace game_test;

class GameSound : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        ASSERT_EQ(sound_init(), 1);
    }
    void TearDown() override
    {
        sound_shutdown();
        GameFolder::TearDown();
    }

    // Writes the file into the games folder on disk but returns the game's path for it; the tests
    // rely on load_wav finding it by that name.
    std::string put_wav(const char* name, const Bytes& file)
    {
        write_file(games / name, file);
        return std::string("C:\\tallowmere\\games\\") + name;
    }

    // Playback goes on while the test sleeps, so statuses are checked after real time has passed.
    static void wait_ms(int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

struct WavCase {
    const char* name;
    Bytes file;
    // expected_rate is not checked for refused files.
    int expected_size;   // -1: refused
    int expected_rate;
    const char* reason = nullptr;   // why it is refused
};

Bytes truncated(Bytes file, std::size_t length)
{
    file.resize(length);
    return file;
}

// Overwrites the 32-bit field at offset `at` and leaves the rest of the file as it was.
Bytes with_chunk_size(Bytes file, std::size_t at, std::uint32_t size)
{
    put32(file, at, size);
    return file;
}

// RIFF, size, WAVE, then a LIST chunk before "fmt ".
Bytes with_list_chunk_first(const Bytes& file)
{
    Bytes out(file.begin(), file.begin() + 12);
    append_text(out, "LIST");
    append32(out, 5);
    // The chunk's size is 5 but six bytes follow, because RIFF pads odd-sized chunks to an even
    // length.
    out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});
    out.insert(out.end(), file.begin() + 12, file.end());
    // The RIFF size at offset 4 counts everything after its own 8 bytes, so it is recomputed for
    // the longer file.
    put32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

const Bytes samples_300 = random_bytes(300, 3);
// Default format settings, which the EightBitMono case expects to load as 300 samples at 11025.
const Bytes mono8 = make_wav(WavFormat{}, samples_300);
// Offsets in a file made by make_wav with a 16-byte format record.
constexpr std::size_t FORMAT_SIZE_AT = 16;
// Layout: a 12-byte RIFF header, the "fmt " id at 12, its size at 16, the record at 20..35, "data"
// at 36, and its size at 40, with the samples from 44 on.
constexpr std::size_t DATA_SIZE_AT = 40;

// gtest prints a parameter through PrintTo, so a failure names its case.
void PrintTo(const WavCase& c, std::ostream* out)
{
    *out << c.name;
}

class GameWav : public GameSound, public ::testing::WithParamInterface<WavCase> {};

TEST_P(GameWav, LoadsOrIsRefused)
{
    const WavCase& c = GetParam();
    // Starts as a non-null string, so a successful load must set it to nullptr.
    const char* reason = "not set";
    const int id = load_wav(put_wav("sound.wav", c.file).c_str(), &reason);
    if (c.expected_size < 0) {
        EXPECT_EQ(id, NO_SOUND);
        EXPECT_STREQ(reason, c.reason);
        // A refused load leaves slot 0 empty.
        EXPECT_EQ(sound_table[0].state, 0);
        EXPECT_EQ(sound_table[0].buffer, nullptr);
        return;
    }
    // The first load into a fresh table takes slot 0.
    ASSERT_EQ(id, 0);
    EXPECT_EQ(reason, nullptr);
    EXPECT_EQ(sound_table[id].state, 1);
    EXPECT_EQ(sound_table[id].size, c.expected_size);
    EXPECT_EQ(sound_table[id].rate, c.expected_rate);
    // Loaded but not playing gives status 0.
    EXPECT_EQ(sound_status(id), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameWav,
    ::testing::Values(
        WavCase{"EightBitMono", mono8, 300, 11025},
        WavCase{"EighteenByteFormatRecord", make_wav(WavFormat{1, 1, 11025, 8, 18}, samples_300), 300, 11025},
        WavCase{"SixteenBitStereoPlaysItsBytes", make_wav(WavFormat{1, 2, 44100, 16, 16}, random_bytes(4000, 5)), 4000, 44100},
        WavCase{"ChunkBeforeTheFormat", with_list_chunk_first(mono8), 300, 11025},
        WavCase{"DataLongerThanTheFileGivesWhatIsThere", with_chunk_size(mono8, DATA_SIZE_AT, 100000), 300, 11025},
        WavCase{"NotPcm", make_wav(WavFormat{3, 1, 11025, 32, 16}, samples_300), -1, 0, "not PCM"},
        WavCase{"NotRiff", with_chunk_size(mono8, 0, 0x46464952 + 1), -1, 0, "not a RIFF WAVE file"},
        WavCase{"NotWave", with_chunk_size(mono8, 8, 0x20495641), -1, 0, "not a RIFF WAVE file"},
        WavCase{"NoDataChunk", truncated(mono8, 36), -1, 0, "format chunk cut short"},
        WavCase{"NoDataChunkAfterAWholeFormatRecord", truncated(make_wav(WavFormat{1, 1, 11025, 8, 18}, samples_300), 38), -1, 0, "no data chunk"},
        WavCase{"EndsInsideTheFormatRecord", truncated(mono8, 30), -1, 0, "format chunk cut short"},
        WavCase{"FormatChunkBeyondTheFile", with_chunk_size(mono8, FORMAT_SIZE_AT, 0x7FFFFFF0), -1, 0, "format chunk cut short"},
        WavCase{"EmptyData", make_wav(WavFormat{}, Bytes{}), -1, 0, "no samples"},
        WavCase{"Empty", Bytes{}, -1, 0, "not a RIFF WAVE file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSound, MissingFileGivesNoSound)
{
    EXPECT_EQ(load_wav("C:\\tallowmere\\games\\none.wav"), NO_SOUND);
    // NO_SOUND has status -1, and playing it still returns 1.
    EXPECT_EQ(sound_status(NO_SOUND), -1);
    EXPECT_EQ(play_sound(NO_SOUND, 0), 1);
}

TEST_F(GameSound, TableHoldsSixtyFourSounds)
{
    const int first = load_wav(put_wav("a.wav", mono8).c_str());
    ASSERT_EQ(first, 0);
    // Duplicates take slots 1 to MAX_SOUNDS - 1 in order; after that, a full table refuses both
    // duplicates and loads.
    for (int i = 1; i < MAX_SOUNDS; ++i)
        ASSERT_EQ(duplicate_sound(first), i);
    EXPECT_EQ(duplicate_sound(first), NO_SOUND);
    EXPECT_EQ(load_wav(put_wav("b.wav", mono8).c_str()), NO_SOUND);
    EXPECT_EQ(duplicate_sound(NO_SOUND), NO_SOUND);
}

TEST_F(GameSound, NinthShotInNineFramesIsSilent)
{
    // Two seconds of fire: longer than nine frames.
    const std::string fire = put_wav("fire.wav", make_wav(WavFormat{}, Bytes(22050, 200)));
    const std::string other = put_wav("other.wav", mono8);
    choose_sounds(other, other, fire);
    load_game_sounds();
    ASSERT_NE(game_sounds.fire[FIRE_SOUNDS - 1], NO_SOUND);

    std::vector<int> played;
    for (int shot = 0; shot < 9; ++shot) {
        played.push_back(play_fire_sound());
        wait_ms(30);
    }
    const std::vector<int> fire_slots(game_sounds.fire, game_sounds.fire + FIRE_SOUNDS);
    // The played ids equal the fire slots in order, which holds only if there are eight of them;
    // every slot is still playing, so the ninth shot finds none free.
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 8), fire_slots);
    EXPECT_EQ(played[8], NO_SOUND);
    for (int id : fire_slots)
        EXPECT_EQ(sound_status(id), SOUND_PLAYING);
}

// A sound of the player that cannot be used gives way to its role's default (a bare
// name in the working folder); the other sounds load all the same, and the log names
// the file and the reason. Sizes tell the files apart.
TEST_F(GameSound, SoundThatCannotBeUsedFallsBackToItsDefault)
{
    const struct {
        const char* name;
        const char* unusable;      // the role whose file cannot be used
        bool default_there;
        int background, explosion, fire;   // sizes loaded, -1 none
        const char* log;
    } cases[] = {
        {"background not a WAV", "bg", true, 111, 400, 500,
         "the bg file C:\\tallowmere\\games\\bad.wav cannot be used (not a RIFF WAVE file), "
         "using default thrust.wav\n"},
        {"explosion not a WAV", "expl", true, 300, 222, 500,
         "the expl file C:\\tallowmere\\games\\bad.wav cannot be used (not a RIFF WAVE file), "
         "using default explosions.wav\n"},
        {"fire not a WAV", "fire", true, 300, 400, 333,
         "the fire file C:\\tallowmere\\games\\bad.wav cannot be used (not a RIFF WAVE file), "
         "using default fire.wav\n"},
        {"background and its default unusable", "bg", false, -1, 400, 500,
         "the bg file C:\\tallowmere\\games\\bad.wav cannot be used (not a RIFF WAVE file), "
         "using default thrust.wav\n"
         "the bg file thrust.wav cannot be used (the file could not be read)\n"},
        {"fire and its default unusable", "fire", false, 300, 400, -1,
         "the fire file C:\\tallowmere\\games\\bad.wav cannot be used (not a RIFF WAVE file), "
         "using default fire.wav\n"
         "the fire file fire.wav cannot be used (the file could not be read)\n"},
    };
    // Bare default names are looked up in the working folder, so it is set to root.
    std::filesystem::current_path(root);
    // Its first bytes are not "RIFF", so it is refused as not a RIFF WAVE file.
    const std::string bad = put_wav("bad.wav", Bytes{'I', 'D', '3', 4, 0, 0});
    const std::string background = put_wav("background.wav", make_wav(WavFormat{}, Bytes(300, 130)));
    const std::string explosion = put_wav("explosion.wav", make_wav(WavFormat{}, Bytes(400, 140)));
    const std::string fire = put_wav("fire.wav", make_wav(WavFormat{}, Bytes(500, 150)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string role = c.unusable;
        const struct {
            const char* file;
            int samples;
        } defaults[] = {{"thrust.wav", 111}, {"explosions.wav", 222}, {"fire.wav", 333}};
        // Defaults are removed each round and written only when default_there; their sizes 111,
        // 222 and 333 tell them apart from the chosen files' 300, 400 and 500.
        for (const auto& d : defaults) {
            std::filesystem::remove(root / d.file);
            if (c.default_there)
                write_file(root / d.file, make_wav(WavFormat{}, Bytes(d.samples, 160)));
        }
        debug_log_open();
        sound_init();
        choose_sounds(role == "bg" ? bad : background, role == "expl" ? bad : explosion,
                      role == "fire" ? bad : fire);
        load_game_sounds();
        debug_log_close();

        // Maps NO_SOUND to -1, as in the case fields.
        const auto size_of = [](int id) { return id == NO_SOUND ? -1 : sound_table[id].size; };
        EXPECT_EQ(size_of(game_sounds.background), c.background);
        EXPECT_EQ(size_of(game_sounds.explosion), c.explosion);
        // Every fire slot holds the same size, since all are loaded from one file.
        for (int id : game_sounds.fire)
            EXPECT_EQ(size_of(id), c.fire);
        EXPECT_EQ(debug_log_text(), c.log);
    }
}

TEST_F(GameSound, LoopFlagKeepsTheSoundPlaying)
{
    // 110 samples: ten milliseconds.
    const std::string path = put_wav("short.wav", make_wav(WavFormat{}, Bytes(110, 180)));
    const int looping = load_wav(path.c_str());
    const int once = duplicate_sound(looping);
    ASSERT_EQ(play_sound(looping, 1), 1);
    ASSERT_EQ(play_sound(once, 0), 1);
    EXPECT_EQ(sound_status(looping), SOUND_PLAYING | SOUND_LOOPING);
    wait_ms(400);
    EXPECT_EQ(sound_status(looping), SOUND_PLAYING | SOUND_LOOPING);
    EXPECT_EQ(sound_status(once), 0);

    ASSERT_EQ(stop_sound(looping), 1);
    EXPECT_EQ(sound_status(looping), 0);
    // After deletion the slot's status is -1, the same as for NO_SOUND.
    ASSERT_EQ(delete_sound(looping), 1);
    EXPECT_EQ(sound_status(looping), -1);
}

}  // namespace
