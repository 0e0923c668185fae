// The game world: its state, the pools of objects in play and the rules that move
// them, one step of the frame at a time.
#pragma once

#include "game/bob.h"

enum GameState { GAME_OVER = 0, DYING = 1, DOWN = 2, PLAYING = 3 };

constexpr int SHOT_COUNT = 8;
constexpr int ENEMY_COUNT = 24;
constexpr int EXPLOSION_COUNT = 8;
constexpr int STAR_COUNT = 128;
constexpr int EXTRA_LIFE_COUNT = 4;

constexpr int PLAYER_WIDTH = 128;
constexpr int PLAYER_HEIGHT = 256;
constexpr int PLAYER_START_X = 256;
constexpr int PLAYER_START_Y = 350;

constexpr int EXPLOSION_WIDTH = 42;
constexpr int EXPLOSION_HEIGHT = 36;

// Game values of an enemy Bob.
constexpr int ENEMY_KIND = 0;
constexpr int ENEMY_SIZE = 1;
constexpr int ENEMY_STRENGTH = 2;
// Game values of an explosion Bob: the size it is drawn at.
constexpr int DRAWN_WIDTH = 0;
constexpr int DRAWN_HEIGHT = 1;

struct GameWorld {
    int state;
    int kill_total;
    int lives;
    int them_percent;        // damage; 100 or more costs a life
    int state_timer;         // frames spent in DYING or DOWN
    int decay_counter;       // frames since them_percent last went down by one
    int level;               // 0 practice round, 1 normal speed
    int practice_timer;
    bool spawns_stopped;
    bool thrusting;          // the player moved up this frame
    bool ship_start;         // one-shot requests between the shot, spaceship and bomb steps
    bool ship_hit;
    bool bomb_reset;
    int ship_timer;          // frames until the spaceship shows again
    bool extra_life_given[EXTRA_LIFE_COUNT];
    int banner_timer;
    bool banner_done;        // the "Reprieve!" banner shows while this is off
    bool banner_shown;       // it was drawn in this frame
};

struct Star {
    int colour;              // its low byte is what is drawn
    int x, y;
    int speed;               // -1, -3, -5 or -7; the star moves down by -speed
};

extern GameWorld world;
extern Bob player;
extern Bob shots[SHOT_COUNT];
extern Bob enemies[ENEMY_COUNT];
extern Bob explosions[EXPLOSION_COUNT];
extern Bob spaceship;
extern Bob bomb;
extern Star stars[STAR_COUNT];

// Sets the game state to its start values (the objects are made by the set-ups).
void world_reset();

// Set-up, in the order of the start-up: each loads its picture, builds its pool (all
// inactive but the player) and frees the picture. The player, enemy and spaceship
// pictures are those of game_assets, each falling back to its default when it cannot
// be used.
int setup_player();
int setup_shots();
void setup_stars();
int setup_enemies();
int setup_spaceship();
int setup_bomb();
int setup_explosions();
int destroy_world_objects();

// Whether two objects touch: each box starts at its top-left corner and is about
// three quarters of its size; both comparisons are strict.
bool boxes_collide(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);

// The steps of a frame, in the order game_frame runs them.
void player_state_step();    // PLAYING, DYING or DOWN
void game_over_step();       // GAME_OVER: the banner ends, before the board
void shots_step();
void enemies_step();
void enemy_spawn_step();
void stars_step();
void explosions_step();
void spaceship_step();       // draws the spaceship
void bomb_step();            // draws the bomb
void extra_lives_step();
void banner_step();          // draws "Reprieve!"
void practice_step();        // draws the practice message

// While the banner shows, and in the frame that drew it last, Escape is ignored.
bool banner_showing();

// The pools' operations: each takes the first inactive object and does nothing when
// the pool is full.
void fire_shot(int x, int y, int speed);
void spawn_enemy();
void spawn_fragment(int x, int y, int kind, int vx, int vy);
void start_explosion(int x, int y, int width, int height, int vx, int vy);
