/*
 * Mixes 8-bit unsigned sounds in chunks of up to 512 samples. Each chunk sums every playing
 * buffer's samples into an int array as signed offsets from the silence level 128. The sum is then
 * shifted back and clamped to 0..255. Buffers advance as they are consumed, and stop or wrap at
 * their end.
 */
#include "game/mixer.h"

#include <algorithm>

namespace {

constexpr int SILENCE = 128;
constexpr int MIX_CHUNK = 512;

// Adds one buffer's samples to the signed sum, advancing its position.
void add_buffer(SoundBuffer& buffer, int* sum, int length)
{
    const std::vector<std::uint8_t>& samples = *buffer.samples;
    const std::size_t size = samples.size();
    int done = 0;
    while (done < length && buffer.playing) {
        if (buffer.position >= size) {
            // A looping buffer wraps to its start, but an empty one stops, so the loop cannot spin
            // on zero-length runs.
            if (buffer.looping && size > 0) {
                buffer.position = 0;
            } else {
                buffer.playing = false;
                buffer.position = 0;
                break;
            }
        }
        const int run = static_cast<int>(
            std::min<std::size_t>(size - buffer.position, length - done));
        const std::uint8_t* from = samples.data() + buffer.position;
        for (int i = 0; i < run; ++i)
            sum[done + i] += from[i] - SILENCE;
        done += run;
        buffer.position += run;
    }
    // A non-looping buffer that ends exactly with this chunk is stopped now rather than on the
    // next call.
    if (buffer.playing && !buffer.looping && buffer.position >= size) {
        buffer.playing = false;
        buffer.position = 0;
    }
}

}  // namespace

void mixer_mix(SoundBuffer* const* buffers, int count, std::uint8_t* out, int length)
{
    int sum[MIX_CHUNK];
    for (int start = 0; start < length; start += MIX_CHUNK) {
        const int chunk = std::min(MIX_CHUNK, length - start);
        std::fill(sum, sum + chunk, 0);
        for (int b = 0; b < count; ++b) {
            if (buffers[b] && buffers[b]->playing && buffers[b]->samples)
                add_buffer(*buffers[b], sum, chunk);
        }
        for (int i = 0; i < chunk; ++i)
            out[start + i] = static_cast<std::uint8_t>(std::clamp(sum[i] + SILENCE, 0, 255));
    }
}
