/*
 * Writes 8-bit samples as a RIFF/WAVE file: an 18-byte PCM format chunk, then a data chunk, with
 * one silent 128 byte added when the sample count is odd.
 */
#include "assetgen/wav_file.h"

#include "assetgen/byte_writer.h"

namespace assetgen {

std::vector<std::uint8_t> wav_file(const std::vector<std::uint8_t>& samples) {
  constexpr std::uint32_t kFormatBytes = 18;
  const auto data_bytes = static_cast<std::uint32_t>(samples.size());
  const std::uint32_t pad = data_bytes % 2;  // chunks keep an even length
  ByteWriter out;
  out.tag("RIFF");
  // Counts everything after the RIFF header: 3 samples give 4+8+18+8+3+1 = 42.
  out.u32(4 + 8 + kFormatBytes + 8 + data_bytes + pad);
  out.tag("WAVE");
  out.tag("fmt ");
  out.u32(kFormatBytes);
  out.u16(1);  // PCM
  out.u16(1);
  out.u32(kSampleRate);
  out.u32(kSampleRate);
  out.u16(1);
  out.u16(8);
  out.u16(0);
  out.tag("data");
  out.u32(data_bytes);
  out.append(samples);
  if (pad) out.u8(128);
  return out.take();
}

}  // namespace assetgen
