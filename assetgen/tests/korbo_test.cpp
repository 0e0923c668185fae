// The real game started headless on the generated game folder, as installed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assetgen/tests/generated_assets.h"

namespace assetgen_test {
namespace {

class AssetgenGame : public AssetgenFiles {
 protected:
  // Runs KORBO in the game folder for `frames` frames, writing the last one.
  int run_game(int frames) {
    dumps_ = root_ / "dumps";
    std::filesystem::create_directories(dumps_);
    drive_->set_variable("SDL_VIDEODRIVER", "dummy");
    drive_->set_variable("SDL_AUDIODRIVER", "dummy");
    drive_->set_variable("KORBO_NO_WAIT", "1");
    drive_->set_variable("KORBO_SEED", "1");
    drive_->set_variable("KORBO_FRAMES", std::to_string(frames));
    drive_->set_variable("KORBO_DUMP_DIR", dumps_.string());
    drive_->set_variable("KORBO_DUMP_FRAMES", std::to_string(frames));
    drive_->unset_variable("KORBO_INPUT");
    const std::string program = test_support::built_path("KORBO");
    return host::wait_for_exit(host::start_program(program, {}, games_.string()));
  }

  std::string dumped_frame(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.bmp", frame);
    return read_file(dumps_ / name);
  }

  std::filesystem::path dumps_;
};

TEST_F(AssetgenGame, PlaysWithTheShippedNameFilesAndShowsTheFighter) {
  constexpr int kFrames = 2;
  ASSERT_EQ(run_game(kFrames), 0);

  // Every name file names a file that is there: no fallback.
  const std::string log = asset("debugfile.txt");
  EXPECT_EQ(log.substr(0, log.find("\nloading")),
            "the spaceship file is there\n"
            "the shooter file is there\n"
            "the shootee file is there\n"
            "the fire file is there\n"
            "the bg file is there\n"
            "the expl file is there\n");

  // The frame (a 24-bit BMP) shows the fighter picture at x = 256, somewhere near the
  // bottom of the screen; stars may have changed a few of its pixels.
  const std::string frame = dumped_frame(kFrames);
  ASSERT_GT(frame.size(), 54u);
  ASSERT_EQ(u32_at(frame, 18), 640u);
  ASSERT_EQ(u32_at(frame, 22), 480u);
  ASSERT_EQ(u16_at(frame, 28), 24);
  const size_t frame_pixels = u32_at(frame, 10);
  const auto shown = [&](int x, int y, int channel) {
    return static_cast<std::uint8_t>(frame[frame_pixels + (479 - y) * 640 * 3 + x * 3 + channel]);
  };
  const std::string picture = asset("vadozere.bmp");
  const size_t picture_pixels = picture.size() - 32768;
  const auto matches_at = [&](int top) {
    int matching = 0, opaque = 0;
    for (int y = 0; y < 128 && top + y < 480; ++y) {
      for (int x = 0; x < 128; ++x) {
        const std::uint16_t p = u16_at(picture, picture_pixels + ((127 - y) * 128 + x) * 2);
        if (p == 0) continue;
        ++opaque;
        const int red = (p >> 11) * 255 / 31, green = (p >> 5 & 63) * 255 / 63,
                  blue = (p & 31) * 255 / 31;
        matching += std::abs(shown(256 + x, top + y, 2) - red) <= 8 &&
                    std::abs(shown(256 + x, top + y, 1) - green) <= 8 &&
                    std::abs(shown(256 + x, top + y, 0) - blue) <= 8;
      }
    }
    return double(matching) / opaque;
  };
  double best = 0;
  for (int top = 340; top <= 360; ++top) best = std::max(best, matches_at(top));
  EXPECT_GT(best, 0.97);
}

}  // namespace
}  // namespace assetgen_test
