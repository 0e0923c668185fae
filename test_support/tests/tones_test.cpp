// The tone measures against sines made here: their frequencies and amplitudes are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "test_support/tones.h"

namespace {

using namespace test_support;

constexpr int kRate = 11025;

// `count` samples of a sine of `amplitude` sample steps around 128, from sample `start`.
void add_sine(Samples& samples, std::size_t start, std::size_t count, double hertz, double amplitude) {
    for (std::size_t i = start; i < start + count; ++i) {
        const double value = samples[i] + amplitude * std::sin(2 * std::numbers::pi * hertz * i / kRate);
        samples[i] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
    }
}

TEST(Tones, CrossingsGiveTheFrequency) {
    for (double hertz : {90.0, 440.0, 1234.0, 3000.0}) {
        Samples samples(kRate, 128);
        add_sine(samples, 0, samples.size(), hertz, 60);
        EXPECT_NEAR(crossing_frequency(samples, 0, samples.size(), kRate), hertz, hertz * 0.005) << hertz;
    }
    EXPECT_EQ(crossing_frequency(Samples(100, 128), 0, 100, kRate), 0);
}

// A sine of amplitude A through the Hann window reads A / 2; 10 % away it reads little.
TEST(Tones, AmplitudeAtTheToneAndBesideIt) {
    Samples samples(1024, 128);
    add_sine(samples, 0, samples.size(), 1200, 100);
    EXPECT_NEAR(tone_amplitude(samples, 0, 1024, 1200, kRate), 50, 1.5);
    EXPECT_LT(tone_amplitude(samples, 0, 1024, 1080, kRate), 2);
    EXPECT_LT(tone_amplitude(samples, 0, 1024, 1320, kRate), 2);
    EXPECT_LT(tone_amplitude(Samples(1024, 128), 0, 1024, 1200, kRate), 0.001);
}

// Four windows of ten hold the tone, over a louder tone elsewhere and noise everywhere.
TEST(Tones, WindowsWithTheToneAmongOtherSounds) {
    Samples samples(10 * 1024, 128);
    std::mt19937 generator(7);
    for (std::uint8_t& sample : samples) sample = static_cast<std::uint8_t>(128 + generator() % 21 - 10);
    add_sine(samples, 0, samples.size(), 330, 50);
    for (int window : {1, 2, 5, 8}) add_sine(samples, window * 1024, 1024, 1200, 40);
    EXPECT_EQ(windows_with_tone(samples, 1024, 1200, kRate, 10), 4);
    EXPECT_EQ(windows_with_tone(samples, 1024, 1750, kRate, 10), 0);
    EXPECT_EQ(windows_with_tone(samples, 1024, 330, kRate, 10), 10);
}

}  // namespace
