// assetgen <output folder>: draws, synthesises and writes the game's default assets.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assetgen/animations.h"
#include "assetgen/bitmap_files.h"
#include "assetgen/display_pixels.h"
#include "assetgen/pictures.h"
#include "assetgen/signon.h"
#include "assetgen/sounds.h"
#include "assetgen/text_files.h"
#include "assetgen/wav_file.h"

namespace {

// The stream is closed before it is checked, so a failure while flushing also throws, naming the
// path.
void write_file(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  write_file(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Creates the folder and any missing parents, and truncates existing files. The three ship
// pictures are drawn once and reused for the picture files, the sign-on picture and the icons.
void write_assets(const std::filesystem::path& folder) {
  using namespace assetgen;
  std::filesystem::create_directories(folder);

  const Canvas fighter = draw_fighter();
  const Canvas enemy = draw_enemy();
  const Canvas spaceship = draw_spaceship();
  const auto picture_file = [](const Canvas& picture) {
    return display_bmp(display_pixels(picture), picture.width(), picture.height());
  };
  write_file(folder / kFighterPicture, picture_file(fighter));
  write_file(folder / kEnemyPicture, picture_file(enemy));
  write_file(folder / kSpaceshipPicture, picture_file(spaceship));
  // The same spaceship picture is written under both names.
  write_file(folder / kComboSpaceshipPicture, picture_file(spaceship));

  write_file(folder / "firing.bmp", sheet_bmp(shot_sheet()));
  write_file(folder / "blowup.bmp", sheet_bmp(explosion_sheet()));
  write_file(folder / "gunkbomp.bmp", sheet_bmp(bomb_sheet()));

  write_file(folder / kFireSound, wav_file(fire_sound()));
  write_file(folder / kExplosionSound, wav_file(explosion_sound()));
  write_file(folder / kBackgroundSound, wav_file(background_tune()));

  write_file(folder / "signon.bmp", true_colour_bmp(draw_signon(fighter, enemy, spaceship)));
  write_file(folder / "tamsel.ico", icon_file(icon_images(fighter)));
  // Builds the icon images again and writes one PNG per image, each named by its width.
  for (const Canvas& icon : icon_images(fighter)) {
    write_file(folder / ("menu-icon-" + std::to_string(icon.width()) + ".png"), png_file(icon));
  }

  for (const TextFile& text : text_files()) {
    write_file(folder / text.name, text.content.data(), text.content.size());
  }
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 when any standard exception escapes writing, and 0
// otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: assetgen <output folder>\n";
    return 2;
  }
  try {
    write_assets(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "assetgen: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
