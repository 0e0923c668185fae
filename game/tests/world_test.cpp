// The rules of the game world, step by step and frame by frame, with a fixed seed.
#include "game/sound.h"
#include "game/world.h"

#include "game_world_support.h"

namespace {

using namespace game_test;

class GameRules : public GameWorldTest {
protected:
    // The world as at start, with every pool empty and the fighter at its start.
    static void fresh_world()
    {
        world_reset();
        for (Bob& enemy : enemies)
            enemy.state = 0;
        for (Bob& shot : shots)
            shot.state = 0;
        for (Bob& explosion : explosions)
            explosion.state = 0;
        set_bob_position(&player, PLAYER_START_X, PLAYER_START_Y);
    }

    // An enemy well inside the fighter's box.
    static Bob& enemy_on_player(int slot, int kind, int strength)
    {
        // At +40 on both axes, an enemy of each kind size (96, 32 or 12) lies inside the fighter's
        // collision box. For kind 0 the reach-based centres differ by 28 across and 20 down,
        // against limits of 84 and 132.
        return place_enemy(slot, kind, strength, player.x + 40, player.y + 40);
    }

    // A shot that touches an enemy of any size at (x, y) once it has moved.
    static void shot_at_enemy(const Bob& enemy)
    {
        // The shot is fired 16 lower, since one shots_step moves it up by its speed of 16. It then
        // sits 10 left of and 6 above the enemy. For a kind-2 enemy (reach 5), the centres differ
        // by 2 across and 1 down, well inside the 22 and 17 needed.
        fire_shot(enemy.x - 10, enemy.y - 6 + 16, 16);
    }
};

TEST_F(GameRules, BoxesTouchOnlyWithinThreeQuartersOfTheirSizesStrictly)
{
    // Each case is checked in both argument orders, so the test also holds boxes_collide to be
    // symmetric.
    const struct {
        int x1, y1, w1, h1, x2, y2, w2, h2;
        bool touch;
    } cases[] = {
        // two shots: reach 17 across, 12 down, so they touch below 34 and 24 apart
        {0, 0, 44, 32, 33, 0, 44, 32, true},
        {0, 0, 44, 32, 34, 0, 44, 32, false},
        {0, 0, 44, 32, -33, 23, 44, 32, true},
        {0, 0, 44, 32, 0, 24, 44, 32, false},
        {0, 0, 44, 32, 0, -24, 44, 32, false},
        // the fighter at its start and a kind-0 enemy: x from 185 to 351 touches
        {256, 350, 128, 256, 185, 400, 96, 96, true},
        {256, 350, 128, 256, 184, 400, 96, 96, false},
        {256, 350, 128, 256, 351, 400, 96, 96, true},
        {256, 350, 128, 256, 352, 400, 96, 96, false},
        // the bomb (reach 7) under the fighter's box: 96 + 7 apart is too far
        {256, 350, 128, 256, 300, 350 + 96 + 96 + 7 - 7 - 1, 18, 18, true},
        {256, 350, 128, 256, 300, 350 + 96 + 96 + 7 - 7, 18, 18, false},
        {0, 0, 0, 0, 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boxes_collide(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.touch)
            << c.x2 << "," << c.y2 << " " << c.w2 << "x" << c.h2;
        EXPECT_EQ(boxes_collide(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.touch);
    }
}

TEST_F(GameRules, EnemyContactsRaiseThemByKindAndSpeed)
{
    // Contact damage comes from the kind table. In practice (level 0) kinds 0, 1 and 2 add 50, 10
    // and 10; at normal speed they add 101, 26 and 17. So kinds 0 and 1 in practice give 60, and
    // kinds 1 and 2 at normal speed give 43.
    const struct {
        const char* name;
        int level;
        std::vector<int> kinds;
        int them;           // after the enemy step
        int lives;          // after the next state step
        int state;
    } cases[] = {
        {"practice, kinds 0 and 1", 0, {0, 1}, 60, 3, PLAYING},
        {"practice, kinds 1 and 2", 0, {1, 2}, 20, 3, PLAYING},
        {"normal speed, kind 0 alone costs a life", 1, {0}, 101, 2, DYING},
        {"normal speed, kinds 1 and 2", 1, {1, 2}, 43, 3, PLAYING},
    };
    for (const auto& c : cases) {
        fresh_world();
        world.level = c.level;
        int strengths = 0;
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            // The strengths 70 and 71 differ per slot, so kill_total shows that each contact adds
            // that enemy's own strength.
            enemy_on_player(static_cast<int>(i), c.kinds[i], 70 + static_cast<int>(i));
            strengths += 70 + static_cast<int>(i);
        }
        enemies_step();
        EXPECT_EQ(world.them_percent, c.them) << c.name;
        EXPECT_EQ(world.kill_total, strengths) << c.name;
        EXPECT_EQ(active(enemies), 0) << c.name;
        EXPECT_EQ(active(explosions), static_cast<int>(c.kinds.size())) << c.name;

        // Only the 101 case reaches 100. playing_step then takes a life, moves to DYING and caps
        // them_percent at 100.
        player_state_step();
        EXPECT_EQ(world.lives, c.lives) << c.name;
        EXPECT_EQ(world.state, c.state) << c.name;
        if (c.state == DYING) {
            EXPECT_EQ(world.them_percent, 100) << c.name;
        }
    }
}

TEST_F(GameRules, EnemyStrengthFallsByFiftyAHitAndWeakEnemiesBreakUp)
{
    struct Hit {
        int points, strength_left;
        bool lives_on;
    };
    // Each hit adds the enemy's strength before cutting it by 50. So 150 pays 150, 100 and 50, and
    // at 0 the enemy simply goes. 120 is left at 20 after two hits, inside 1..49, so it breaks
    // into two kind-1 fragments and perhaps one kind 2. Kind 1 at 60 drops to 10 and breaks into
    // one to three kind 2. An enemy that falls to 0 or below leaves no fragments.
    const struct {
        int kind, strength;
        std::vector<Hit> hits;
        int kind1_fragments, least_kind2, most_kind2;
    } cases[] = {
        {0, 150, {{150, 100, true}, {100, 50, true}, {50, 0, false}}, 0, 0, 0},
        {0, 120, {{120, 70, true}, {70, 20, false}}, 2, 0, 1},
        {1, 60, {{60, 10, false}}, 0, 1, 3},
        {1, 45, {{45, -5, false}}, 0, 0, 0},
        {2, 10, {{10, -40, false}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        fresh_world();
        const Bob& enemy = place_enemy(0, c.kind, c.strength, 100, 100, 2, 3);
        int total = 0;
        for (const Hit& hit : c.hits) {
            shot_at_enemy(enemy);
            shots_step();
            total += hit.points;
            EXPECT_EQ(world.kill_total, total) << "kind " << c.kind << " strength " << c.strength;
            EXPECT_EQ(active(shots), 0);
            if (hit.lives_on) {
                EXPECT_EQ(enemy.state, 1);
                EXPECT_EQ(enemy.values[ENEMY_STRENGTH], hit.strength_left);
            }
        }
        int kind1 = 0, kind2 = 0;
        for (const Bob& fragment : enemies) {
            if (!fragment.state)
                continue;
            // break_up places kind-0 fragments within 16 of the broken enemy's corner and kind-1
            // fragments within 8 of it.
            const int spread = c.kind == 0 ? 16 : 8;
            EXPECT_GE(fragment.x, 100);
            EXPECT_LT(fragment.x, 100 + spread);
            EXPECT_GE(fragment.y, 100);
            EXPECT_LT(fragment.y, 100 + spread);
            // break_up adds -2..1 to the broken enemy's vx, so these bounds hold for an enemy
            // moving with vx 2.
            EXPECT_GE(fragment.vx, 0);
            EXPECT_LE(fragment.vx, 3);
            const int kind = fragment.values[ENEMY_KIND];
            kind1 += kind == 1;
            kind2 += kind == 2;
        }
        EXPECT_EQ(kind1, c.kind1_fragments) << "kind " << c.kind << " strength " << c.strength;
        EXPECT_GE(kind2, c.least_kind2) << "kind " << c.kind << " strength " << c.strength;
        EXPECT_LE(kind2, c.most_kind2) << "kind " << c.kind << " strength " << c.strength;
        // Every hit, final or not, starts one explosion at the shot.
        EXPECT_EQ(active(explosions), static_cast<int>(c.hits.size()));
    }
}

TEST_F(GameRules, ShotHitsOnlyTheFirstEnemyItTouches)
{
    // Both enemies share one place. shot_hits_enemy scans from slot 0 and returns after the first
    // hit, so slot 3 takes it.
    const Bob& first = place_enemy(3, 2, 10, 100, 100);
    const Bob& second = place_enemy(5, 2, 10, 100, 100);
    shot_at_enemy(first);
    shots_step();
    EXPECT_EQ(first.state, 0);
    EXPECT_EQ(second.state, 1);
    EXPECT_EQ(world.kill_total, 10);
}

TEST_F(GameRules, SpaceshipGivesExactly10000AndTheNextPointEndsPractice)
{
    // A shot hit on the active spaceship is worth 10000. It also raises the ship_hit and
    // bomb_reset requests, which spaceship_step and bomb_step carry out later.
    spaceship.state = 1;
    set_bob_position(&spaceship, 100, 100);
    bomb.state = 1;
    // After one move of 16 the shot sits at (120, 150), inside the spaceship's 128 by 256 box at
    // (100, 100).
    fire_shot(120, 150 + 16, 16);
    shots_step();
    EXPECT_EQ(world.kill_total, 10000);
    EXPECT_EQ(spaceship.state, 0);
    EXPECT_EQ(bomb.state, 0);
    EXPECT_EQ(active(shots), 0);
    // kill_total is exactly 10000, not above it, so practice_step still does nothing.
    practice_step();
    EXPECT_EQ(world.practice_timer, 0);
    EXPECT_FALSE(world.spawns_stopped);

    // The requests: the spaceship waits 150 frames from the left edge, the bomb goes
    // back under it.
    world.ship_start = false;
    spaceship_step();
    EXPECT_EQ(world.ship_timer, 149);
    EXPECT_EQ(spaceship.x, -128);
    bomb_step();
    EXPECT_EQ(bomb.x, spaceship.x + 56);
    EXPECT_EQ(bomb.y, spaceship.y + 56);
    EXPECT_FALSE(world.bomb_reset);

    // One more point passes the 10000 mark at level 0. That starts the practice message and stops
    // spawns.
    world.kill_total += 1;
    practice_step();
    EXPECT_EQ(world.practice_timer, 1);
    EXPECT_TRUE(world.spawns_stopped);
}

TEST_F(GameRules, SpaceshipFirstShowsOnFrame150AndWaits100FramesBetweenPasses)
{
    // world_reset leaves ship_start set, so the first step sets the 150-frame wait and at once
    // takes one off. After 149 steps, one frame remains.
    const int start_x = spaceship.x;
    for (int frame = 1; frame < 150; ++frame)
        spaceship_step();
    EXPECT_EQ(world.ship_timer, 1);
    EXPECT_EQ(spaceship.x, start_x);
    EXPECT_EQ(spaceship.state, 1);
    spaceship_step();
    EXPECT_EQ(world.ship_timer, 0);
    EXPECT_EQ(spaceship.x, start_x + 2);

    // Past the right edge (641) the ship goes back to x 0 and waits 100 frames. The move of 2 in
    // the same step still applies, so x ends at 2.
    set_bob_position(&spaceship, 641, 10);
    spaceship_step();
    EXPECT_EQ(spaceship.x, 2);
    EXPECT_EQ(world.ship_timer, 100);
    EXPECT_EQ(spaceship.state, 1);   // it can be hit while it waits
}

TEST_F(GameRules, PracticeMessageShows279FramesWithoutSpawnsThenNormalSpeed)
{
    hold_spaceship_back();
    world.kill_total = 10001;
    // Green of the message in its band under the head-up texts.
    const auto message_drawn = [] {
        Pixels screen(display_back_buffer());
        for (int y = 50; y < 70; ++y)
            for (int x = 190; x < 600; ++x)
                if (screen.at(x, y) == 0x07E0)
                    return true;
        return false;
    };
    int message_frames = 0, last_message_frame = 0, spawned_while_stopped = 0;
    // practice_timer rises once per frame, and the message is drawn while it is below 280. At 279
    // the level becomes 1, and from then on practice_step returns early, so frame 280 draws
    // nothing.
    for (int frame = 1; frame <= 280; ++frame) {
        bool was_active[ENEMY_COUNT];
        for (int i = 0; i < ENEMY_COUNT; ++i)
            was_active[i] = enemies[i].state;
        game_frame();
        if (message_drawn()) {
            ++message_frames;
            last_message_frame = frame;
        }
        // Frame 1 is left out because spawns_stopped is only set during that frame.
        for (int i = 0; i < ENEMY_COUNT && frame >= 2; ++i)
            spawned_while_stopped += !was_active[i] && enemies[i].state;
    }
    EXPECT_EQ(message_frames, 279);
    EXPECT_EQ(last_message_frame, 279);
    EXPECT_EQ(spawned_while_stopped, 0);
    EXPECT_EQ(world.level, 1);
    EXPECT_FALSE(world.spawns_stopped);

    // Spawns come again, at normal speed.
    const int before = active(enemies);
    run_frames(60);
    EXPECT_GT(active(enemies), before);
    for (const Bob& enemy : enemies) {
        // Enemies with vy 1 or 2 may be left over from practice speed. Those spawned at level 1
        // draw vy from 4..15.
        if (enemy.state && enemy.y < 480 && enemy.vy != 1 && enemy.vy != 2) {
            EXPECT_GE(enemy.vy, 4);
            EXPECT_LE(enemy.vy, 15);
        }
    }
}

TEST_F(GameRules, ExtraLivesComeOnceAboveEachMark)
{
    const struct {
        int kill_total, lives;
    } cases[] = {{30000, 3}, {30001, 4}, {60001, 5}, {120000, 6}, {120001, 7}};
    for (const auto& c : cases) {
        fresh_world();
        world.kill_total = c.kill_total;
        // Running the step twice shows that a mark never pays out a second time.
        extra_lives_step();
        extra_lives_step();
        EXPECT_EQ(world.lives, c.lives) << c.kill_total;
    }
}

TEST_F(GameRules, BannerShowsInTheFirst61FramesAndAgainWhenDown)
{
    hold_spaceship_back();
    // banner_step adds one to banner_timer each frame and ends the banner once the timer exceeds
    // 60, on frame 61. banner_shown still records frame 61 as shown.
    for (int frame = 1; frame <= 61; ++frame) {
        game_frame();
        ASSERT_TRUE(banner_showing()) << "frame " << frame;
    }
    EXPECT_TRUE(world.banner_done);
    game_frame();
    EXPECT_FALSE(banner_showing());

    const struct {
        int lives, timer_before;
        bool shows;
    } cases[] = {{2, 19, true}, {2, 18, false}, {0, 19, false}};
    for (const auto& c : cases) {
        world.banner_done = true;
        world.state = DOWN;
        world.lives = c.lives;
        world.state_timer = c.timer_before;
        player_state_step();
        EXPECT_EQ(banner_showing(), c.shows) << c.lives << " " << c.timer_before;
    }
}

TEST_F(GameRules, ThemDecaysByOneEvery61FramesWhilePlaying)
{
    // decay_counter must exceed 60, so one point goes on every 61st playing step. At 0 the value
    // is not lowered further.
    world.them_percent = 10;
    const auto steps = [](int count) {
        for (int i = 0; i < count; ++i)
            player_state_step();
    };
    steps(60);
    EXPECT_EQ(world.them_percent, 10);
    steps(1);
    EXPECT_EQ(world.them_percent, 9);
    steps(61);
    EXPECT_EQ(world.them_percent, 8);

    world.them_percent = 0;
    steps(61);
    EXPECT_EQ(world.them_percent, 0);
}

TEST_F(GameRules, LosingALifeRunsThroughDyingAndDown)
{
    world.them_percent = 100;
    player_state_step();
    EXPECT_EQ(world.state, DYING);
    EXPECT_EQ(world.lives, 2);
    // dying_step moves to DOWN only when its timer exceeds 100, on the 101st step. It then puts
    // the fighter back at its start and clears them_percent.
    for (int frame = 1; frame <= 100; ++frame)
        player_state_step();
    EXPECT_EQ(world.state, DYING);
    player_state_step();
    EXPECT_EQ(world.state, DOWN);
    EXPECT_EQ(world.them_percent, 0);
    EXPECT_EQ(player.x, PLAYER_START_X);
    EXPECT_EQ(player.y, PLAYER_START_Y);
    // In the same way, DOWN lasts 71 steps.
    for (int frame = 1; frame <= 70; ++frame)
        player_state_step();
    EXPECT_EQ(world.state, DOWN);
    player_state_step();
    EXPECT_EQ(world.state, PLAYING);

    // With no life left, DOWN ends the game and the banner stays off.
    world.state = DOWN;
    world.lives = 0;
    // A timer of 70 reaches 71 on this step, so DOWN ends at once; with lives at 0, that means
    // GAME_OVER.
    world.state_timer = 70;
    player_state_step();
    EXPECT_EQ(world.state, GAME_OVER);
    EXPECT_FALSE(banner_showing());
}

TEST_F(GameRules, ContactWhileDownStillHurtsAndTheNextPlayingFrameTakesALife)
{
    // Contact damage is added in every state, but only playing_step turns it into a lost life.
    world.level = 1;
    world.state = DOWN;
    world.lives = 2;
    // The timer of 69 reaches 70 on the first step, which is not above 70. On the second step it
    // reaches 71, which returns to PLAYING with the 101 still pending.
    world.state_timer = 69;
    enemy_on_player(0, 0, 100);
    enemies_step();
    EXPECT_EQ(world.them_percent, 101);
    player_state_step();
    EXPECT_EQ(world.state, DOWN);
    player_state_step();
    EXPECT_EQ(world.state, PLAYING);
    EXPECT_EQ(world.lives, 2);
    player_state_step();
    EXPECT_EQ(world.state, DYING);
    EXPECT_EQ(world.lives, 1);
}

TEST_F(GameRules, BombHitCostsALifeOnTheNextFrame)
{
    // A ship_timer of 0 with the spaceship active lets bomb_step move and check the bomb in this
    // frame.
    world.ship_start = false;
    world.ship_timer = 0;
    world.banner_done = true;
    spaceship.state = 1;
    set_bob_position(&spaceship, 0, 0);
    // After the fighter sinks by one and the bomb falls by 17 it is well inside.
    set_bob_position(&bomb, player.x + 50, player.y + 60 - 17);
    game_frame();
    // The 130 lands after this frame's state step has already run, so the life is taken only on
    // the next frame.
    EXPECT_EQ(world.them_percent, 130);
    EXPECT_EQ(world.lives, 3);
    EXPECT_EQ(world.state, PLAYING);
    game_frame();
    EXPECT_EQ(world.state, DYING);
    EXPECT_EQ(world.lives, 2);
    // It falls on over the wreck without hurting.
    EXPECT_EQ(world.them_percent, 100);
}

TEST_F(GameRules, ShotsLeaveFromTheNoseAndNineInARowFireEight)
{
    sound_init();
    // The long sound keeps each started fire sound playing through the following frames.
    const Bytes long_sound = make_wav(WavFormat{}, random_bytes(22050, 3));
    write_file(games / "long.wav", long_sound);
    const char* path = "C:\\tallowmere\\games\\long.wav";
    choose_sounds(path, path, path);
    load_game_sounds();
    hold_spaceship_back();
    use_script("1-9 key=0x39\n");

    game_frame();
    EXPECT_EQ(shots[0].state, 1);
    EXPECT_EQ(shots[0].x, PLAYER_START_X + 50);
    // fire_shot starts the shot at the nose, 8 above the fighter's top, and that frame's
    // shots_step already moves it up 16.
    EXPECT_EQ(shots[0].y, PLAYER_START_Y - 8 - 16);
    EXPECT_EQ(sound_status(game_sounds.fire[0]) & 1, 1);
    // Key 0x39 is held on frames 1 to 9, and each frame adds one shot while the pool has room.
    for (int frame = 2; frame <= 8; ++frame) {
        game_frame();
        EXPECT_EQ(active(shots), frame);
    }
    for (int id : game_sounds.fire) {
        EXPECT_NE(sound_status(id), 0);
        stop_sound(id);
    }
    // On frame 9 the pool is full. fire_shot finds no free slot and returns before
    // play_fire_sound, so every stopped sound stays silent.
    game_frame();
    EXPECT_EQ(active(shots), 8);
    for (int id : game_sounds.fire)
        EXPECT_EQ(sound_status(id), 0);
    sound_shutdown();
}

TEST_F(GameRules, ShotsExplosionsAndStarsMove)
{
    // Starting at y 10 and moving up 16, the shot ends at -6 and is freed in the same step.
    fire_shot(100, 10, 16);
    shots_step();
    EXPECT_EQ(active(shots), 0);   // above the top edge

    // With 14 frames, the explosion ends once current_frame reaches 13 (frame_count - 1).
    start_explosion(50, 60, 80, 90, 1, 2);
    int shown = 0;
    for (int frame = 0; frame < 20 && explosions[0].state; ++frame) {
        explosions_step();
        if (explosions[0].state) {
            ++shown;
            draw_explosions();
        }
    }
    EXPECT_EQ(shown, 13);   // frames 0 to 12

    // At y 479 with vy 2, the explosion passes the screen height of 480 and ends on its first
    // step.
    start_explosion(50, 479, 42, 36, 0, 2);
    explosions_step();
    EXPECT_EQ(explosions[0].state, 0);

    // A star moves down by minus its speed. So 478 + 3 = 481 wraps to 1, and 470 + 7 = 477. While
    // thrusting the move doubles: 1 + 6 = 7, and 477 + 14 = 491, which wraps to 11.
    stars[0] = Star{78000, 5, 478, -3};
    stars[1] = Star{33000, 6, 470, -7};
    stars_step();
    EXPECT_EQ(stars[0].y, 1);
    EXPECT_EQ(stars[1].y, 477);
    world.thrusting = true;
    stars_step();
    EXPECT_EQ(stars[0].y, 7);
    EXPECT_EQ(stars[1].y, 11);
}

TEST_F(GameRules, SetUpMakesThePoolsInactiveWithTheirSizes)
{
    EXPECT_EQ(player.state, 1);
    EXPECT_EQ(player.x, 256);
    EXPECT_EQ(player.y, 350);
    EXPECT_EQ(active(shots) + active(enemies) + active(explosions), 0);
    EXPECT_EQ(spaceship.state, 0);
    EXPECT_EQ(spaceship.x, -128);
    EXPECT_EQ(bomb.x, spaceship.x + 56);
    EXPECT_EQ(bomb.y, spaceship.y + 56);
    EXPECT_EQ(shots[7].width, 44);
    EXPECT_EQ(shots[7].frame_count, 6);
    EXPECT_EQ(enemies[23].width, 128);
    EXPECT_EQ(enemies[23].height, 256);
    EXPECT_EQ(enemies[23].frames[0], enemies[0].frames[0]);
    EXPECT_EQ(explosions[7].frame_count, 14);
    EXPECT_EQ(explosions[7].values[DRAWN_WIDTH], 42);
    EXPECT_EQ(explosions[7].values[DRAWN_HEIGHT], 36);
    for (const Star& star : stars) {
        // Each star's speed is -1 - 2a for a draw a of 0..3, and its colour is 78000 - 15000a, so
        // a is recovered as (-1 - speed) / 2.
        EXPECT_TRUE(star.speed == -1 || star.speed == -3 || star.speed == -5 || star.speed == -7);
        EXPECT_EQ(star.colour, 78000 - 15000 * ((-1 - star.speed) / 2));
        EXPECT_GE(star.x, 0);
        EXPECT_LT(star.x, 640);
        EXPECT_GE(star.y, 0);
        EXPECT_LT(star.y, 480);
    }
}

TEST_F(GameRules, SpawnedEnemiesAndTheirExplosionsAreSizedByKind)
{
    // The ranges follow the kind table: a fixed size, then strength and explosion sizes from base
    // to base + spread - 1. Kind 2 has no strength spread, so its strength is always 10.
    const struct {
        int size, least_strength, most_strength;
        int least_width, most_width, least_height, most_height;
    } kinds[] = {{96, 100, 199, 68, 79, 54, 63},
                 {32, 40, 69, 52, 61, 44, 51},
                 {12, 10, 10, 30, 37, 27, 32}};
    int seen[3] = {};
    // Ten rounds of a full pool give enough kind draws for all three kinds to appear.
    for (int round = 0; round < 10; ++round) {
        fresh_world();
        for (int i = 0; i < ENEMY_COUNT; ++i)
            spawn_enemy();
        for (const Bob& enemy : enemies) {
            const int kind = enemy.values[ENEMY_KIND];
            ASSERT_GE(kind, 0);
            ASSERT_LE(kind, 2);
            ++seen[kind];
            EXPECT_EQ(enemy.values[ENEMY_SIZE], kinds[kind].size);
            EXPECT_GE(enemy.values[ENEMY_STRENGTH], kinds[kind].least_strength);
            EXPECT_LE(enemy.values[ENEMY_STRENGTH], kinds[kind].most_strength);
            EXPECT_EQ(enemy.y, -128);
            EXPECT_GE(enemy.vy, 1);
            EXPECT_LE(enemy.vy, 2);
        }
        for (int kind = 0; kind < 3; ++kind) {
            // Freeing explosion slot 0 makes the contact's explosion land there, since
            // start_explosion takes the first free slot.
            explosions[0].state = 0;
            // Slot 0 is reused for each kind. The other spawned enemies sit near y -128, far from
            // the fighter.
            const Bob& enemy = enemy_on_player(0, kind, 10);
            enemies_step();
            EXPECT_GE(explosions[0].values[DRAWN_WIDTH], kinds[kind].least_width);
            EXPECT_LE(explosions[0].values[DRAWN_WIDTH], kinds[kind].most_width);
            EXPECT_GE(explosions[0].values[DRAWN_HEIGHT], kinds[kind].least_height);
            EXPECT_LE(explosions[0].values[DRAWN_HEIGHT], kinds[kind].most_height);
            EXPECT_EQ(enemy.state, 0);
        }
    }
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0);
}

TEST_F(GameRules, FreeObjectsAreTakenFromTheStartOfEachPool)
{
    // Kind-2 enemies at (0, 0) fill every slot.
    for (int i = 0; i < ENEMY_COUNT; ++i)
        place_enemy(i, 2, 10, 0, 0);
    enemies[4].state = 0;
    enemies[9].state = 0;
    // The first free slot is 4, which is lower than 9.
    spawn_fragment(1, 2, 1, 0, 0);
    EXPECT_EQ(enemies[4].state, 1);
    EXPECT_EQ(enemies[4].values[ENEMY_KIND], 1);
    EXPECT_EQ(enemies[9].state, 0);
    spawn_enemy();
    spawn_enemy();   // the pool is full: nothing
    EXPECT_EQ(enemies[9].state, 1);
    EXPECT_EQ(enemies[9].y, -128);
    EXPECT_EQ(active(enemies), ENEMY_COUNT);
}

}  // namespace
