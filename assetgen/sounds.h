// The three default sounds, synthesised as unsigned 8-bit mono samples at 11025 Hz.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// A short falling blip of square wave and hiss.
std::vector<std::uint8_t> fire_sound();
// A burst of noise that darkens and dies away over a low rumble.
std::vector<std::uint8_t> explosion_sound();
// A calm tune in A minor that loops without a seam.
std::vector<std::uint8_t> background_tune();

}  // namespace assetgen
