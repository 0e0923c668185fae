// The package's small text files: the high-score board, the instructions, the
// default combination with its selection, and the game's name files.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// File names of the generated pictures and sounds, and the game folder they live in.
inline constexpr const char* kGameFolder = "C:\\tallowmere\\games\\";
inline constexpr const char* kFighterPicture = "vadozere.bmp";
inline constexpr const char* kEnemyPicture = "skarn.bmp";
inline constexpr const char* kSpaceshipPicture = "vorlag.bmp";
inline constexpr const char* kComboSpaceshipPicture = "spaceship.bmp";
inline constexpr const char* kFireSound = "fire.wav";
inline constexpr const char* kExplosionSound = "explosions.wav";
inline constexpr const char* kBackgroundSound = "thrust.wav";
inline constexpr const char* kDefaultCombo = "dozadaruz_odavizov.combo";

struct TextFile {
  std::string name;
  std::string content;
};

std::vector<TextFile> text_files();

}  // namespace assetgen
