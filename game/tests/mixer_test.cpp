/*
 * Tests mixer_mix, which adds each playing buffer's unsigned 8-bit samples as offsets from the
 * silence level 128, clips the sum to 0..255, and moves each buffer's own position forward,
 * stopping it or wrapping it at its end. Buffers hold their samples through a shared pointer, so a
 * second buffer over the same samples keeps its own position and flags.
 */
#include "game/mixer.h"

#include <gtest/gtest.h>

namespace {

// Returns a buffer that is already playing, its samples moved into a new shared vector.
SoundBuffer buffer_of(std::vector<std::uint8_t> samples, bool looping)
{
    SoundBuffer buffer{std::make_shared<std::vector<std::uint8_t>>(std::move(samples))};
    buffer.playing = true;
    buffer.looping = looping;
    return buffer;
}

TEST(GameMixer, AddsPlayingBuffersAroundSilenceAndCutsToEightBits)
{
    SoundBuffer loud = buffer_of({228, 250, 10, 128}, false);
    SoundBuffer soft = buffer_of({138, 100, 20, 128}, false);
    SoundBuffer stopped = buffer_of({255, 255, 255, 255}, false);
    stopped.playing = false;
    // The null entry and the stopped buffer must both be skipped; the stopped one's 255s would
    // otherwise raise every output.
    SoundBuffer* buffers[] = {&loud, nullptr, &soft, &stopped};
    std::uint8_t out[4];
    mixer_mix(buffers, 4, out, 4);
    EXPECT_EQ(out[0], 238);   // 128 + 100 + 10
    EXPECT_EQ(out[1], 222);   // 128 + 122 - 28
    EXPECT_EQ(out[2], 0);     // 128 - 118 - 108, cut at 0
    EXPECT_EQ(out[3], 128);
}

TEST(GameMixer, BufferStopsAtItsEndUnlessLooping)
{
    SoundBuffer once = buffer_of({130, 131, 132}, false);
    SoundBuffer looping = buffer_of({140, 141, 142}, true);
    std::uint8_t out[8];

    SoundBuffer* first[] = {&once};
    mixer_mix(first, 1, out, 8);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{130, 131, 132, 128, 128, 128, 128, 128}));
    EXPECT_FALSE(once.playing);

    SoundBuffer* second[] = {&looping};
    mixer_mix(second, 1, out, 8);
    EXPECT_EQ(std::vector<int>(out, out + 8), (std::vector<int>{140, 141, 142, 140, 141, 142, 140, 141}));
    EXPECT_TRUE(looping.playing);
    // The looping buffer's position carries over between calls: after 8 samples of a 3-sample
    // buffer it stands at index 2, so this call starts with 142.
    mixer_mix(second, 1, out, 2);
    EXPECT_EQ(out[0], 142);
    EXPECT_EQ(out[1], 140);
}

TEST(GameMixer, DuplicatesShareSamplesButPlayFromTheirOwnPosition)
{
    SoundBuffer original = buffer_of({130, 140, 150, 160}, false);
    SoundBuffer copy{original.samples};
    SoundBuffer* alone[] = {&original};
    std::uint8_t out[2];
    // Moves the original two samples on while the copy is not yet mixed, so in the next call the
    // original reads 150, 160 and the copy reads 130, 140.
    mixer_mix(alone, 1, out, 2);
    copy.playing = true;
    SoundBuffer* both[] = {&original, &copy};
    mixer_mix(both, 2, out, 2);
    EXPECT_EQ(out[0], 128 + 22 + 2);   // original at sample 2, the copy at sample 0
    EXPECT_EQ(out[1], 128 + 32 + 12);
}

}  // namespace
