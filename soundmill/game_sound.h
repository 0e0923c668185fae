// Turning a sound file into the sound the game plays: a RIFF WAVE file of 8-bit
// unsigned mono PCM at the mixer's 11025 samples a second, resampled by libsamplerate,
// at most kLongestSoundSeconds long.
#pragma once

#include <string>
#include <string_view>

namespace soundmill {

// The game keeps each of its three sounds whole in memory; ten minutes outlasts a
// round and is 6.6 MB of samples.
constexpr int kLongestSoundSeconds = 600;

struct Conversion {
    bool converted = false;
    std::string reason;   // why not, when not converted
    bool cut = false;     // converted, but only its first kLongestSoundSeconds
};

// Converts `source` (any sound SoundSource reads) into `destination` (Windows-form
// paths, or host paths with "/"). The result is written to a temporary file in the
// destination's folder and takes its name only once complete, so a failure leaves
// whatever stood at `destination` as it was.
Conversion convert_to_game_sound(std::string_view source, std::string_view destination);

}  // namespace soundmill
