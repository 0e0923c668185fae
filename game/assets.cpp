/*
 * Fills game_assets with the paths of the game's three pictures and three sounds, and with the
 * player's name. resolve_asset_paths reads each role's name file from the game folder into that
 * role's path buffer. Then it opens each path and, when one cannot be opened, puts in the role's
 * default, logging either outcome. asset_path gives a role's current path afterwards, and
 * use_default_asset switches a role to its default when the caller finds its file unusable.
 */
#include "game/assets.h"

#include <cstring>

#include "game/debug_log.h"
#include "game/game_folder.h"
#include "host/host.h"

GameAssets game_assets;

namespace {

constexpr int TEXT_END = 0x1A;
constexpr std::size_t NAME_FILE_READ = 80;

// One role: its name in log lines, the name file that holds its chosen path, the game_assets
// buffer the path is kept in, the two log lines for a path found or missing, and its default path.
struct AssetPath {
    const char* role_name;
    const char* name_file;
    char* path;
    const char* there_line;
    const char* missing_line;
    const char* default_path;
};

// In the order the paths are tested, which is the order of AssetRole.
AssetPath asset_paths[] = {
    {"spaceship", GAME_FOLDER "spacfile",
     game_assets.spaceship_picture, "the spaceship file is there\n",
     "the spaceship file is not in tallowmere games tobeconverted ..check spelling of file "
     "located in tallowmere games, using default vorlag.bmp",
     GAME_FOLDER "vorlag.bmp"},
    {"shooter", GAME_FOLDER "lovefile",
     game_assets.player_picture, "the shooter file is there\n",
     "the shooter file is not in tallowmere games tobeconverted ..check spelling of file "
     "located in tallowmere games, using default vadozere.bmp",
     GAME_FOLDER "vadozere.bmp"},
    {"shootee", GAME_FOLDER "hatefile",
     game_assets.enemy_picture, "the shootee file is there\n",
     "the shootee file is not in tallowmere games tobeconverted ..check spelling of file "
     "located in tallowmere games, using default skarn.bmp",
     GAME_FOLDER "skarn.bmp"},
    {"fire", GAME_FOLDER "fire",
     game_assets.fire_sound, "the fire file is there\n",
     "the fire file is not in tallowmere games ..check spelling of file located in "
     "tallowmere games, using default fire.wav",
     "fire.wav"},
    {"bg", GAME_FOLDER "bg",
     game_assets.background_sound, "the bg file is there\n",
     "the bg file is not in tallowmere games ..check spelling of file located in "
     "tallowmere games, using default thrust.wav",
     "thrust.wav"},
    {"expl", GAME_FOLDER "expl",
     game_assets.explosion_sound, "the expl file is there\n",
     "the expl file is not in tallowmere games ..check spelling of file located in "
     "tallowmere games, using default explosions.wav",
     "explosions.wav"},
};

// The name files are read in this order: spacfile, hatefile, lovefile, fire, bg, expl.
constexpr int READ_ORDER[] = {0, 2, 1, 3, 4, 5};

const char* short_name(const char* name_file)
{
    // sizeof counts the literal's terminating zero, so subtracting 1 skips exactly GAME_FOLDER.
    // This relies on each name_file in asset_paths starting with it.
    return name_file + sizeof(GAME_FOLDER) - 1;
}

// The default's file name, without the game folder.
const char* default_name(const AssetPath& asset)
{
    const char* folder_end = std::strrchr(asset.default_path, '\\');
    // A default written without a folder, such as fire.wav, is returned whole.
    return folder_end ? folder_end + 1 : asset.default_path;
}

void read_name_file(AssetPath& asset)
{
    // One byte more than is read, and zero-filled, so the text is always terminated. When the name
    // file cannot be opened, the path becomes empty.
    char raw[NAME_FILE_READ + 1] = {};
    if (std::FILE* file = host::open_file(asset.name_file, "rb")) {
        read_text_mode(file, raw, NAME_FILE_READ);
        std::fclose(file);
    } else {
        debug_log("%s file could not be opened\n", short_name(asset.name_file));
    }
    // The path buffer keeps 79 characters; the rest is cut off.
    std::snprintf(asset.path, ASSET_PATH_SIZE, "%s", raw);
}

void test_path(AssetPath& asset)
{
    if (std::FILE* file = host::open_file(asset.path, "r")) {
        std::fclose(file);
        debug_log("%s", asset.there_line);
    } else {
        debug_log("%s", asset.missing_line);
        std::snprintf(asset.path, ASSET_PATH_SIZE, "%s", asset.default_path);
    }
    debug_log_flush();
}

}  // namespace

// Reads up to limit bytes and stops early at end of file or at a TEXT_END byte, neither of which
// is stored. A CR followed by LF is stored as one LF, and any other CR is kept: "a\r\nb" stores
// "a\nb" and returns 3. out is not terminated, so callers use the returned count.
std::size_t read_text_mode(std::FILE* file, char* out, std::size_t limit)
{
    std::size_t stored = 0;
    while (stored < limit) {
        int byte = std::fgetc(file);
        if (byte == EOF || byte == TEXT_END)
            break;
        if (byte == '\r') {
            const int next = std::fgetc(file);
            if (next == '\n')
                byte = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        out[stored++] = static_cast<char>(byte);
    }
    return stored;
}

int read_player_name()
{
    // Emptied first, so a missing name file leaves an empty name.
    game_assets.player_name[0] = '\0';
    std::FILE* file = host::open_file(GAME_FOLDER "namefile", "rb");
    if (!file) {
        debug_log("player namefile could not be opened for read\n");
        return 0;
    }
    // The name is terminated at the count read, an index of at most PLAYER_NAME_LENGTH.
    const std::size_t length = read_text_mode(file, game_assets.player_name, PLAYER_NAME_LENGTH);
    game_assets.player_name[length] = '\0';
    std::fclose(file);
    return 1;
}

void resolve_asset_paths()
{
    // Every name file is read before any path is tested.
    for (int index : READ_ORDER)
        read_name_file(asset_paths[index]);
    for (AssetPath& asset : asset_paths)
        test_path(asset);
}

const char* asset_path(AssetRole role)
{
    return asset_paths[role].path;
}

int use_default_asset(AssetRole role, const char* reason)
{
    AssetPath& asset = asset_paths[role];
    debug_log("the %s file %s cannot be used (%s)", asset.role_name, asset.path, reason);
    // When the path already is the default, there is nothing left to fall back to: the call
    // returns 0 and leaves the path as it is. Otherwise the default replaces the path and the call
    // returns 1, so a second failure of the same role returns 0.
    const bool has_default = std::strcmp(asset.path, asset.default_path) != 0;
    if (has_default) {
        debug_log(", using default %s\n", default_name(asset));
        std::snprintf(asset.path, ASSET_PATH_SIZE, "%s", asset.default_path);
    } else {
        debug_log("\n");
    }
    debug_log_flush();
    return has_default ? 1 : 0;
}
