/*
 * Composes each frame onto the back buffer from the shared world objects, in the back-to-front
 * order the frame loop calls them, and draws the opening title straight onto the visible surface.
 * Text drawing passes a TextColour's three channels on to the display layer. hud_pulse is the only
 * state kept here, and it steps once per head-up draw. The title routines draw a step, show the
 * primary surface and test for Escape after every step, so one press stops the whole sequence.
 */
#include "game/render.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/keys.h"
#include "game/platform.h"
#include "game/shell.h"
#include "game/test_drive.h"
#include "game/world.h"
#include "host/host.h"

int hud_pulse = 0;

namespace {

constexpr int DYING_PLAYER_SHOWN = 70;
constexpr int PULSE_STEP = 15;
constexpr int THEM_WARNING = 90;
constexpr const char* COMPANY = "Tallowmere Games Inc.";
constexpr const char* SLOGAN =
    "If it ain't Tallowmere...............................you just got juberjazzed";
constexpr int SLOGAN_X = 78;
constexpr int SLOGAN_REPEATS = 256;

int text_length(const char* text)
{
    return static_cast<int>(std::strlen(text));
}

void pause_ms(int milliseconds)
{
    wait_since(host::tick_count_ms(), milliseconds);
}

// Shows the title as drawn so far; false when Escape asks to end the title.
bool show_title()
{
    display_show_primary();
    // The scripted check asks about frame 0, the number the title runs under, because game frames
    // are counted from 1.
    return !platform_key_down_now(KEY_ESCAPE) && !test_drive_key_held(0, KEY_ESCAPE);
}

bool title_text(const char* text, int x, int y, TextColour colour)
{
    draw_text(text, x, y, colour, display_primary());
    return show_title();
}

bool title_texts()
{
    // Three blue copies along y 420 come first. Then green copies climb from 420 to 30 in steps of
    // 30, 14 in all, with a 1 ms wait between them.
    for (int x : {60, 225, 390}) {
        if (!title_text(COMPANY, x, 420, TEXT_BLUE))
            return false;
    }
    for (int y = 420; y >= 30; y -= 30) {
        if (!title_text(COMPANY, 225, y, TEXT_GREEN))
            return false;
        pause_ms(1);
    }
    // The slogan is longer than the other texts: it takes the size that shows it whole.
    for (int i = 0; i < SLOGAN_REPEATS; ++i) {
        // Redrawn 256 times in the same place. Each pass shows the surface and checks Escape, so
        // the repeats act as a pause that can be cut short.
        draw_text_within(SLOGAN, SLOGAN_X, 440, SCREEN_WIDTH - SLOGAN_X, TEXT_RED,
                         display_primary());
        if (!show_title())
            return false;
        pause_ms(1);
    }
    return true;
}

}  // namespace

int clear_back_buffer()
{
    return display_fill(display_back_buffer(), 0);
}

int draw_text(const char* text, int x, int y, TextColour colour, Surface* surface)
{
    return display_draw_text(surface, text, x, y, colour.red, colour.green, colour.blue);
}

int draw_text_within(const char* text, int x, int y, int width, TextColour colour,
                     Surface* surface)
{
    return display_draw_text_within(surface, text, x, y, width, colour.red, colour.green,
                                    colour.blue);
}

void draw_enemies()
{
    for (const Bob& enemy : enemies) {
        // A state of 0 marks a free entry, which is skipped.
        if (!enemy.state)
            continue;
        // Kind 0 draws at its natural size. Any other kind is scaled to a square of
        // values[ENEMY_SIZE] pixels on each side.
        if (enemy.values[ENEMY_KIND] == 0) {
            draw_bob(&enemy, display_back_buffer());
        } else {
            const int size = enemy.values[ENEMY_SIZE];
            draw_bob_scaled(&enemy, size, size, display_back_buffer());
        }
    }
}

void draw_shots()
{
    for (Bob& shot : shots) {
        if (!shot.state)
            continue;
        draw_bob(&shot, display_back_buffer());
        // The animation advances after the draw, so the image shown this frame is the one set by
        // the previous call.
        animate_bob(&shot);
    }
}

void draw_player()
{
    if (world.state == PLAYING || (world.state == DYING && world.state_timer < DYING_PLAYER_SHOWN))
        draw_bob(&player, display_back_buffer());
}

void plot_star(const Star& star, std::uint8_t* pixels, int pitch)
{
    // Two bytes per pixel, so byte column 2*x is the pixel's first byte and pitch is bytes per
    // row. For example, star (3, 10) with pitch 1280 writes byte 12806.
    pixels[star.y * pitch + 2 * star.x] = static_cast<std::uint8_t>(star.colour);
}

void draw_stars()
{
    std::uint8_t* pixels;
    int pitch;
    // A failed lock draws no stars this frame. Every successful lock is paired with the unlock
    // below.
    if (!display_lock(display_back_buffer(), &pixels, &pitch))
        return;
    for (const Star& star : stars)
        plot_star(star, pixels, pitch);
    display_unlock(display_back_buffer());
}

void draw_explosions()
{
    for (Bob& explosion : explosions) {
        if (!explosion.state)
            continue;
        const int width = explosion.values[DRAWN_WIDTH];
        const int height = explosion.values[DRAWN_HEIGHT];
        // Scaling is used only when the drawn size differs from the explosion's natural size.
        if (width == EXPLOSION_WIDTH && height == EXPLOSION_HEIGHT)
            draw_bob(&explosion, display_back_buffer());
        else
            draw_bob_scaled(&explosion, width, height, display_back_buffer());
        animate_bob(&explosion);
    }
}

void draw_spaceship()
{
    draw_bob(&spaceship, display_back_buffer());
}

void draw_bomb()
{
    draw_bob(&bomb, display_back_buffer());
}

void draw_head_up_texts()
{
    Surface* screen = display_back_buffer();
    char digits[32];
    // Seven leading zeros pad the count, then the last eight characters are kept. For example, 42
    // gives "000000042", length 9, so one character is dropped, leaving "00000042".
    std::snprintf(digits, sizeof digits, "0000000%d", world.kill_total);
    const int length = text_length(digits);
    char text[64];
    std::snprintf(text, sizeof text, "KILL TOTAL %s", digits + (length > 8 ? length - 8 : 0));
    draw_text(text, 10, 10, TEXT_GREEN, screen);

    std::snprintf(text, sizeof text, "THEM %d%%", world.them_percent);
    // Below 90 percent the text is plain green. From 90 on, its red channel follows hud_pulse and
    // the other channels are 0.
    const TextColour them_colour = world.them_percent < THEM_WARNING
                                       ? TEXT_GREEN
                                       : TextColour{static_cast<std::uint8_t>(hud_pulse), 0, 0};
    // Right-aligned to 40 columns of 8 pixels. "THEM 95%" is 8 characters, so x = (40 - 8) * 8 =
    // 256.
    draw_text(text, (40 - text_length(text)) * 8, 10, them_colour, screen);
    // The pulse advances on every call, whatever the percentage. 255 + 15 = 270 passes the limit
    // and wraps to 0.
    hud_pulse += PULSE_STEP;
    if (hud_pulse > 255)
        hud_pulse = 0;

    std::snprintf(text, sizeof text, "YOU  %d", world.lives);
    draw_text(text, 500, 10, TEXT_GREEN, screen);
}

void draw_banner()
{
    const char* banner = "Reprieve!";
    // A fresh random blue intensity from 0 to 254 is chosen every time the banner is drawn, so the
    // banner flickers.
    const TextColour blue{0, 0, static_cast<std::uint8_t>(std::rand() % 255)};
    // x is half the width less 4 pixels per character. Nine characters give SCREEN_WIDTH / 2 - 36.
    draw_text(banner, SCREEN_WIDTH / 2 - 4 * text_length(banner), 200, blue,
              display_back_buffer());
}

void draw_practice_message()
{
    draw_text("Practice Round Over ... normal speed ensuing", 190, 50, TEXT_GREEN,
              display_back_buffer());
}

void draw_board_heading()
{
    const char* heading = "HIGH SCORE BOARD";
    // Here it is 3 pixels per character. Sixteen characters give SCREEN_WIDTH / 2 - 48.
    draw_text(heading, SCREEN_WIDTH / 2 - 3 * text_length(heading), 200, HEADING_GREEN,
              display_back_buffer());
}

void draw_board_lines(const char* first, const char* second)
{
    draw_text(first, 260, 300, SCORE_BLUE, display_back_buffer());
    draw_text(second, 260, 325, SCORE_BLUE, display_back_buffer());
}

void show_title_sequence()
{
    // The one-second hold follows only a sequence that ran to its end. After Escape, play starts
    // at once.
    if (title_texts())
        pause_ms(1000);
    // Frame 0 is dumped from the visible surface in either case, since the title draws there and
    // not on the back buffer.
    test_drive_dump_frame(0, display_primary());
}
