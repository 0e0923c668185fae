// RIFF/WAVE files in the one form the game plays right: PCM, mono, 8 bits, 11025
// samples a second.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 11025;

// The format chunk holds the 18-byte record with its extra-size field (0), which the
// game reads whole; the data chunk holds the unsigned 8-bit samples.
std::vector<std::uint8_t> wav_file(const std::vector<std::uint8_t>& samples);

}  // namespace assetgen
