// The game world: its state and the objects in play.
#pragma once

#include "game/bob.h"

enum GameState { GAME_OVER = 0, DYING = 1, DOWN = 2, PLAYING = 3 };

struct GameWorld {
    int state;
    int state_timer;
    int banner_timer;
    bool banner_done;   // the "Reprieve!" banner shows while this is off
};

extern GameWorld world;
extern Bob player;

constexpr int PLAYER_START_X = 256;
constexpr int PLAYER_START_Y = 350;

// Sets the world to its start values.
void world_reset();

// The player's fighter from its picture, placed at the bottom middle of the screen.
int setup_player(const char* picture_path);
// Drawn while playing, and in the first 70 frames of dying.
int draw_player();
int destroy_world_objects();

// Shows "Reprieve!" while the banner runs (61 frames from its start).
void banner_step();
bool banner_showing();
