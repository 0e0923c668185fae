/*
 * Tests the SDL-backed display and joystick layer: locking 16-bit surfaces, flipping, filling,
 * drawing text, saving a BMP, and reading a virtual joystick's axes scaled to a range with a dead
 * zone. The GamePlatform fixture extends GameDisplay from the test support with count, which locks
 * a surface, scans every pixel and unlocks it again. A surface must be unlocked before flipping,
 * since display_flip returns 0 while any surface is locked.
 */
#include "game/platform.h"

#include <SDL.h>

#include "game_test_support.h"

namespace {

using namespace game_test;

class GamePlatform : public GameDisplay {
protected:
    // Pixels of the surface equal to `value`.
    static int count(Surface* surface, std::uint16_t value)
    {
        std::uint8_t* pixels;
        int pitch;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_EQ(display_lock(surface, &pixels, &pitch), 1);
        int found = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                found += reinterpret_cast<std::uint16_t*>(pixels + y * pitch)[x] == value;
        display_unlock(surface);
        return found;
    }
};

TEST_F(GamePlatform, FlipIsRefusedWhileASurfaceIsLocked)
{
    std::uint8_t* pixels;
    int pitch;
    // The back buffer and the primary go through the same sequence: lock, refused second lock,
    // refused flip, unlock, accepted flip.
    for (Surface* surface : {display_back_buffer(), display_primary()}) {
        ASSERT_EQ(display_lock(surface, &pixels, &pitch), 1);
        // Two bytes per pixel with no padding at the end of a row.
        EXPECT_EQ(pitch, SCREEN_WIDTH * 2);
        // A second lock fails with 0 yet leaves the first lock held, so a single unlock below is
        // enough.
        EXPECT_EQ(display_lock(surface, &pixels, &pitch), 0);
        EXPECT_EQ(display_flip(), 0);
        ASSERT_EQ(display_unlock(surface), 1);
        EXPECT_EQ(display_flip(), 1);
    }
    EXPECT_EQ(display_show_primary(), 1);
}

TEST_F(GamePlatform, TextIsDrawnInItsColourOverWhatIsThere)
{
    Surface* screen = display_back_buffer();
    ASSERT_EQ(display_fill(screen, 0x0841), 1);
    ASSERT_EQ(display_draw_text(screen, "KILL TOTAL 00012345", 10, 10, 0, 0, 255), 1);
    const int blue = count(screen, 0x001F);
    const int background = count(screen, 0x0841);
    EXPECT_GT(blue, 50);
    // Every pixel is either background or the exact text blue, so text is drawn with no blended
    // edge shades.
    EXPECT_EQ(blue + background, SCREEN_WIDTH * SCREEN_HEIGHT);
    // The text stands at its place, one line high and as long as its 19 letters.
    const Box box = box_of(screen, 0x001F);
    EXPECT_GE(box.left, 10);
    EXPECT_LT(box.left, 14);
    EXPECT_GE(box.top, 10);
    EXPECT_LT(box.top, 18);
    EXPECT_LT(box.bottom, 34);
    // At least six pixels of width per letter across the 19 letters.
    EXPECT_GT(box.right - box.left, 19 * 6);
    // Drawn 290 right and 190 lower, the same pixels move as far.
    ASSERT_EQ(display_fill(screen, 0x0841), 1);
    ASSERT_EQ(display_draw_text(screen, "KILL TOTAL 00012345", 300, 200, 0, 0, 255), 1);
    const Box moved = box_of(screen, 0x001F);
    EXPECT_EQ(moved.left, box.left + 290);
    EXPECT_EQ(moved.top, box.top + 190);
    EXPECT_EQ(moved.right, box.right + 290);
    EXPECT_EQ(moved.bottom, box.bottom + 190);
    // The moved text keeps its pixel count, so nothing of it is clipped at 300, 200.
    EXPECT_EQ(count(screen, 0x001F), blue);
    // An empty text is accepted and returns 1.
    EXPECT_EQ(display_draw_text(screen, "", 10, 10, 0, 255, 0), 1);
}

TEST_F(GamePlatform, FillMakesTheSurfaceOneColour)
{
    Surface* screen = display_back_buffer();
    ASSERT_EQ(display_fill(screen, 0xFFFF), 1);
    ASSERT_EQ(display_fill(screen, 0), 1);
    EXPECT_EQ(count(screen, 0), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST_F(GamePlatform, SavedFrameIsA24BitBmp)
{
    Surface* screen = display_back_buffer();
    // 0xF800 fills the 5-6-5 red field completely, so it is saved as red 255.
    display_fill(screen, 0xF800);
    const std::string path = (root / "frame.bmp").string();
    ASSERT_EQ(display_save_bmp(screen, path.c_str()), 1);
    const std::string file = read_file(path);
    // A BMP header of 54 bytes plus at least one 3-byte pixel.
    ASSERT_GT(file.size(), 54u + 3);
    EXPECT_EQ(file.substr(0, 2), "BM");
    // Byte 28 of a BMP file holds the bits per pixel.
    EXPECT_EQ(static_cast<std::uint8_t>(file[28]), 24);
    // Byte 10 holds the offset of the pixel data; pixels are stored blue, green, red, so red is at
    // +2.
    const std::size_t first_pixel = static_cast<std::uint8_t>(file[10]);
    EXPECT_EQ(static_cast<std::uint8_t>(file[first_pixel + 2]), 255);   // red
    EXPECT_EQ(static_cast<std::uint8_t>(file[first_pixel]), 0);         // blue
    // Saving into a folder that does not exist returns 0.
    EXPECT_EQ(display_save_bmp(screen, (root / "no" / "such" / "folder.bmp").c_str()), 0);
}

// The first joystick is SDL's virtual joystick here, its axes set to raw values; what
// the game reads is on -16..16. Rest is +-2048 around 0, the remaining 30719 raw
// steps of each half spread over 16 and rounded: n reads round((|n| - 2048) * 16 / 30719).
TEST(GameJoystick, AxesReadSymmetricAroundRestWithADeadZone)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // A virtual joystick with two axes, one button and no hats.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 1, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    if (device != 0) {
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        GTEST_SKIP() << "a joystick of this machine comes before the virtual one";
    }
    // The axes are read on -16..16, the range given here.
    ASSERT_EQ(platform_joystick_open(-16, 16), 1);

    const struct {
        Sint16 raw;
        int read;
    } cases[] = {
        {-32768, -16},  // beyond the other end's reach: the end
        {-32767, -16},
        {-30000, -15},  // 27952 * 16 / 30719 = 14.56
        {-16384, -7},   // 14336 * 16 / 30719 = 7.47
        {-3968, -1},    // 1920 * 16 / 30719 = 1.0001
        {-2049, 0},     // 1 step past rest: 0.0005
        {-2048, 0},
        {-1, 0},
        {0, 0},
        {1, 0},
        {2047, 0},
        {2048, 0},
        {3968, 1},
        {16384, 7},
        {30000, 15},
        {32767, 16},
    };
    std::uint8_t buttons[32];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // y mirrors x, so both axes and both signs are read in every case.
        const Sint16 mirrored = static_cast<Sint16>(c.raw == -32768 ? 32767 : -c.raw);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 0, c.raw), 0);
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, 1, mirrored), 0);
        // The button is pressed only for positive raw values, so both states are seen across the
        // cases.
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, 0, c.raw > 0 ? SDL_PRESSED : SDL_RELEASED), 0);
        // The 99s show that the read writes both outputs, zero included.
        int x = 99, y = 99;
        ASSERT_EQ(platform_joystick_read(&x, &y, buttons), 1);
        EXPECT_EQ(x, c.read);
        EXPECT_EQ(y, -c.read);
        // A pressed button reads 0x80; the second entry, with no such button on the stick, stays
        // 0.
        EXPECT_EQ(buttons[0], c.raw > 0 ? 0x80 : 0);
        EXPECT_EQ(buttons[1], 0);
    }

    platform_joystick_close();
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
