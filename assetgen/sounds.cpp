/*
 * Synthesises the three default sounds as float signals, one sample per step of t = i / kRate, and
 * converts each to unsigned 8-bit. The conversion normalises the signal to a chosen peak and adds
 * dither. All randomness comes from Noise, a minstd_rand with fixed seeds, so every run gives the
 * same bytes. The fire and explosion sounds end with a short fade_out so the cut does not click.
 * The tune instead wraps its notes and echo around the loop, so its end joins its start.
 */
#include "assetgen/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "assetgen/wav_file.h"

namespace assetgen {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRate = kSampleRate;

// Reproducible white noise, -1..1.
class Noise {
 public:
  explicit Noise(unsigned seed) : engine_(seed) {}
  // Maps the engine's output range [min, max] onto [0, 1], then onto [-1, 1].
  float next() {
    return float(engine_() - std::minstd_rand::min()) /
               float(std::minstd_rand::max() - std::minstd_rand::min()) * 2 - 1;
  }

 private:
  std::minstd_rand engine_;
};

// Truncates: at 11025 samples a second, 0.30 s gives 3307 samples rather than 3307.5.
int samples_for(float seconds) { return static_cast<int>(seconds * kRate); }

// Scales the signal to the given peak and quantises it with a little dither.
std::vector<std::uint8_t> to_unsigned_8bit(std::vector<float> signal, float peak) {
  float loudest = 0;
  for (float s : signal) loudest = std::max(loudest, std::abs(s));
  // The loudest sample is scaled to exactly `peak`. An all-zero signal gets gain 0 instead of a
  // division by zero.
  const float gain = loudest > 0 ? peak / loudest : 0;
  Noise dither(7);
  std::vector<std::uint8_t> samples;
  samples.reserve(signal.size());
  for (float s : signal) {
    // 128 is the silent midpoint of unsigned 8-bit. The mean of two uniform values has a
    // triangular spread on [-1, 1], which the 0.5 scales to ±0.5 of a step. A scaled sample of 0.8
    // lands near 128 + 101.6 = 229.6.
    const float value = 128 + 127 * s * gain + 0.5f * (dither.next() + dither.next()) / 2;
    samples.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)));
  }
  return samples;
}

// Fades the last `seconds` of the signal to silence.
void fade_out(std::vector<float>& signal, float seconds) {
  // The fade is capped at the signal's length, so a shorter signal fades over its whole length.
  const int length = std::min<int>(samples_for(seconds), static_cast<int>(signal.size()));
  // i counts back from the end: the last sample is multiplied by 0 and the first faded one by
  // (length - 1) / length. A length of 0 skips the loop, so nothing divides by zero.
  for (int i = 0; i < length; ++i) signal[signal.size() - 1 - i] *= float(i) / length;
}

// Note 69 is 440 Hz, and each 12 notes is an octave: note 57 gives 220 Hz.
float note_frequency(int midi_note) { return 440.0f * std::pow(2.0f, (midi_note - 69) / 12.0f); }

}  // namespace

std::vector<std::uint8_t> fire_sound() {
  const int length = samples_for(0.30f);
  std::vector<float> signal(length);
  Noise noise(11);
  float phase = 0;
  for (int i = 0; i < length; ++i) {
    const float t = i / kRate;
    // An exponential sweep from 1500 Hz down to 150 Hz over 0.3 s. Halfway, at 0.15 s, it is 1500
    // * sqrt(0.1) ≈ 474 Hz.
    const float frequency = 1500 * std::pow(150.0f / 1500, t / 0.30f);
    // Phase is kept in cycles and wrapped to [0, 1) so the wave stays continuous while the
    // frequency changes. Computing frequency * t directly would jump.
    phase = std::fmod(phase + frequency / kRate, 1.0f);
    const float square = phase < 0.5f ? 1.0f : -1.0f;
    // A 3 ms ramp keeps the first sample from clicking.
    const float attack = std::min(1.0f, t / 0.003f);
    // The square decays over 90 ms and the noise over 30 ms, so the hiss is heard only at the very
    // start.
    signal[i] = attack * (0.7f * square * std::exp(-t / 0.09f) +
                          0.3f * noise.next() * std::exp(-t / 0.03f));
  }
  fade_out(signal, 0.02f);
  return to_unsigned_8bit(std::move(signal), 0.8f);
}

std::vector<std::uint8_t> explosion_sound() {
  const int length = samples_for(1.3f);
  std::vector<float> signal(length);
  Noise noise(23);
  float filtered = 0, phase = 0;
  for (int i = 0; i < length; ++i) {
    const float t = i / kRate;
    // A one-pole low pass whose corner falls from 3 kHz to 150 Hz.
    const float corner = 3000 * std::pow(150.0f / 3000, std::min(1.0f, t / 1.0f));
    // The one-pole coefficient k = 1 - exp(-2π fc / rate) is about 0.82 at 3000 Hz and about 0.08
    // at 150 Hz. Smaller k smooths the noise more.
    const float k = 1 - std::exp(-kTwoPi * corner / kRate);
    filtered += k * (noise.next() - filtered);
    // The rumble falls from 90 Hz to 35 Hz over the whole 1.3 s, while the filter corner stops
    // falling after 1 s.
    const float rumble_frequency = 90 * std::pow(35.0f / 90, t / 1.3f);
    phase = std::fmod(phase + rumble_frequency / kRate, 1.0f);
    const float attack = std::min(1.0f, t / 0.005f);
    // The whole sound decays with a 350 ms time constant after a 5 ms attack.
    signal[i] = attack * std::exp(-t / 0.35f) *
                (filtered * 1.6f + 0.5f * std::sin(kTwoPi * phase));
  }
  fade_out(signal, 0.1f);
  return to_unsigned_8bit(std::move(signal), 0.9f);
}

std::vector<std::uint8_t> background_tune() {
  constexpr float kBeat = 0.6f;  // 100 beats a minute
  constexpr int kBars = 4, kBeatsPerBar = 4;
  // 4 bars of 4 beats at 0.6 s make 9.6 s, which is 105840 samples at 11025 a second.
  const int length = samples_for(kBars * kBeatsPerBar * kBeat);
  std::vector<float> signal(length);

  // Every note is added around the loop, so whatever rings past the end sounds at its
  // start: the tune joins without a click.
  auto add_note = [&](float start, float duration, int midi_note, float level, auto voice) {
    const float frequency = note_frequency(midi_note);
    const int first = samples_for(start), count = samples_for(duration);
    for (int i = 0; i < count; ++i) {
      const float t = i / kRate;
      // Each note ramps down linearly over the last 50 ms of its own duration.
      const float release = std::min(1.0f, (count - i) / kRate / 0.05f);
      // The last pluck starts at 7.2 + 7 * 0.3 = 9.3 s and lasts 1.2 s, so its final 0.9 s wraps
      // to the start of the loop.
      signal[(first + i) % length] += level * release * voice(t, frequency);
    }
  };
  // The fundamental plus a quieter second harmonic, with a 5 ms attack and a 0.3 s decay.
  const auto pluck = [](float t, float f) {
    const float attack = std::min(1.0f, t / 0.005f);
    return attack * std::exp(-t / 0.3f) *
           (std::sin(kTwoPi * f * t) + 0.3f * std::sin(2 * kTwoPi * f * t));
  };
  const auto bass = [](float t, float f) {
    const float attack = std::min(1.0f, t / 0.08f);
    const float x = std::fmod(f * t, 1.0f);
    // A triangle from the phase x in [0, 1): x = 0 gives 1, x = 0.5 gives -1, and x near 1 gives 1
    // again.
    const float triangle = 4 * std::abs(x - 0.5f) - 1;
    return attack * std::exp(-t / 1.6f) * triangle;
  };

  // Am, F, C, G: bass root a bar long, arpeggio in eighths.
  const int roots[kBars] = {57, 53, 48, 55};
  // Only the first bar uses 3 for a minor third; the others use 4 for a major third.
  const int chords[kBars][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};
  const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 1};  // chord steps; 3 is the octave
  for (int bar = 0; bar < kBars; ++bar) {
    const float bar_start = bar * kBeatsPerBar * kBeat;
    // The bass plays one octave below the root: 57 - 12 = 45.
    add_note(bar_start, kBeatsPerBar * kBeat, roots[bar] - 12, 0.5f, bass);
    for (int step = 0; step < 8; ++step) {
      const int degree = pattern[step];
      // The arpeggio sits an octave above the root, and degree 3 adds a second octave. In bar 0,
      // step 1 gives 57 + 12 + 3 = 72 and step 3 gives 81.
      const int note = roots[bar] + 12 + (degree == 3 ? 12 : chords[bar][degree]);
      // Notes start an eighth (0.3 s) apart and each lasts 1.2 s, so they overlap. Even steps are
      // played louder.
      add_note(bar_start + step * kBeat / 2, 1.2f, note, step % 2 ? 0.22f : 0.3f, pluck);
    }
  }

  // A soft echo three eighths late, also around the loop.
  const int delay = samples_for(1.5f * kBeat);
  // The first pass reads this copy of the dry signal wherever it reaches ahead of the index.
  std::vector<float> echoed = signal;
  // Within one pass, the first `delay` samples read wrapped indices near the end that the pass has
  // not updated yet. Repeating the pass lets echoes from the end of the loop carry into its start.
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < length; ++i) {
      // Adding length keeps the index non-negative. Each repeat of the echo is 0.35 of the one
      // before.
      echoed[i] = signal[i] + 0.35f * echoed[(i - delay + length) % length];
    }
  }
  // The tune is normalised to a lower peak (0.55) than the two effects.
  return to_unsigned_8bit(std::move(echoed), 0.55f);
}

}  // namespace assetgen
