#include "game/world.h"

#include <cstdlib>
#include <cstring>

#include "game/platform.h"
#include "game/render.h"

GameWorld world;
Bob player;

namespace {

constexpr int PLAYER_WIDTH = 128;
constexpr int PLAYER_HEIGHT = 256;
constexpr int BANNER_FRAMES = 60;
constexpr int DYING_PLAYER_SHOWN = 70;

LoadedBitmap picture;

}  // namespace

void world_reset()
{
    world = GameWorld{PLAYING, 0, 0, false};
}

int setup_player(const char* picture_path)
{
    load_bitmap(&picture, picture_path);
    if (!create_bob(&player, 0, 0, PLAYER_WIDTH, PLAYER_HEIGHT, 1, BOB_SINGLE_FRAME | BOB_VISIBLE))
        return 0;
    load_bob_frame(&player, &picture, 0, 0, 0, BOB_ABSOLUTE_MODE);
    set_bob_position(&player, SCREEN_WIDTH / 2 - PLAYER_WIDTH / 2, PLAYER_START_Y);
    set_bob_animation_period(&player, 1);
    unload_bitmap(&picture);
    return 1;
}

int draw_player()
{
    if (world.state == PLAYING || (world.state == DYING && world.state_timer < DYING_PLAYER_SHOWN))
        return draw_bob(&player, display_back_buffer());
    return 1;
}

int destroy_world_objects()
{
    return destroy_bob(&player);
}

void banner_step()
{
    if (world.banner_done)
        return;
    const char* banner = "Reprieve!";
    const int x = SCREEN_WIDTH / 2 - 4 * static_cast<int>(std::strlen(banner));
    const TextColour blue{0, 0, static_cast<std::uint8_t>(std::rand() % 255)};
    draw_text(banner, x, 200, blue, display_back_buffer());
    if (++world.banner_timer > BANNER_FRAMES) {
        world.banner_done = true;
        world.banner_timer = 0;
    }
}

bool banner_showing()
{
    return !world.banner_done;
}
