// soundmill on sounds made in the test by sox (Opus by libsndfile itself): what it writes
// loads in the game's own WAV loader and holds the source's tone; what it cannot read
// gives one line naming the file and the reason, and leaves the destination as it was.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/mixer.h"
#include "game/sound.h"
#include "game/tests/game_test_support.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/tones.h"

namespace {

namespace fs = std::filesystem;
using game_test::Bytes;

// Length of each generated tone; sizes are checked against 2 × 11025 samples.
constexpr double kToneSeconds = 2.0;

// Every source is made by sox, so the tests skip without it.
bool have_sox() { return test_support::run_capturing("sox", {"--version"}).exit_code == 0; }

// A tone at half of full scale, written by sox with the format options given.
bool sox_tone(const fs::path& file, std::vector<std::string> format, int frequency, double seconds = kToneSeconds) {
    // -n has sox synthesise from nothing, and the format options apply to the file named after
    // them. For {"-r","44100"} and 440 the call is sox -n -r 44100 file synth 2.000000 sine 440
    // gain -6; gain -6 about halves the amplitude.
    std::vector<std::string> arguments = {"-n"};
    arguments.insert(arguments.end(), format.begin(), format.end());
    for (std::string argument : {file.string(), std::string("synth"), std::to_string(seconds), std::string("sine"),
                                 std::to_string(frequency), std::string("gain"), std::string("-6")})
        arguments.push_back(argument);
    const test_support::ProgramRun run = test_support::run_capturing("sox", arguments);
    // The failure is reported with sox's own error text and also returned, so callers can assert
    // on it.
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    return run.exit_code == 0;
}

// sox writes no Opus; libsndfile does.
bool opus_tone(const fs::path& file, int frequency) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
    SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
    if (sound == nullptr) return false;
    // 2 seconds at 48000 is 96000 samples of a half-scale sine.
    std::vector<float> samples(static_cast<std::size_t>(kToneSeconds * info.samplerate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / info.samplerate));
    const bool written = sf_write_float(sound, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                         static_cast<sf_count_t>(samples.size());
    // sf_close runs even when the write fell short, so the handle is always released.
    return sf_close(sound) == 0 && written;
}

// What the game's mixer would play: the samples of a loaded slot.
struct Tone {
    double frequency = 0;   // from rising crossings of the silence level 128
    // Mean sample value; unsigned 8-bit silence is 128.
    double mean = 0;
    // Start at the opposite extremes so the first sample sets both.
    int lowest = 255;
    int highest = 0;
};

// Measured over the middle of the sound, away from the resampler's edges.
Tone measure(const std::vector<std::uint8_t>& samples) {
    Tone tone;
    // A tenth is skipped at each end: of 22050 samples, indices 2205 to 19844 are measured.
    const std::size_t from = samples.size() / 10;
    const std::size_t to = samples.size() - from;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += samples[i];
        tone.lowest = std::min<int>(tone.lowest, samples[i]);
        tone.highest = std::max<int>(tone.highest, samples[i]);
    }
    tone.mean = sum / static_cast<double>(to - from);
    tone.frequency = test_support::crossing_frequency(samples, from, to, MIX_RATE);
    return tone;
}

class Soundmill : public game_test::GameFolder {
protected:
    void SetUp() override {
        GameFolder::SetUp();
        // GTEST_SKIP in SetUp also skips the test body.
        if (!have_sox()) GTEST_SKIP() << "sox is not installed (Debian: sox, libsox-fmt-all)";
        sources = root / "my sounds";
        fs::create_directories(sources);
        // load_wav needs the game's sound system up; TearDown shuts it down.
        ASSERT_EQ(sound_init(), 1);
    }
    void TearDown() override {
        sound_shutdown();
        GameFolder::TearDown();
    }

    // Runs the built converter as its own process with the two paths as separate arguments,
    // capturing its exit code and standard error.
    test_support::ProgramRun soundmill(const fs::path& source, const fs::path& destination) {
        return test_support::run_capturing(test_support::built_path("soundmill"), {source.string(), destination.string()});
    }

    // The game folder's file through the game's loader: its samples, or none.
    std::vector<std::uint8_t> game_samples(const std::string& name) {
        // Loads through the game's own loader by its Windows-form path; NO_SOUND means the loader
        // refused the file.
        const int id = load_wav(("C:\\tallowmere\\games\\" + name).c_str());
        if (id == NO_SOUND) return {};
        // Every converted file must come out at the mixer's rate.
        EXPECT_EQ(sound_table[id].rate, MIX_RATE);
        return *sound_table[id].buffer->samples;
    }

    // Files in the game folder whose names start with ".~"; the table-driven tests expect none
    // after all their runs.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(games))
            if (entry.path().filename().string().starts_with(".~")) names.push_back(entry.path().filename());
        return names;
    }

    fs::path sources;
};

// One source to make: its file name, sox's format options, and the tone's frequency.
struct ToneCase {
    const char* file;
    std::vector<std::string> sox_format;   // empty: Opus through libsndfile
    int frequency;
};

// The forms people's sounds come in. A 24-bit stereo WAV comes with the extensible header.
const ToneCase kToneCases[] = {
    {"tone.mp3", {"-r", "44100", "-c", "2"}, 440},
    {"tone.ogg", {"-r", "44100", "-c", "1"}, 440},
    {"tone.flac", {"-r", "44100", "-b", "24"}, 1000},
    {"float.wav", {"-r", "44100", "-e", "floating-point", "-b", "32"}, 440},
    {"stereo 48k.wav", {"-r", "48000", "-c", "2", "-b", "16"}, 440},
    {"extensible 24-bit.wav", {"-r", "96000", "-c", "2", "-b", "24"}, 1000},
    {"game form.wav", {"-r", "11025", "-c", "1", "-b", "8"}, 440},
    {"an mp3 really.wav", {"-t", "mp3", "-r", "22050", "-c", "1"}, 1000},
    {"tone.opus", {}, 440},
};

TEST_F(Soundmill, EveryFormLoadsInTheGameWithTheSourcesTone) {
    for (const ToneCase& tone_case : kToneCases) {
        SCOPED_TRACE(tone_case.file);
        const fs::path source = sources / tone_case.file;
        ASSERT_TRUE(tone_case.sox_format.empty() ? opus_tone(source, tone_case.frequency)
                                                 : sox_tone(source, tone_case.sox_format, tone_case.frequency));
        // Each case writes its own destination, named after its source.
        const std::string converted = std::string(tone_case.file) + " converted.wav";
        const test_support::ProgramRun run = soundmill(source, games / converted);
        EXPECT_EQ(run.exit_code, 0);
        // Standard error must be empty, so no decoder warning may reach it.
        EXPECT_EQ(run.errors, "");
        const std::vector<std::uint8_t> samples = game_samples(converted);
        // An empty result means the game's loader refused the file.
        ASSERT_FALSE(samples.empty());
        // MP3 and Opus add their encoders' padding.
        EXPECT_NEAR(static_cast<double>(samples.size()), kToneSeconds * MIX_RATE, 0.05 * kToneSeconds * MIX_RATE);
        const Tone tone = measure(samples);
        // Within 2%: a 440 Hz tone may read from 431.2 to 448.8.
        EXPECT_NEAR(tone.frequency, tone_case.frequency, 0.02 * tone_case.frequency);
        // Half of full scale around the unsigned silence 128: 128 -+ 64.
        EXPECT_NEAR(tone.mean, 128, 3);
        // 8 steps of slack either side of the half-scale extremes.
        EXPECT_NEAR(tone.lowest, 64, 8);
        EXPECT_NEAR(tone.highest, 192, 8);
        // The sound table is emptied and set up again so every case loads into a fresh table.
        delete_all_sounds();
        sound_init();
    }
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// A sound longer than the game holds: two hours of MP3 (a ten-second tone repeated;
// MP3 frames stand each on their own) become the first ten minutes, with a line.
TEST_F(Soundmill, TwoHourMp3IsCutToTenMinutes) {
    const fs::path ten_seconds = sources / "ten.mp3";
    // 8000 samples a second, mono, ten seconds; its 720 copies make 7200 seconds, two hours.
    ASSERT_TRUE(sox_tone(ten_seconds, {"-r", "8000", "-c", "1", "-C", "8"}, 440, 10));
    const std::string piece = test_support::read_file(ten_seconds);
    std::string two_hours;
    for (int i = 0; i < 720; ++i) two_hours += piece;
    const fs::path source = sources / "two hours.mp3";
    ASSERT_TRUE(test_support::write_file(source, two_hours));

    const test_support::ProgramRun run = soundmill(source, games / "long.wav");
    EXPECT_EQ(run.exit_code, 0);
    // The cut still exits 0 and leaves exactly one line naming the source.
    EXPECT_EQ(run.errors, "soundmill: " + source.string() + ": cut to its first 10 minutes, the longest sound the game holds\n");
    const std::vector<std::uint8_t> samples = game_samples("long.wav");
    // Exactly 600 × 11025 = 6,615,000 samples, the converter's cap.
    EXPECT_EQ(samples.size(), 600u * MIX_RATE);
    EXPECT_NEAR(measure(samples).frequency, 440, 0.02 * 440);
}

// A WAV whose data chunk claims more than the file holds gives what is there, as the
// game's own loader does with such a file.
TEST_F(Soundmill, WavCutShortGivesWhatItHolds) {
    const fs::path whole = sources / "whole.wav";
    ASSERT_TRUE(sox_tone(whole, {"-r", "48000", "-c", "2", "-b", "16"}, 440));
    const std::string bytes = test_support::read_file(whole);
    const fs::path half = sources / "half.wav";
    // Keeps a 44-byte header and half the data after it, so the header still claims two seconds
    // while only about one is there.
    ASSERT_TRUE(test_support::write_file(half, bytes.substr(0, 44 + (bytes.size() - 44) / 2)));
    const test_support::ProgramRun run = soundmill(half, games / "half.wav");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<std::uint8_t> samples = game_samples("half.wav");
    // About 11025 samples, within 0.02 seconds' worth (220.5).
    EXPECT_NEAR(static_cast<double>(samples.size()), kToneSeconds / 2 * MIX_RATE, 0.02 * MIX_RATE);
    EXPECT_NEAR(measure(samples).frequency, 440, 0.02 * 440);
}

// How a bad source is made from a good one: kept as is, truncated to `at` bytes, or with every
// 50th byte from `at` changed.
enum class Damage { none, cut_to, overwrite_every_50th_byte_from };

struct BadCase {
    const char* file;
    const char* made_from;   // a tone file of kBadSources, "text", "folder" or "missing"
    Damage damage;
    std::size_t at;
    const char* reason;   // the line's reason, or its start when it ends in a blank
};

// Good tones from which the damaged sources of kBadCases are cut or altered.
const ToneCase kBadSources[] = {
    {"tone.mp3", {"-r", "44100", "-c", "2"}, 440},
    {"tone.ogg", {"-r", "44100", "-c", "1"}, 440},
    {"tone.flac", {"-r", "44100"}, 440},
    {"tone.wav", {"-r", "48000", "-c", "2", "-b", "16"}, 440},
};

// The reasons cover an unknown format, the catch-all open failure, a length shortfall, decoder
// errors, an empty source, and the system's text for a folder or a missing path.
const BadCase kBadCases[] = {
    {"text.wav", "text", Damage::none, 0, "not a sound in a known format"},
    {"text.mp3", "text", Damage::none, 0, "not a sound in a known format"},
    {"header only.mp3", "tone.mp3", Damage::cut_to, 100, "a damaged sound file, or one of a kind it cannot read"},
    {"overwritten.mp3", "tone.mp3", Damage::overwrite_every_50th_byte_from, 500,
     "damaged sound data: it ends after "},
    {"header only.ogg", "tone.ogg", Damage::cut_to, 30, "a damaged sound file, or one of a kind it cannot read"},
    {"cut.ogg", "tone.ogg", Damage::cut_to, 2000, "a damaged sound file"},
    {"overwritten.ogg", "tone.ogg", Damage::overwrite_every_50th_byte_from, 200, "a damaged sound file"},
    {"header only.flac", "tone.flac", Damage::cut_to, 50, "a damaged sound file, or one of a kind it cannot read"},
    {"cut.flac", "tone.flac", Damage::cut_to, 10000, "damaged sound data (flac decoder lost sync)"},
    {"overwritten.flac", "tone.flac", Damage::overwrite_every_50th_byte_from, 200,
     "damaged sound data (flac decoder lost sync)"},
    {"header only.wav", "tone.wav", Damage::cut_to, 44, "it holds no sound"},
    {"a folder.wav", "folder", Damage::none, 0, "Is a directory"},
    {"missing.wav", "missing", Damage::none, 0, "No such file or directory"},
};

TEST_F(Soundmill, WhatItCannotReadGivesOneLineAndLeavesTheDestination) {
    // All good tones are made first; damaged copies are derived from them by file name.
    for (const ToneCase& tone : kBadSources) ASSERT_TRUE(sox_tone(sources / tone.file, tone.sox_format, tone.frequency));
    // Written to the destination before each run, and required to be there unchanged afterwards.
    const std::string earlier = "RIFF the sound chosen before";
    for (const BadCase& bad : kBadCases) {
        SCOPED_TRACE(bad.file);
        const fs::path source = sources / bad.file;
        const std::string made_from = bad.made_from;
        if (made_from == "text") {
            ASSERT_TRUE(test_support::write_file(source, "These are the words of a song, not its sound.\n"));
        } else if (made_from == "folder") {
            fs::create_directories(source);
        } else if (made_from != "missing") {
            // Damage works on the bytes of the named good tone, written out under the bad case's
            // name.
            std::string bytes = test_support::read_file(sources / bad.made_from);
            if (bad.damage == Damage::cut_to) bytes.resize(bad.at);
            // Flips bits in every 50th byte from `at` on, spreading damage through the stream; the
            // loop runs only for that kind of damage.
            for (std::size_t i = bad.at; bad.damage == Damage::overwrite_every_50th_byte_from && i < bytes.size(); i += 50)
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            ASSERT_TRUE(test_support::write_file(source, bytes));
        }
        const fs::path destination = games / "chosen before.wav";
        ASSERT_TRUE(test_support::write_file(destination, earlier));
        const test_support::ProgramRun run = soundmill(source, destination);
        EXPECT_EQ(run.exit_code, 1);
        const std::string line_start = "soundmill: " + source.string() + ": " + bad.reason;
        // A reason ending in a blank is only a prefix, for messages that carry measured seconds;
        // the output must still be a single line.
        if (line_start.ends_with(' ')) {
            EXPECT_TRUE(run.errors.starts_with(line_start)) << run.errors;
            EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        } else {
            // Otherwise the whole of standard error must be exactly the one line.
            EXPECT_EQ(run.errors, line_start + "\n");
        }
        EXPECT_EQ(test_support::read_file(destination), earlier);
    }
    // No case may leave a temporary file behind, even a failing one.
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// Names reach the converter whole, as arguments: nothing in them is run or split.
TEST_F(Soundmill, NamesWithQuotesAndCommandsAreOnlyNames) {
    // Quotes, a semicolon, command substitutions, non-ASCII letters and a long run of x; a shell
    // given these would create a file named pwned.
    const std::string hostile = "it's \"loud\"; $(touch pwned) `id` ä€ " + std::string(150, 'x');
    const fs::path source = sources / (hostile + ".ogg");
    ASSERT_TRUE(sox_tone(source, {"-r", "44100"}, 440));
    // The destination bears the same name, so both paths are passed untouched.
    const test_support::ProgramRun run = soundmill(source, games / (hostile + ".wav"));
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NEAR(measure(game_samples(hostile + ".wav")).frequency, 440, 0.02 * 440);
    // Both places a shell might have created it are checked.
    EXPECT_FALSE(fs::exists(games / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(Soundmill, AFolderThatIsNotThereIsNamed) {
    const fs::path source = sources / "tone.ogg";
    ASSERT_TRUE(sox_tone(source, {"-r", "44100"}, 440));
    // The destination's folder does not exist, so the temporary file cannot be made, and the line
    // names that folder with the system's reason.
    const test_support::ProgramRun run = soundmill(source, root / "no such folder" / "tone.wav");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, "soundmill: " + source.string() + ": the game's sound cannot be made in " +
                              (root / "no such folder").string() + ": No such file or directory\n");
}

TEST_F(Soundmill, WithoutTwoArgumentsItSaysHowToCallIt) {
    // One argument where two are needed.
    const test_support::ProgramRun run = test_support::run_capturing(test_support::built_path("soundmill"), {"one"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, "usage: soundmill <sound file> <game sound file>\n");
}

}  // namespace
