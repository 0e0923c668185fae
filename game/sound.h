// The sound table: 64 slots, each one playable sound named by its index (-1: none).
// Every sound plays as 8-bit mono samples at 11025 a second.
#pragma once

#include "game/assets.h"

struct SoundBuffer;

constexpr int MAX_SOUNDS = 64;
constexpr int FIRE_SOUNDS = 8;
constexpr int NO_SOUND = -1;

struct SoundSlot {
    SoundBuffer* buffer;
    int state;   // 0 free, 1 taken
    int rate;    // samples a second named in the file (recorded, not used)
    int size;    // bytes of sample data
    int id;
};

extern SoundSlot sound_table[MAX_SOUNDS];

int sound_init();
int sound_shutdown();

// Slot index or -1, with the reason in *reason (when given).
int load_wav(const char* path, const char** reason = nullptr);
int duplicate_sound(int id);               // slot index or -1; shares the samples
int play_sound(int id, int loop);
int stop_sound(int id);
int sound_status(int id);                  // 0 when not playing, -1 without a buffer
int delete_sound(int id);
int delete_all_sounds();

// The game's sounds, loaded at start-up in the order background, explosion, fire and
// seven copies of fire, from the paths of game_assets. A sound that cannot be used is
// replaced by its role's default; the others load all the same. A sound whose default
// fails too stays silent.
struct GameSounds {
    int background;
    int explosion;
    int fire[FIRE_SOUNDS];
};

extern GameSounds game_sounds;

void load_game_sounds();
// One sound of the game: the player's file, or when that cannot be used, the default.
int load_game_sound(AssetRole role);
// Plays the first fire sound that is not playing; the slot played or -1.
int play_fire_sound();
