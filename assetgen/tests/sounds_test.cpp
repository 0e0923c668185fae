// The sounds as RIFF/WAVE files of the one format the game plays right.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "assetgen/tests/generated_assets.h"

namespace assetgen_test {
namespace {

struct Wav {
  std::uint16_t tag, channels, block_align, bits;
  std::uint32_t rate, byte_rate, format_bytes;
  std::string samples;
};

// Walks the chunks of a RIFF/WAVE file; nullopt when the layout is broken.
std::optional<Wav> parse_wav(const std::string& file) {
  if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE" ||
      u32_at(file, 4) != file.size() - 8) {
    return std::nullopt;
  }
  std::optional<Wav> wav;
  bool format_seen = false;
  for (size_t at = 12; at + 8 <= file.size();) {
    const std::string id = file.substr(at, 4);
    const std::uint32_t size = u32_at(file, at + 4);
    if (at + 8 + size > file.size()) return std::nullopt;
    if (id == "fmt ") {
      wav = Wav{u16_at(file, at + 8),  u16_at(file, at + 10), u16_at(file, at + 20),
                u16_at(file, at + 22), u32_at(file, at + 12), u32_at(file, at + 16),
                size,                  {}};
      format_seen = true;
    } else if (id == "data" && format_seen) {
      wav->samples = file.substr(at + 8, size);
    }
    at += 8 + size + (size & 1);
  }
  if (!wav || wav->samples.empty()) return std::nullopt;
  return wav;
}

int sample(const Wav& wav, size_t i) { return static_cast<std::uint8_t>(wav.samples[i]); }

struct SoundCase {
  const char* file;
  double min_seconds, max_seconds;
};

class AssetgenSounds : public AssetgenFiles, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(AssetgenSounds, IsAudible8BitMonoPcmAt11025Hz) {
  const std::optional<Wav> wav = parse_wav(asset(GetParam().file));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->tag, 1);
  // The game reads an 18-byte format record; it must lie inside the chunk.
  EXPECT_GE(wav->format_bytes, 18u);
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->rate, 11025u);
  EXPECT_EQ(wav->byte_rate, 11025u);
  EXPECT_EQ(wav->block_align, 1);
  EXPECT_EQ(wav->bits, 8);

  const double seconds = wav->samples.size() / 11025.0;
  EXPECT_GE(seconds, GetParam().min_seconds);
  EXPECT_LE(seconds, GetParam().max_seconds);

  // Centred on the unsigned silence level 128, and loud enough to hear.
  double sum = 0;
  int peak = 0;
  for (size_t i = 0; i < wav->samples.size(); ++i) {
    sum += sample(*wav, i);
    peak = std::max(peak, std::abs(sample(*wav, i) - 128));
  }
  EXPECT_NEAR(sum / wav->samples.size(), 128, 3);
  EXPECT_GE(peak, 64);
  EXPECT_LT(peak, 128);  // no clipping at 0 or 255
}

INSTANTIATE_TEST_SUITE_P(Defaults, AssetgenSounds,
                         ::testing::Values(SoundCase{"fire.wav", 0.2, 0.5},
                                           SoundCase{"explosions.wav", 0.8, 2.0},
                                           SoundCase{"thrust.wav", 5.0, 15.0}),
                         [](const auto& info) { return file_stem(info.param.file); });

TEST_F(AssetgenFiles, ShortSoundsEndInSilence) {
  for (const char* name : {"fire.wav", "explosions.wav"}) {
    const std::optional<Wav> wav = parse_wav(asset(name));
    ASSERT_TRUE(wav);
    const size_t n = wav->samples.size();
    for (size_t i = n - 20; i < n; ++i) EXPECT_NEAR(sample(*wav, i), 128, 2) << name;
  }
}

// The background loops forever: the step from its last sample back to its first is
// no larger than the steps inside it.
TEST_F(AssetgenFiles, BackgroundTuneLoopsWithoutAClick) {
  const std::optional<Wav> wav = parse_wav(asset("thrust.wav"));
  ASSERT_TRUE(wav);
  const size_t n = wav->samples.size();
  std::vector<int> steps;
  for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(sample(*wav, i) - sample(*wav, i - 1)));
  std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
  const int usual_largest_step = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(sample(*wav, 0) - sample(*wav, n - 1)), usual_largest_step);
}

}  // namespace
}  // namespace assetgen_test
