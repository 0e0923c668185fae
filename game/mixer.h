// The small software mixer behind the sound buffers: every playing buffer adds its
// 8-bit unsigned mono samples into the output, which is cut to the 8-bit range.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Samples a second of every sound and of the mixed output. Sounds in any other form
// reach the game through soundmill, which writes them at this rate.
constexpr int MIX_RATE = 11025;

// Status bits of a sound buffer.
constexpr int SOUND_PLAYING = 0x1;
constexpr int SOUND_LOOPING = 0x4;

struct SoundBuffer {
    std::shared_ptr<std::vector<std::uint8_t>> samples;   // shared by duplicates
    std::size_t position = 0;
    bool playing = false;
    bool looping = false;
};

// Mixes `count` buffers (null entries are skipped) into `out`, `length` samples of
// 8-bit unsigned mono. A buffer that reaches its end stops, or starts again when
// looping.
void mixer_mix(SoundBuffer* const* buffers, int count, std::uint8_t* out, int length);
