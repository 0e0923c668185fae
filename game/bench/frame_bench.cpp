// One frame of the game (no wait) with every pool full: 8 shots, 24 enemies of all
// kinds, 8 scaled explosions, the spaceship and its bomb, 128 stars, the head-up texts,
// the banner and the practice message. The frame period is 30 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/assets.h"
#include "game/debug_log.h"
#include "game/platform.h"
#include "game/shell.h"
#include "game/test_drive.h"
#include "game/world.h"
#include "host/host.h"

namespace {

// The game made as KORBO makes it, in SDL's dummy drivers, with the generated assets
// in a temporary game folder.
class RunningGame {
public:
    RunningGame()
    {
        root = std::filesystem::temp_directory_path() / "korbo-frame-bench";
        std::filesystem::remove_all(root);
        const std::filesystem::path games = root / "tallowmere" / "games";
        std::filesystem::create_directories(games);
        const std::filesystem::path assets =
            std::filesystem::path(host::program_folder()) / ".." / "assets";
        for (const auto& entry : std::filesystem::directory_iterator(assets))
            std::filesystem::copy_file(entry.path(), games / entry.path().filename());
        setenv("TALLOWMERE_DRIVE_C", root.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("KORBO_NO_WAIT", "1", 1);
        test_drive_read_environment();
        platform_open_window("DurA Game Console", true);
        debug_log_open();
        read_player_name();
        game_init();
    }
    ~RunningGame()
    {
        game_shutdown();
        debug_log_close();
        platform_close_window();
        std::filesystem::remove_all(root);
    }

    // Every pool full again, away from the fighter so that nothing ends the game.
    static void fill_pools()
    {
        world.state = PLAYING;
        world.them_percent = 0;
        world.kill_total = 10001;
        world.level = 0;
        world.practice_timer = 0;
        world.banner_done = false;
        world.banner_timer = 0;
        world.ship_start = world.ship_hit = world.bomb_reset = false;
        world.ship_timer = 0;
        set_bob_position(&player, PLAYER_START_X, PLAYER_START_Y);
        for (int i = 0; i < SHOT_COUNT; ++i) {
            Bob& shot = shots[i];
            shot.state = 1;
            set_bob_position(&shot, 20 + 78 * i, 300);
            shot.vy = -16;
        }
        for (int i = 0; i < ENEMY_COUNT; ++i) {
            Bob& enemy = enemies[i];
            const int kind = i % 3;
            enemy.state = 1;
            enemy.values[ENEMY_KIND] = kind;
            enemy.values[ENEMY_SIZE] = kind == 0 ? 96 : kind == 1 ? 32 : 12;
            enemy.values[ENEMY_STRENGTH] = 1000;
            set_bob_position(&enemy, (i * 97) % 560 - 20, (i * 37) % 200 - 60);
            set_bob_velocity(&enemy, 0, 1);
        }
        for (int i = 0; i < EXPLOSION_COUNT; ++i) {
            Bob& explosion = explosions[i];
            explosion.state = 1;
            explosion.current_frame = i;
            explosion.values[DRAWN_WIDTH] = 68 + i;
            explosion.values[DRAWN_HEIGHT] = 54 + i;
            set_bob_position(&explosion, 40 + 70 * i, 250);
        }
        spaceship.state = 1;
        set_bob_position(&spaceship, 450, 20);   // above the shots
        bomb.state = 1;
        set_bob_position(&bomb, 100, 200);
    }

private:
    std::filesystem::path root;
};

void BM_FrameWithEveryPoolFull(benchmark::State& state)
{
    RunningGame game;
    for (auto _ : state) {
        RunningGame::fill_pools();
        game_frame();
    }
}
BENCHMARK(BM_FrameWithEveryPoolFull)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
