// Shared pieces of the game's tests: a temporary drive C with the game folder,
// byte-built BMP and WAV files, the pixels of a surface, and a world made on SDL's
// dummy display.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "game/assets.h"
#include "game/platform.h"
#include "test_support/temp_drive.h"

namespace game_test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& bytes, std::size_t at, unsigned value)
{
    bytes[at] = value & 0xFF;
    bytes[at + 1] = (value >> 8) & 0xFF;
}

inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (value >> (8 * i)) & 0xFF;
}

inline void append_text(Bytes& bytes, const char* text)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(text[i]));
}

inline void append32(Bytes& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    put32(bytes, bytes.size() - 4, value);
}

// A BMP file: headers (with `extra_header` bytes of masks or a longer header after
// them) and the pixel bytes as they are stored, bottom row first.
inline Bytes make_bmp(int width, int height, int bits_per_pixel, const Bytes& stored_pixels,
                      std::size_t extra_header = 0)
{
    Bytes file(54 + extra_header, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size() + stored_pixels.size()));
    put32(file, 10, static_cast<std::uint32_t>(file.size()));
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width));
    put32(file, 22, static_cast<std::uint32_t>(height));
    put16(file, 26, 1);
    put16(file, 28, static_cast<unsigned>(bits_per_pixel));
    put32(file, 34, static_cast<std::uint32_t>(stored_pixels.size()));
    file.insert(file.end(), stored_pixels.begin(), stored_pixels.end());
    return file;
}

// 16-bit pixels, rows given top first, stored bottom row first.
inline Bytes make_bmp16(int width, int height, const std::vector<std::uint16_t>& top_first)
{
    Bytes stored;
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const std::uint16_t pixel = top_first[row * width + x];
            stored.push_back(pixel & 0xFF);
            stored.push_back(pixel >> 8);
        }
    }
    return make_bmp(width, height, 16, stored);
}

struct WavFormat {
    unsigned tag = 1;
    unsigned channels = 1;
    std::uint32_t rate = 11025;
    unsigned bits = 8;
    std::uint32_t format_size = 16;
};

inline Bytes make_wav(const WavFormat& format, const Bytes& samples)
{
    Bytes file;
    append_text(file, "RIFF");
    append32(file, 0);
    append_text(file, "WAVE");
    append_text(file, "fmt ");
    append32(file, format.format_size);
    const std::size_t record = file.size();
    file.resize(record + format.format_size, 0);
    put16(file, record, format.tag);
    put16(file, record + 2, format.channels);
    put32(file, record + 4, format.rate);
    put32(file, record + 8, format.rate * format.channels * format.bits / 8);
    put16(file, record + 12, format.channels * format.bits / 8);
    put16(file, record + 14, format.bits);
    append_text(file, "data");
    append32(file, static_cast<std::uint32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    put32(file, 4, static_cast<std::uint32_t>(file.size() - 8));
    return file;
}

inline Bytes random_bytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

inline void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void write_file(const std::filesystem::path& path, const std::string& text)
{
    write_file(path, Bytes(text.begin(), text.end()));
}

inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The paths of the player's pictures and sounds, as resolving the name files leaves them.
inline void choose_pictures(const std::string& spaceship, const std::string& player,
                            const std::string& enemy)
{
    std::snprintf(game_assets.spaceship_picture, ASSET_PATH_SIZE, "%s", spaceship.c_str());
    std::snprintf(game_assets.player_picture, ASSET_PATH_SIZE, "%s", player.c_str());
    std::snprintf(game_assets.enemy_picture, ASSET_PATH_SIZE, "%s", enemy.c_str());
}

inline void choose_sounds(const std::string& background, const std::string& explosion,
                          const std::string& fire)
{
    std::snprintf(game_assets.background_sound, ASSET_PATH_SIZE, "%s", background.c_str());
    std::snprintf(game_assets.explosion_sound, ASSET_PATH_SIZE, "%s", explosion.c_str());
    std::snprintf(game_assets.fire_sound, ASSET_PATH_SIZE, "%s", fire.c_str());
}

// A fresh temporary folder standing for drive C, holding the empty game folder,
// with SDL's dummy drivers chosen.
class GameFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive = std::make_unique<test_support::TempDrive>("korbo-test");
        root = drive->folder();
        games = root / "tallowmere" / "games";
        std::filesystem::create_directories(games);
        drive->set_variable("SDL_VIDEODRIVER", "dummy");
        drive->set_variable("SDL_AUDIODRIVER", "dummy");
    }

    void TearDown() override { drive.reset(); }

    std::string debug_log_text() const { return read_file(games / "debugfile.txt"); }

    std::unique_ptr<test_support::TempDrive> drive;
    std::filesystem::path root;
    std::filesystem::path games;
};

// The game window and display in SDL's dummy video driver, windowed.
class GameDisplay : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        ASSERT_EQ(platform_open_window("DurA Game Console", true), 1);
        ASSERT_EQ(display_open(), 1);
    }
    void TearDown() override
    {
        display_close();
        platform_close_window();
        GameFolder::TearDown();
    }
};

// Reading and writing the pixels of a surface.
struct Pixels {
    explicit Pixels(Surface* surface) : surface(surface)
    {
        EXPECT_EQ(display_lock(surface, &bytes, &pitch), 1);
    }
    ~Pixels() { display_unlock(surface); }
    std::uint16_t& at(int x, int y)
    {
        return reinterpret_cast<std::uint16_t*>(bytes + y * pitch)[x];
    }

    Surface* surface;
    std::uint8_t* bytes = nullptr;
    int pitch = 0;
};

// The smallest rectangle holding every pixel of one value in columns [from, to) of a
// surface: left and top inclusive, right and bottom exclusive; empty (right 0) when none.
struct Box {
    int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = 0, bottom = 0;
    bool empty() const { return right == 0; }
};
inline Box box_of(Surface* surface, std::uint16_t value, int from = 0, int to = SCREEN_WIDTH)
{
    Pixels pixels(surface);
    Box box;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = from; x < to; ++x)
            if (pixels.at(x, y) == value) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

}  // namespace game_test
