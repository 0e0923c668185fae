// The game world made on SDL's dummy display, as game_init makes it, for tests that
// drive its steps or whole frames. The pictures are absent, so the objects are blank;
// the random generator has a fixed seed.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/hiscore.h"
#include "game/input.h"
#include "game/render.h"
#include "game/shell.h"
#include "game/test_drive.h"
#include "game/world.h"
#include "game_test_support.h"

namespace game_test {

class GameWorldTest : public GameDisplay {
protected:
    static constexpr unsigned SEED = 7;

    void SetUp() override
    {
        GameDisplay::SetUp();
        setenv("KORBO_NO_WAIT", "1", 1);
        unsetenv("KORBO_INPUT");
        unsetenv("KORBO_DUMP_DIR");
        test_drive_read_environment();
        display_set_clip(display_back_buffer(), Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        world_reset();
        hiscore_reset();
        hud_pulse = 0;
        frame_number = 0;
        choose_pictures("C:\\tallowmere\\games\\vorlag.bmp",
                        "C:\\tallowmere\\games\\vadozere.bmp",
                        "C:\\tallowmere\\games\\skarn.bmp");
        setup_player();
        setup_shots();
        setup_stars();
        setup_enemies();
        setup_spaceship();
        setup_bomb();
        setup_explosions();
        std::srand(SEED);
        release_input();
    }

    void TearDown() override
    {
        destroy_world_objects();
        hiscore_reset();
        unsetenv("KORBO_NO_WAIT");
        unsetenv("KORBO_INPUT");
        test_drive_read_environment();
        GameDisplay::TearDown();
    }

    static void release_input()
    {
        std::fill(std::begin(keyboard_state), std::end(keyboard_state), 0);
        mouse_state = MouseState{};
        joystick_state = JoystickState{};
    }

    // Scripted input for game_frame (frames count from 1 in each test).
    void use_script(const std::string& script)
    {
        write_file(root / "script.txt", script);
        setenv("KORBO_INPUT", (root / "script.txt").c_str(), 1);
        test_drive_read_environment();
    }

    // The spaceship stays away (no start request, a wait longer than any test).
    static void hold_spaceship_back()
    {
        world.ship_start = false;
        world.ship_timer = 1000000;
    }

    static Bob& place_enemy(int slot, int kind, int strength, int x, int y, int vx = 0, int vy = 0)
    {
        static constexpr int SIZES[3] = {96, 32, 12};
        Bob& enemy = enemies[slot];
        enemy.state = 1;
        enemy.values[ENEMY_KIND] = kind;
        enemy.values[ENEMY_SIZE] = SIZES[kind];
        enemy.values[ENEMY_STRENGTH] = strength;
        set_bob_position(&enemy, x, y);
        set_bob_velocity(&enemy, vx, vy);
        return enemy;
    }

    template <std::size_t count>
    static int active(const Bob (&pool)[count])
    {
        return static_cast<int>(std::count_if(std::begin(pool), std::end(pool),
                                              [](const Bob& bob) { return bob.state == 1; }));
    }

    static void run_frames(int count)
    {
        for (int i = 0; i < count; ++i)
            game_frame();
    }
};

}  // namespace game_test
