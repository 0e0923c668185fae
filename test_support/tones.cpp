/*
 * Measures tones in 8-bit unsigned mono samples centred on 128, either by counting crossings of a
 * lone tone or by a Goertzel amplitude at one frequency, which windows_with_tone runs over
 * back-to-back windows and checks against probes 10 % lower and higher.
 */
#include "test_support/tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace test_support {

double crossing_frequency(const Samples& samples, std::size_t from, std::size_t to, int rate) {
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    // Starting at from + 1 lets each sample be compared with the one before it, and the size check
    // stops the loop early when `to` runs past the end.
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) {
        if (samples[i - 1] < 128 && samples[i] >= 128) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    if (crossings < 2) return 0;
    // The first and last crossings are crossings - 1 periods apart; for example, 5 crossings
    // spanning 400 samples at 8000 Hz give 4 * 8000 / 400 = 80 Hz.
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Goertzel's recurrence at one frequency over Hann-weighted samples; the Hann window's
// mean of 1/2 is made up for, so a sine of amplitude A reads about A / 2.
double tone_amplitude(const Samples& samples, std::size_t from, std::size_t count, double hertz, int rate) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hertz / rate);
    double previous = 0;
    double before = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (count - 1));
        const double value = (samples[from + i] - 128.0) * hann + coefficient * previous - before;
        before = previous;
        previous = value;
    }
    // Rounding can push this slightly below zero, which is why the next line clamps it before the
    // square root.
    const double power = previous * previous + before * before - coefficient * previous * before;
    return std::sqrt(std::max(0.0, power)) * 2 / static_cast<double>(count);
}

int windows_with_tone(const Samples& samples, std::size_t window, double hertz, int rate, double least) {
    int found = 0;
    // Trailing samples that do not fill a whole window are never measured.
    for (std::size_t from = 0; from + window <= samples.size(); from += window) {
        const double at = tone_amplitude(samples, from, window, hertz, rate);
        const double below = tone_amplitude(samples, from, window, hertz * 0.9, rate);
        const double above = tone_amplitude(samples, from, window, hertz * 1.1, rate);
        found += at >= least && at >= 2 * std::max(below, above);
    }
    return found;
}

}  // namespace test_support
