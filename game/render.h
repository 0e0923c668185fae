// Drawing helpers of the frame: clearing and texts.
#pragma once

#include <cstdint>

struct Surface;

struct TextColour {
    std::uint8_t red, green, blue;
};

// Clears the back buffer to black.
int clear_back_buffer();

// Draws text with a transparent background at (x, y); nothing without a font.
int draw_text(const char* text, int x, int y, TextColour colour, Surface* surface);
