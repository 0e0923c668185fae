/*
 * Runs the game: it reads the test settings, opens the window, brings up the subsystems, then
 * calls one frame per message-loop pass until a quit is posted, and finally shuts everything down.
 * Each frame steps the world, draws back to front onto the back buffer, flips it to the screen and
 * waits out the rest of a 30 ms period. frame_start_tick and frame_number are the shared clock of
 * that loop.
 */
#include "game/shell.h"

#include <cstdio>
#include <cstdlib>

#include "game/assets.h"
#include "game/debug_log.h"
#include "game/hiscore.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/platform.h"
#include "game/render.h"
#include "game/sound.h"
#include "game/test_drive.h"
#include "game/world.h"
#include "host/host.h"

std::uint64_t frame_start_tick = 0;
int frame_number = 0;

namespace {

constexpr const char* WINDOW_TITLE = "DurA Game Console";
// Showing a frame is retried at once; a window that keeps refusing ends the game.
constexpr int FLIP_ATTEMPTS = 100;

void seed_random_generator()
{
    unsigned seed;
    // KORBO_SEED gives repeatable runs. Without it, the current tick in milliseconds seeds rand.
    if (!test_drive_seed(&seed))
        seed = static_cast<unsigned>(host::tick_count_ms());
    std::srand(seed);
}

void show_frame()
{
    int attempt = 0;
    // Up to 100 tries. On the 100th failure the log is flushed, a quit is posted and the frame is
    // not dumped.
    while (!display_flip()) {
        if (++attempt == FLIP_ATTEMPTS) {
            debug_log("the display is lost, game ended\n");
            debug_log_flush();
            platform_post_quit();
            return;
        }
    }
    test_drive_dump_frame(frame_number, display_back_buffer());
}

void check_escape()
{
    const bool escape = platform_key_down_now(KEY_ESCAPE) || key_down(KEY_ESCAPE);
    // Escape is ignored while the banner shows. Reaching the KORBO_FRAMES limit quits regardless
    // of the banner.
    if ((escape && !banner_showing()) || test_drive_frame_limit_reached(frame_number))
        platform_post_quit();
}

}  // namespace

void wait_since(std::uint64_t start_tick, int milliseconds)
{
    if (test_drive_skips_wait() || milliseconds <= 0)
        return;
    // The deadline is absolute, so time already spent is taken off the wait. For example, a frame
    // that took 12 ms sleeps about 18 of its 30.
    host::sleep_until_tick(start_tick + static_cast<std::uint64_t>(milliseconds));
}

int game_init()
{
    // Only the display is required. Without sound the game carries on, and load_game_sounds leaves
    // every sound at -1.
    if (!display_open()) {
        debug_log("the display could not be set up\n");
        std::fprintf(stderr, "KORBO: the display could not be set up\n");
        return 0;
    }
    if (!sound_init())
        debug_log("the sound device could not be opened, the game plays silently\n");
    input_init();
    resolve_asset_paths();
    load_game_sounds();
    world_reset();
    hiscore_reset();
    setup_player();
    setup_shots();
    setup_stars();
    setup_enemies();
    setup_spaceship();
    setup_bomb();
    setup_explosions();
    display_set_clip(display_back_buffer(), Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    seed_random_generator();
    platform_hide_cursor();
    // The title plays before the background sound starts, and that sound then loops (loop 1).
    show_title_sequence();
    play_sound(game_sounds.background, 1);
    return 1;
}

int game_frame()
{
    // Incremented first, so the first game frame is 1 and frame 0 stays the title's.
    ++frame_number;
    frame_start_tick = host::tick_count_ms();
    // Reset before input and the steps, so it stays false unless something sets it again this
    // frame.
    world.thrusting = false;
    clear_back_buffer();
    read_input_devices(frame_number);

    // The world moves.
    player_state_step();
    // The game-over and score-board steps run only in GAME_OVER, checked after the player step has
    // had its chance to change the state this frame.
    if (world.state == GAME_OVER) {
        game_over_step();
        hiscore_board_step();
    }
    shots_step();
    enemies_step();
    enemy_spawn_step();
    stars_step();
    explosions_step();

    // Back to front; the spaceship and its bomb move and draw in their own steps.
    draw_enemies();
    draw_shots();
    draw_player();
    draw_stars();
    draw_explosions();
    // The spaceship and bomb steps come after the explosions are drawn, so they appear above them
    // and beneath the texts.
    spaceship_step();
    bomb_step();

    // Lives, the texts on top, the banner and the end of the practice round.
    extra_lives_step();
    draw_head_up_texts();
    banner_step();
    practice_step();

    show_frame();
    wait_since(frame_start_tick, FRAME_PERIOD_MS);
    check_escape();
    return 1;
}

int game_shutdown()
{
    destroy_world_objects();
    display_close();
    delete_all_sounds();
    sound_shutdown();
    input_shutdown();
    hiscore_reset();
    return 1;
}

int run_game()
{
    // Bad test settings end the run with exit code 1 before any window opens.
    if (!test_drive_read_environment())
        return 1;
    if (!platform_open_window(WINDOW_TITLE, test_drive_windowed())) {
        std::fprintf(stderr, "KORBO: no display to play on; run it on a desktop (DISPLAY or "
                             "WAYLAND_DISPLAY set) or headless with SDL_VIDEODRIVER=dummy\n");
        return 0;
    }
    debug_log_open();
    read_player_name();
    int exit_code = 0;
    if (game_init()) {
        while (platform_handle_messages())
            game_frame();
    } else {
        exit_code = 1;
    }
    // Shut-down runs whether or not start-up succeeded.
    game_shutdown();
    debug_log_close();
    platform_close_window();
    return exit_code;
}
