#include "game/sound.h"

#include <chrono>
#include <thread>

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

    std::string put_wav(const char* name, const Bytes& file)
    {
        write_file(games / name, file);
        return std::string("C:\\tallowmere\\games\\") + name;
    }

    static void wait_ms(int milliseconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

struct WavCase {
    const char* name;
    Bytes file;
    int expected_size;   // -1: refused
    int expected_rate;
};

Bytes truncated(Bytes file, std::size_t length)
{
    file.resize(length);
    return file;
}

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
    out.insert(out.end(), {'I', 'N', 'F', 'O', 'x', 0});
    out.insert(out.end(), file.begin() + 12, file.end());
    put32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

const Bytes samples_300 = random_bytes(300, 3);
const Bytes mono8 = make_wav(WavFormat{}, samples_300);
// Offsets in a file made by make_wav with a 16-byte format record.
constexpr std::size_t FORMAT_SIZE_AT = 16;
constexpr std::size_t DATA_SIZE_AT = 40;

void PrintTo(const WavCase& c, std::ostream* out)
{
    *out << c.name;
}

class GameWav : public GameSound, public ::testing::WithParamInterface<WavCase> {};

TEST_P(GameWav, LoadsOrIsRefused)
{
    const WavCase& c = GetParam();
    const int id = load_wav(put_wav("sound.wav", c.file).c_str());
    if (c.expected_size < 0) {
        EXPECT_EQ(id, NO_SOUND);
        EXPECT_EQ(sound_table[0].state, 0);
        EXPECT_EQ(sound_table[0].buffer, nullptr);
        return;
    }
    ASSERT_EQ(id, 0);
    EXPECT_EQ(sound_table[id].state, 1);
    EXPECT_EQ(sound_table[id].size, c.expected_size);
    EXPECT_EQ(sound_table[id].rate, c.expected_rate);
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
        WavCase{"NotPcm", make_wav(WavFormat{3, 1, 11025, 32, 16}, samples_300), -1, 0},
        WavCase{"NotRiff", with_chunk_size(mono8, 0, 0x46464952 + 1), -1, 0},
        WavCase{"NotWave", with_chunk_size(mono8, 8, 0x20495641), -1, 0},
        WavCase{"NoDataChunk", truncated(mono8, 36), -1, 0},
        WavCase{"EndsInsideTheFormatRecord", truncated(mono8, 30), -1, 0},
        WavCase{"FormatChunkBeyondTheFile", with_chunk_size(mono8, FORMAT_SIZE_AT, 0x7FFFFFF0), -1, 0},
        WavCase{"EmptyData", make_wav(WavFormat{}, Bytes{}), -1, 0},
        WavCase{"Empty", Bytes{}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSound, MissingFileGivesNoSound)
{
    EXPECT_EQ(load_wav("C:\\tallowmere\\games\\none.wav"), NO_SOUND);
    EXPECT_EQ(sound_status(NO_SOUND), -1);
    EXPECT_EQ(play_sound(NO_SOUND, 0), 1);
}

TEST_F(GameSound, TableHoldsSixtyFourSounds)
{
    const int first = load_wav(put_wav("a.wav", mono8).c_str());
    ASSERT_EQ(first, 0);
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
    load_game_sounds(other.c_str(), other.c_str(), fire.c_str());
    ASSERT_NE(game_sounds.fire[FIRE_SOUNDS - 1], NO_SOUND);

    std::vector<int> played;
    for (int shot = 0; shot < 9; ++shot) {
        played.push_back(play_fire_sound());
        wait_ms(30);
    }
    const std::vector<int> fire_slots(game_sounds.fire, game_sounds.fire + FIRE_SOUNDS);
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 8), fire_slots);
    EXPECT_EQ(played[8], NO_SOUND);
    for (int id : fire_slots)
        EXPECT_EQ(sound_status(id), SOUND_PLAYING);
}

TEST_F(GameSound, LoadingStopsAtTheFirstSoundThatFails)
{
    const std::string good = put_wav("good.wav", mono8);
    load_game_sounds(good.c_str(), "C:\\tallowmere\\games\\missing.wav", good.c_str());
    EXPECT_EQ(game_sounds.background, 0);
    EXPECT_EQ(game_sounds.explosion, NO_SOUND);
    for (int id : game_sounds.fire)
        EXPECT_EQ(id, NO_SOUND);
    EXPECT_EQ(play_fire_sound(), NO_SOUND);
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
    ASSERT_EQ(delete_sound(looping), 1);
    EXPECT_EQ(sound_status(looping), -1);
}

}  // namespace
