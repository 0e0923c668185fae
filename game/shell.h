// The shell of the game: start-up, one frame, shut-down, and the program's run.
#pragma once

#include <cstdint>

constexpr int FRAME_PERIOD_MS = 30;

extern std::uint64_t frame_start_tick;
extern int frame_number;   // frames run so far; the first frame is 1

// Sleeps until `milliseconds` have passed since `start_tick` (at once when they have),
// leaving the processor to others; a test run without waits (KORBO_NO_WAIT) returns at
// once.
void wait_since(std::uint64_t start_tick, int milliseconds);

// Display, sound, input, assets and objects. 0 when the display cannot be had.
int game_init();
int game_frame();
int game_shutdown();

// The whole program: window, start-up, message loop, shut-down. The exit code.
int run_game();
