// The animation sheets and pictures as the game itself loads, cuts and draws them.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assetgen/tests/generated_assets.h"
#include "game/bitmap.h"
#include "game/bob.h"
#include "game/platform.h"

namespace assetgen_test {
namespace {

// A black 640 by 480 target, read back after the game's blits.
class Screen {
 public:
  Screen() : surface_(display_create_surface(640, 480)) {}
  ~Screen() { display_release_surface(surface_); }
  Surface* surface() { return surface_; }

  // Locks the surface for each read and takes two bytes at y * pitch + 2 * x, one 16-bit pixel.
  std::uint16_t at(int x, int y) {
    std::uint8_t* pixels;
    int pitch;
    // EXPECT, not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(display_lock(surface_, &pixels, &pitch));
    std::uint16_t value;
    std::memcpy(&value, pixels + y * pitch + 2 * x, 2);
    display_unlock(surface_);
    return value;
  }

 private:
  Surface* surface_;
};

struct DrawnFrame {
  std::vector<std::uint16_t> pixels;  // width x height, as drawn on black
  int width, height;
  int opaque() const {
    int count = 0;
    for (std::uint16_t p : pixels) count += p != 0;
    return count;
  }
  // Checks the top and bottom rows, then the left and right columns. Any non-zero pixel on that
  // one-pixel border fails.
  bool edge_is_clear() const {
    for (int x = 0; x < width; ++x) {
      if (pixels[x] || pixels[(height - 1) * width + x]) return false;
    }
    for (int y = 0; y < height; ++y) {
      if (pixels[y * width] || pixels[y * width + width - 1]) return false;
    }
    return true;
  }
};

// An object as the game's set-up makes it: the picture loaded, every frame cut.
class GameObject {
 public:
  // loaded_ ends false if the bitmap fails to load, the bob cannot be made, or any frame fails to
  // cut. The loop stops at the first failure. In cell mode, frame i is cut from column i % columns
  // and row i / columns, so frame 7 of 6 columns comes from (1, 1). Absolute mode cuts every frame
  // at (0, 0).
  GameObject(const char* picture, int width, int height, int frames, int columns, int mode)
      : width_(width), height_(height) {
    LoadedBitmap bitmap{};
    loaded_ = load_bitmap(&bitmap, picture) &&
              create_bob(&bob_, 0, 0, width, height, frames, BOB_MULTI_FRAME | BOB_VISIBLE);
    for (int i = 0; loaded_ && i < frames; ++i) {
      const int cx = mode == BOB_CELL_MODE ? i % columns : 0;
      const int cy = mode == BOB_CELL_MODE ? i / columns : 0;
      loaded_ = load_bob_frame(&bob_, &bitmap, i, cx, cy, mode) == 1;
    }
    // The bitmap is released once every frame is cut; only the bob is kept.
    unload_bitmap(&bitmap);
  }
  ~GameObject() { destroy_bob(&bob_); }

  bool loaded() const { return loaded_; }

  // Every draw gets a fresh black screen so frames never overlap. The frame is placed at (100,
  // 100), and its width by height area is read back.
  DrawnFrame draw(int frame) {
    Screen screen;
    bob_.current_frame = frame;
    set_bob_position(&bob_, 100, 100);
    EXPECT_TRUE(draw_bob(&bob_, screen.surface()));
    DrawnFrame drawn{{}, width_, height_};
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) drawn.pixels.push_back(screen.at(100 + x, 100 + y));
    }
    return drawn;
  }

 private:
  Bob bob_{};
  int width_, height_;
  bool loaded_ = false;
};

struct SheetCase {
  const char* picture;
  int width, height, frames, columns, mode;
  int min_opaque;  // pixels every frame shows at least
};

class AssetgenSheets : public AssetgenFiles, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(AssetgenSheets, EveryFrameShowsArtClearOfTheFrameEdge) {
  const SheetCase& c = GetParam();
  GameObject object(c.picture, c.width, c.height, c.frames, c.columns, c.mode);
  ASSERT_TRUE(object.loaded());
  // Identical frames collapse into one entry, so the count of entries is the number of different
  // frames.
  std::set<std::vector<std::uint16_t>> distinct;
  for (int i = 0; i < c.frames; ++i) {
    const DrawnFrame frame = object.draw(i);
    EXPECT_GE(frame.opaque(), c.min_opaque) << "frame " << i;
    EXPECT_TRUE(frame.edge_is_clear()) << "frame " << i;
    distinct.insert(frame.pixels);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(c.frames)) << "frames repeat";
}

// firing and blowup are cut as cell grids 6 wide; gunkbomp is one frame cut in absolute mode.
INSTANTIATE_TEST_SUITE_P(
    FixedAssets, AssetgenSheets,
    ::testing::Values(
        SheetCase{"C:\\tallowmere\\games\\firing.BMP", 44, 32, 6, 6, BOB_CELL_MODE, 60},
        SheetCase{"C:\\tallowmere\\games\\blowup.BMP", 42, 36, 14, 6, BOB_CELL_MODE, 3},
        SheetCase{"C:\\tallowmere\\games\\gunkbomp.BMP", 18, 18, 1, 1, BOB_ABSOLUTE_MODE, 30}),
    [](const auto& info) { return file_stem(info.param.picture); });

TEST_F(AssetgenFiles, ExplosionSwellsThenDiesAway) {
  GameObject explosion("C:\\tallowmere\\games\\blowup.bmp", 42, 36, 14, 6, BOB_CELL_MODE);
  ASSERT_TRUE(explosion.loaded());
  std::vector<int> sizes;
  for (int i = 0; i < 14; ++i) sizes.push_back(explosion.draw(i).opaque());
  const auto largest = std::max_element(sizes.begin(), sizes.end());
  // The first frame must show under a quarter of the largest frame's pixels, and frame 12 under
  // half of them.
  EXPECT_LT(sizes.front() * 4, *largest);
  EXPECT_LT(sizes[12] * 2, *largest);
  // max_element gives the first largest, so every frame before it must be at least as large as the
  // one before.
  EXPECT_TRUE(std::is_sorted(sizes.begin(), largest));
}

// The three pictures of a combination, as the converter would write them.
class AssetgenPictures : public AssetgenFiles,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(AssetgenPictures, IsA128Square16BitPictureWithItsPixelsAtTheEnd) {
  const std::string file = asset(GetParam());
  // 14 bytes of file header, a 40 byte info header, 12 bytes for three colour masks, and 128 * 128
  // * 2 = 32768 bytes of pixels.
  ASSERT_EQ(file.size(), 14u + 40 + 12 + 32768);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(u32_at(file, 2), file.size());
  EXPECT_EQ(u32_at(file, 10), file.size() - 32768);
  EXPECT_EQ(u32_at(file, 14), 40u);
  EXPECT_EQ(u32_at(file, 18), 128u);
  EXPECT_EQ(u32_at(file, 22), 128u);  // positive: bottom row first
  EXPECT_EQ(u16_at(file, 28), 16);
  EXPECT_EQ(u32_at(file, 30), 3u);  // colour masks follow the header
  EXPECT_EQ(u32_at(file, 54), 0xF800u);
  EXPECT_EQ(u32_at(file, 58), 0x07E0u);
  EXPECT_EQ(u32_at(file, 62), 0x001Fu);
}

TEST_P(AssetgenPictures, GameShowsThePictureInTheTopHalfOfItsObject) {
  const std::string file = asset(GetParam());
  const std::string path = std::string("C:\\tallowmere\\games\\") + GetParam();
  // The object is twice as tall as the picture, so the top 128 rows must match the stored rows,
  // flipped because they are stored bottom row first, and the rest must stay 0.
  GameObject object(path.c_str(), 128, 256, 1, 1, BOB_ABSOLUTE_MODE);
  ASSERT_TRUE(object.loaded());
  const DrawnFrame frame = object.draw(0);
  const size_t pixels_start = file.size() - 32768;
  int opaque = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const std::uint16_t stored = u16_at(file, pixels_start + ((127 - y) * 128 + x) * 2);
      ASSERT_EQ(frame.pixels[y * 128 + x], stored) << "at " << x << "," << y;
      opaque += stored != 0;
    }
  }
  for (int y = 128; y < 256; ++y) {
    for (int x = 0; x < 128; ++x) ASSERT_EQ(frame.pixels[y * 128 + x], 0) << x << "," << y;
  }
  // A clear silhouette: a solid figure on a transparent ground, corners clear.
  EXPECT_GT(opaque, 128 * 128 / 6);
  EXPECT_LT(opaque, 128 * 128 * 3 / 4);
  for (int corner : {0, 127, 127 * 128, 127 * 128 + 127}) EXPECT_EQ(frame.pixels[corner], 0);
}

INSTANTIATE_TEST_SUITE_P(Defaults, AssetgenPictures,
                         ::testing::Values("vadozere.bmp", "skarn.bmp", "vorlag.bmp",
                                           "spaceship.bmp"),
                         [](const auto& info) { return file_stem(info.param); });

}  // namespace
}  // namespace assetgen_test
