// Measuring tones in sound samples as the game mixes and plays them: 8-bit unsigned
// mono, silence at 128.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Samples = std::vector<std::uint8_t>;

// The frequency of the one tone in samples[from, to): rising crossings of the silence
// level, counted between the first and the last; 0 with fewer than two.
double crossing_frequency(const Samples& samples, std::size_t from, std::size_t to, int rate);

// The amplitude (in sample steps) of the part of samples[from, from + count) at `hertz`,
// measured through a Hann window: a full-scale sine of that frequency reads about 64
// when it fills the window, a tone 10 % away reads a small part of its own amplitude.
double tone_amplitude(const Samples& samples, std::size_t from, std::size_t count, double hertz, int rate);

// How many windows of `window` samples show a tone of `hertz`: at least `least`
// strong, and twice as strong as at 10 % below and above, so that loud sounds of other
// frequencies and noise do not count.
int windows_with_tone(const Samples& samples, std::size_t window, double hertz, int rate, double least);

}  // namespace test_support
