/*
 * Turns a sound file into the game's unsigned 8-bit mono WAV at MIX_RATE. convert_to_game_sound
 * opens a SoundSource and a temporary file beside the destination. write_game_sound opens a
 * GameWav over that stdio file, and resample_into pulls mono blocks from the source through
 * libsamplerate into it. The libsndfile handle is closed before the stdio file, since its close
 * writes the header's sizes. The temporary file replaces the destination only after both closes
 * succeed, and it is deleted on any failure.
 */
#include "soundmill/game_sound.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cstdio>
#include <vector>

#include "game/mixer.h"
#include "host/host.h"
#include "soundmill/sound_source.h"
#include "soundmill/stdio_sound_io.h"

namespace soundmill {
namespace {

constexpr std::size_t kBlockFrames = 4096;
// The cap in output frames: 11025 × 600 = 6,615,000.
constexpr long kLongestSound = static_cast<long>(MIX_RATE) * kLongestSoundSeconds;

// The game's WAV file, written into an open temporary file.
class GameWav {
public:
    // On failure sound_ stays null, so callers check is_open before add or finish.
    explicit GameWav(std::FILE* file) {
        SF_INFO info{};
        info.samplerate = MIX_RATE;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        sound_ = sf_open_virtual(stdio_sound_io(), SFM_WRITE, &info, file);
        // Samples beyond full scale (float sources may hold them) are cut, not wrapped.
        if (sound_ != nullptr) sf_command(sound_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    ~GameWav() {
        if (sound_ != nullptr) sf_close(sound_);
    }
    GameWav(const GameWav&) = delete;
    GameWav& operator=(const GameWav&) = delete;

    bool is_open() const { return sound_ != nullptr; }
    // True only when all count samples went out; libsndfile turns the floats into unsigned 8-bit
    // PCM.
    bool add(const float* samples, long count) {
        return sf_write_float(sound_, samples, count) == count;
    }
    // Writes the header's final sizes; true when everything reached the file.
    bool finish() {
        const bool closed = sf_close(sound_) == 0;
        // Cleared so the destructor does not close the handle a second time.
        sound_ = nullptr;
        return closed;
    }

private:
    SNDFILE* sound_ = nullptr;
};

// Owns a mono converter; state is null when src_new failed, with its code left in *error.
struct Resampler {
    SRC_STATE* state;
    explicit Resampler(int* error) : state(src_new(SRC_SINC_MEDIUM_QUALITY, 1, error)) {}
    ~Resampler() {
        if (state != nullptr) src_delete(state);
    }
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;
};

// Folder for the temporary file: "C:\\a\\b.wav" gives "C:\\a", "/b.wav" gives "/", and a bare name
// gives ".".
std::string folder_of(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return ".";
    return separator == 0 ? std::string(path.substr(0, 1)) : std::string(path.substr(0, separator));
}

// Reads the whole source (up to the longest sound) into `game` at the mixer's rate.
Conversion resample_into(SoundSource& source, GameWav& game) {
    Conversion result;
    // Output frames per input frame: a 44100 source gives 0.25.
    const double ratio = static_cast<double>(MIX_RATE) / source.rate();
    if (!src_is_valid_ratio(ratio)) {
        result.reason = "its rate of " + std::to_string(source.rate()) + " samples a second cannot be converted";
        return result;
    }
    int error = 0;
    Resampler resampler(&error);
    if (resampler.state == nullptr) {
        result.reason = src_strerror(error);
        return result;
    }
    std::vector<float> input;
    // One block's output plus slack: at ratio 0.25 that is 1024 + 64 frames.
    std::vector<float> output(static_cast<std::size_t>(kBlockFrames * ratio) + 64);
    long written = 0;
    bool input_ended = false;
    while (true) {
        if (!input_ended) {
            source.read_mono(kBlockFrames, &input);
            if (!source.reason().empty()) {
                result.reason = source.reason();
                return result;
            }
            input_ended = input.empty();
        }
        SRC_DATA block{};
        block.data_in = input.data();
        block.input_frames = static_cast<long>(input.size());
        block.data_out = output.data();
        block.output_frames = static_cast<long>(output.size());
        block.src_ratio = ratio;
        // Set once the source is exhausted, so libsamplerate flushes the frames it still holds.
        block.end_of_input = input_ended ? 1 : 0;
        // A block in takes several calls when the output has no room for all of it.
        do {
            if ((error = src_process(resampler.state, &block)) != 0) {
                result.reason = src_strerror(error);
                return result;
            }
            long count = block.output_frames_gen;
            // Frames past the cap are dropped: with 6,614,000 written and 2000 generated, 1000 are
            // kept and the rest of the source is never read.
            if (written + count > kLongestSound) {
                count = kLongestSound - written;
                result.cut = true;
            }
            if (!game.add(output.data(), count)) {
                result.reason = "the game's sound could not be written";
                return result;
            }
            written += count;
            if (result.cut) break;
            // Moves past the input the converter consumed, so the next call continues from there.
            block.data_in += block.input_frames_used;
            block.input_frames -= block.input_frames_used;
        } while (block.input_frames > 0 || (input_ended && block.output_frames_gen > 0));
        // Stops after a cut, or when a flush at end of input yields nothing; otherwise it reads
        // another block.
        if (result.cut || (input_ended && block.output_frames_gen == 0)) break;
    }
    // A source with no frames, such as a WAV header without data, is a failure.
    if (written == 0) {
        result.reason = "it holds no sound";
        return result;
    }
    result.converted = true;
    return result;
}

// The whole game's sound into the open file; closed by libsndfile before the file is.
Conversion write_game_sound(SoundSource& source, std::FILE* file) {
    GameWav game(file);
    if (!game.is_open()) return {false, "the game's sound could not be written", false};
    Conversion result = resample_into(source, game);
    // finish runs only on success; otherwise the GameWav destructor closes the handle.
    if (result.converted && !game.finish()) return {false, "the game's sound could not be written", false};
    return result;
}

}  // namespace

Conversion convert_to_game_sound(std::string_view source_path, std::string_view destination) {
    SoundSource source(source_path);
    if (!source.is_open()) return {false, source.reason(), false};

    const std::string folder = folder_of(destination);
    std::string reason;
    // Made in the destination's folder so replace_file can move it into place; an empty name means
    // it failed, and reason says why.
    const std::string temporary = host::create_temporary_file(folder, &reason);
    const std::string host_folder = host::map_path(folder);
    const std::string cannot_make = "the game's sound cannot be made in " + (host_folder.empty() ? folder : host_folder);
    if (temporary.empty()) return {false, cannot_make + ": " + reason, false};
    std::FILE* file = host::open_file(temporary, "w+b");
    if (file == nullptr) {
        host::delete_file(temporary);
        return {false, cannot_make, false};
    }
    Conversion result = write_game_sound(source, file);
    // fclose flushes stdio's buffer, so its failure undoes a success.
    if (std::fclose(file) != 0 && result.converted) result = {false, "the game's sound could not be written", false};
    if (result.converted && !host::replace_file(temporary, destination, &reason)) {
        result = {false, "the game's sound cannot take its name: " + reason, false};
    }
    if (!result.converted) host::delete_file(temporary);
    return result;
}

}  // namespace soundmill
