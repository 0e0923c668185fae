#include "game/render.h"

#include "game/platform.h"

int clear_back_buffer()
{
    return display_fill(display_back_buffer(), 0);
}

int draw_text(const char* text, int x, int y, TextColour colour, Surface* surface)
{
    return display_draw_text(surface, text, x, y, colour.red, colour.green, colour.blue);
}
