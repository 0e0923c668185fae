// The asset contract: the name files the launcher leaves in the game folder, their
// defaults, and the paths the game plays with.
#pragma once

#include <cstddef>
#include <cstdio>

constexpr int PLAYER_NAME_LENGTH = 20;
constexpr int ASSET_PATH_SIZE = 80;   // 79 characters and the terminating zero

struct GameAssets {
    char player_name[PLAYER_NAME_LENGTH + 1];
    char spaceship_picture[ASSET_PATH_SIZE];
    char player_picture[ASSET_PATH_SIZE];
    char enemy_picture[ASSET_PATH_SIZE];
    char fire_sound[ASSET_PATH_SIZE];
    char background_sound[ASSET_PATH_SIZE];
    char explosion_sound[ASSET_PATH_SIZE];
};

extern GameAssets game_assets;

// Reads up to `limit` bytes as the C library's text mode does on the game's home
// system: CR LF comes in as LF, a byte 0x1A ends the data. Returns the bytes stored.
std::size_t read_text_mode(std::FILE* file, char* out, std::size_t limit);

// The player's name from namefile (empty when it cannot be read). 1 or 0.
int read_player_name();

// Reads the six path name files and replaces every path that names no file by its
// default, logging each outcome.
void resolve_asset_paths();

// The pictures and sounds the player chooses, one path of game_assets each.
enum AssetRole {
    SPACESHIP_PICTURE,
    PLAYER_PICTURE,
    ENEMY_PICTURE,
    FIRE_SOUND,
    BACKGROUND_SOUND,
    EXPLOSION_SOUND
};

const char* asset_path(AssetRole role);

// The role's file could not be used (`reason` says why): the log names the file and the
// reason, and the role's default takes its place. 0 when the file already was the
// default, which leaves nothing else to try.
int use_default_asset(AssetRole role, const char* reason);
