// Blitter objects: everything that moves on the screen. A Bob has a position, a
// velocity, a size and up to 64 frame images blitted with colour 0 transparent.
#pragma once

#include "game/bitmap.h"

struct Surface;

constexpr int BOB_MAX_FRAMES = 64;

constexpr int BOB_SINGLE_FRAME = 0x01;
constexpr int BOB_MULTI_FRAME = 0x02;
constexpr int BOB_VISIBLE = 0x10;
constexpr int BOB_LOADED = 0x80;

constexpr int BOB_CELL_MODE = 0;
constexpr int BOB_ABSOLUTE_MODE = 1;

struct Bob {
    int state;          // 1 active, 0 inactive
    int attr;
    int x, y;
    int vx, vy;
    int width;          // bytes per row when frames are copied, pixels when drawn
    int height;
    int row_pad;
    int values[3];      // free for the game world (enemy kind, size, strength; drawn size)
    int current_frame;
    int frame_count;
    int animation_tick;
    int animation_period;
    Surface* frames[BOB_MAX_FRAMES];
};

int create_bob(Bob* bob, int x, int y, int width, int height, int frame_count, int attr);
// Makes `copy` look like `original`, sharing its frame images.
int copy_bob(Bob* copy, const Bob* original);
int destroy_bob(Bob* bob);

int load_bob_frame(Bob* bob, const LoadedBitmap* bitmap, int frame, int cx, int cy, int mode);

int draw_bob(const Bob* bob, Surface* target);
int draw_bob_scaled(const Bob* bob, int width, int height, Surface* target);

int animate_bob(Bob* bob);
int move_bob(Bob* bob);
int set_bob_position(Bob* bob, int x, int y);
int set_bob_velocity(Bob* bob, int vx, int vy);
int set_bob_animation_period(Bob* bob, int period);
