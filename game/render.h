// Drawing the frame: the objects in the order of composition, the star field, the
// head-up texts, the banner and messages, and the title sequence.
#pragma once

#include <cstdint>

struct Surface;
struct Star;

struct TextColour {
    std::uint8_t red, green, blue;
};

constexpr TextColour TEXT_GREEN{0, 255, 0};
constexpr TextColour TEXT_BLUE{0, 0, 255};
constexpr TextColour TEXT_RED{255, 0, 0};
constexpr TextColour HEADING_GREEN{25, 255, 124};
constexpr TextColour SCORE_BLUE{25, 25, 255};

// Red intensity of the THEM text from 90 on: 0, 15, ..., 255, 0, ... one step a frame.
extern int hud_pulse;

// Clears the back buffer to black.
int clear_back_buffer();

// Draws text with a transparent background at (x, y); nothing without a font.
int draw_text(const char* text, int x, int y, TextColour colour, Surface* surface);
// The same in a smaller size when the text would be wider than `width` pixels.
int draw_text_within(const char* text, int x, int y, int width, TextColour colour,
                     Surface* surface);

// The objects, back to front.
void draw_enemies();
void draw_shots();           // and advances their animation
// Drawn while playing, and in the first 70 frames of dying.
void draw_player();
void draw_stars();
void draw_explosions();      // and advances their animation
void draw_spaceship();
void draw_bomb();

// A star's colour byte into the low byte of its 16-bit pixel of a locked surface.
void plot_star(const Star& star, std::uint8_t* pixels, int pitch);

// KILL TOTAL, THEM and YOU; advances the pulse.
void draw_head_up_texts();
void draw_banner();
void draw_practice_message();
void draw_board_heading();
void draw_board_lines(const char* first, const char* second);

// Drawn straight onto the visible surface before play; Escape ends it at once.
void show_title_sequence();
