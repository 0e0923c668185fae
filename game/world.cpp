/*
 * Holds the game world: the shared state in world, the fighter, the spaceship and its bomb, pools
 * of shots, enemies and explosions, and the stars. It also has the set-up that builds their images
 * and the per-frame steps that move them and apply the rules. Each pool marks free entries with
 * state 0 and hands out the lowest free one, so a full pool silently drops a new shot, enemy or
 * explosion. The steps talk through world: shots_step raises ship_hit and bomb_reset, which
 * spaceship_step and bomb_step act on later. Contact and bomb damage build up in them_percent
 * until playing_step turns them into a lost life. player_state_step cycles through PLAYING, DYING
 * and DOWN, ending in GAME_OVER when no lives are left.
 */
#include "game/world.h"

#include <cstdlib>

#include "game/assets.h"
#include "game/game_folder.h"
#include "game/input.h"
#include "game/keys.h"
#include "game/platform.h"
#include "game/render.h"
#include "game/sound.h"

GameWorld world;
Bob player;
Bob shots[SHOT_COUNT];
Bob enemies[ENEMY_COUNT];
Bob explosions[EXPLOSION_COUNT];
Bob spaceship;
Bob bomb;
Star stars[STAR_COUNT];

namespace {

constexpr int START_LIVES = 3;
// These counters are compared with >, so each lasts one frame more than its number: the banner
// shows 61 frames, decay comes every 61, dying takes 101 steps and down takes 71.
constexpr int BANNER_FRAMES = 60;
constexpr int DECAY_FRAMES = 60;
constexpr int DYING_FRAMES = 100;
constexpr int DOWN_FRAMES = 70;
// The down step on which, with lives left, the banner starts again.
constexpr int REPRIEVE_AT = 20;
// Level 0 ends once kill_total rises above this. The message shows while practice_timer is under
// 280, but practice ends at 279, so it is seen for 279 frames.
constexpr int PRACTICE_TOTAL = 10000;
constexpr int PRACTICE_MESSAGE_FRAMES = 280;
constexpr int PRACTICE_LAST_FRAME = 279;
constexpr int SHIP_POINTS = 10000;
constexpr int SHIP_WAIT_FIRST = 150;
constexpr int SHIP_WAIT = 100;
constexpr int BOMB_DAMAGE = 130;
// A mark counts only when kill_total is strictly above it.
constexpr int EXTRA_LIFE_AT[EXTRA_LIFE_COUNT] = {30000, 60000, 90000, 120000};

constexpr int SHOT_WIDTH = 44;
constexpr int SHOT_HEIGHT = 32;
constexpr int SHOT_FRAMES = 6;
constexpr int SHOT_SPEED = 16;
constexpr int EXPLOSION_FRAMES = 14;
// The explosion sheet holds 6 frames per row, so frame 7 is read from column 1, row 1.
constexpr int EXPLOSION_SHEET_COLUMNS = 6;
constexpr int BOMB_SIZE = 18;
// The bomb's offset from the spaceship's corner whenever it is put back under the ship.
constexpr int BOMB_OFFSET = 56;
constexpr int BOMB_SPEED = 17;

// The enemy kinds: size, strength at birth, damage on contact and the size of the
// explosion when hit or touching the fighter.
struct EnemyKind {
    int size;
    int strength, strength_spread;        // strength + rand % spread; no draw for spread 0
    int damage_practice, damage_normal;   // added to them_percent
    int blast_width, blast_width_spread, blast_height, blast_height_spread;
};

// Kind 0 at normal speed does 101 damage, so one contact alone costs a life. In practice, no
// single contact reaches 100.
constexpr EnemyKind ENEMY_KINDS[3] = {
    {96, 100, 100, 50, 101, 68, 12, 54, 10},
    {32, 40, 30, 10, 26, 52, 10, 44, 8},
    {12, 10, 0, 10, 17, 30, 8, 27, 6},
};

// A scratch bitmap that each set-up function loads, reads frames from and unloads. load_frame
// checks its pixels, so a failed load leaves the frames blank.
LoadedBitmap picture;

// Gives a value from base to base + spread - 1; for example, 68 and 12 give 68..79.
int vary(int base, int spread)
{
    return spread ? base + std::rand() % spread : base;
}

void explode_enemy(const Bob& enemy, int x, int y)
{
    // The enemy's kind must be 0..2 to index the table. The blast drifts at half the enemy's
    // velocity.
    const EnemyKind& kind = ENEMY_KINDS[enemy.values[ENEMY_KIND]];
    const int width = vary(kind.blast_width, kind.blast_width_spread);
    const int height = vary(kind.blast_height, kind.blast_height_spread);
    start_explosion(x, y, width, height, enemy.vx >> 1, enemy.vy >> 1);
}

Bob* take_enemy_slot()
{
    // Scans from slot 0, so new enemies and fragments fill the lowest free slot. Returns nullptr
    // when every slot is active.
    for (Bob& enemy : enemies) {
        if (!enemy.state)
            return &enemy;
    }
    return nullptr;
}

void give_kind(Bob& enemy, int kind)
{
    // Strength is drawn once here; for example, kind 1 gets 40..69.
    const EnemyKind& table = ENEMY_KINDS[kind];
    enemy.values[ENEMY_KIND] = kind;
    enemy.values[ENEMY_SIZE] = table.size;
    enemy.values[ENEMY_STRENGTH] = vary(table.strength, table.strength_spread);
}

bool touches_player(const Bob& object, int width, int height)
{
    // The fighter uses its own box, and the other object uses the size passed in. Enemies share
    // the 128 by 256 picture object, while their hit box is their kind size.
    return boxes_collide(player.x, player.y, player.width, player.height, object.x, object.y,
                         width, height);
}

// An enemy whose strength fell to 1..49 breaks into smaller ones. Taken by value: the
// first fragment may take the broken enemy's own slot.
void break_up(const Bob enemy)
{
    // Each fragment draws x, y, vx and vy in that order: a position up to spread - 1 past the
    // broken enemy's corner, and a velocity equal to the enemy's own plus -2..1. Kind 0 gives two
    // kind-1 fragments and, one time in three, a kind 2. Kind 1 gives one to three kind 2, and
    // kind 2 gives none.
    const int kind = enemy.values[ENEMY_KIND];
    const auto fragment = [&](int spread, int fragment_kind) {
        const int x = enemy.x + std::rand() % spread;
        const int y = enemy.y + std::rand() % spread;
        const int vx = enemy.vx + std::rand() % 4 - 2;
        const int vy = enemy.vy + std::rand() % 4 - 2;
        spawn_fragment(x, y, fragment_kind, vx, vy);
    };
    if (kind == 0) {
        fragment(16, 1);
        fragment(16, 1);
        if (std::rand() % 3 == 1)
            fragment(16, 2);
    } else if (kind == 1) {
        const int count = std::rand() % 3 + 1;
        for (int i = 0; i < count; ++i)
            fragment(8, 2);
    }
}

// The first active enemy the shot touches takes the hit.
void shot_hits_enemy(Bob& shot)
{
    for (Bob& enemy : enemies) {
        if (!enemy.state)
            continue;
        // The hit box is a square of the kind size, not the 128 by 256 object.
        const int size = enemy.values[ENEMY_SIZE];
        if (!boxes_collide(shot.x, shot.y, SHOT_WIDTH, SHOT_HEIGHT, enemy.x, enemy.y, size, size))
            continue;
        shot.state = 0;
        explode_enemy(enemy, shot.x, shot.y);
        // The score gains the strength before the cut of 50. A 120 enemy pays 120, then 70, after
        // which 20 is left and it breaks up.
        world.kill_total += enemy.values[ENEMY_STRENGTH];
        enemy.values[ENEMY_STRENGTH] -= 50;
        const int strength = enemy.values[ENEMY_STRENGTH];
        if (strength <= 0) {
            enemy.state = 0;
        } else if (strength < 50) {
            // The slot is freed before break_up, so a fragment may reuse it.
            enemy.state = 0;
            break_up(enemy);
        }
        play_sound(game_sounds.explosion, 0);
        // Returning here makes one shot hit at most one enemy: the lowest slot it touches.
        return;
    }
}

void playing_step()
{
    // Right wins over left when both are held. Mouse and joystick moves are added on top.
    if (key_down(KEY_RIGHT))
        player.x += 8;
    else if (key_down(KEY_LEFT))
        player.x -= 8;
    if (key_down(KEY_UP)) {
        player.y -= 6;
        world.thrusting = true;
    }
    if (key_down(KEY_DOWN))
        player.y += 4;

    player.x += mouse_state.x + joystick_state.x;
    player.y += mouse_state.y + joystick_state.y;
    if (joystick_state.y < 0)
        world.thrusting = true;

    // A shot leaves the nose, 50 across and 8 above the fighter's top, on every frame a fire input
    // is held and a shot slot is free.
    if (key_down(KEY_LEFT_CONTROL) || key_down(KEY_SPACE) || mouse_state.buttons[0] ||
        joystick_state.buttons[0])
        fire_shot(player.x + 50, player.y - 8, SHOT_SPEED);

    // The fighter sinks by one each frame. The clamps then keep y in 90..440 and x on screen.
    player.y += 1;
    if (player.y < 90)
        player.y = 90;
    if (player.y > 440)
        player.y = 440;
    if (player.x < 0)
        player.x = 0;
    if (player.x > SCREEN_WIDTH - PLAYER_WIDTH)
        player.x = SCREEN_WIDTH - PLAYER_WIDTH;

    // Decay runs before the life check, so a value of 100 on a 61st step drops to 99 and costs
    // nothing.
    if (++world.decay_counter > DECAY_FRAMES) {
        world.decay_counter = 0;
        if (world.them_percent > 0)
            --world.them_percent;
    }

    // Damage at or past 100 costs one life and is capped at 100.
    if (world.them_percent >= 100) {
        --world.lives;
        world.them_percent = 100;
        world.state = DYING;
        world.state_timer = 0;
        play_sound(game_sounds.explosion, 0);
    }
}

void dying_step()
{
    // Width 16..79 is drawn every frame, whether an explosion starts or not. Height is 1.16 times
    // the width, truncated; for example, 50 gives 58.
    const int width = std::rand() % 64 + 16;
    const int height = static_cast<int>(static_cast<float>(width) * 1.16f);
    // One frame in four throws debris at x -16..23 and y -64..-57 from the fighter's corner,
    // drifting with vx -4..3 and vy 2..5.
    if (std::rand() % 4 == 1) {
        const int x = player.x + std::rand() % 40 - 16;
        const int y = player.y + std::rand() % 8 - 64;
        const int vx = std::rand() % 8 - 4;
        const int vy = std::rand() % 4 + 2;
        start_explosion(x, y, width, height, vx, vy);
    }
    // The wreck shakes by -2..3 on each axis per frame.
    player.x += 3 - std::rand() % 6;
    player.y += 3 - std::rand() % 6;
    if (++world.state_timer > DYING_FRAMES) {
        world.state_timer = 0;
        world.state = DOWN;
        world.them_percent = 0;
        set_bob_position(&player, PLAYER_START_X, PLAYER_START_Y);
    }
}

void down_step()
{
    // The timer goes up before both checks. On the 71st step DOWN ends: to PLAYING if a life is
    // left, otherwise to GAME_OVER with the banner kept off.
    ++world.state_timer;
    if (world.state_timer > DOWN_FRAMES) {
        world.state_timer = 0;
        if (world.lives > 0) {
            world.state = PLAYING;
        } else {
            world.state = GAME_OVER;
            world.banner_done = true;
        }
    }
    // On the 20th step the banner restarts. After a transition the timer is 0, so this check
    // cannot fire then.
    if (world.state_timer == REPRIEVE_AT && world.lives > 0) {
        world.banner_timer = 0;
        world.banner_done = false;
    }
}

// Loads a picture into one frame image; a picture that cannot be loaded leaves the
// object blank.
void load_frame(Bob* bob, int frame, int cx, int cy, int mode)
{
    if (picture.pixels)
        load_bob_frame(bob, &picture, frame, cx, cy, mode);
}

// Loads a picture into an object's one frame; 0 with the reason when it cannot be.
int load_whole_frame(Bob* bob, const char* picture_path, const char** reason)
{
    int loaded = load_bitmap(&picture, picture_path);
    *reason = picture.failure;
    // A picture that loads but does not fit the object counts as failed, with its own reason.
    if (loaded && !load_bob_frame(bob, &picture, 0, 0, 0, BOB_ABSOLUTE_MODE)) {
        loaded = 0;
        *reason = "too wide for the 128 by 256 object it is read into";
    }
    // The bitmap is unloaded either way, which leaves picture free for the next load.
    unload_bitmap(&picture);
    return loaded;
}

// A 128 by 256 object of one frame: the bytes at the start of the role's picture, or
// of the role's default when the player's picture cannot be used. An object whose
// default cannot be loaded either stays blank.
int make_picture_object(Bob* bob, AssetRole role)
{
    const int made = create_bob(bob, 0, 0, PLAYER_WIDTH, PLAYER_HEIGHT, 1,
                                BOB_SINGLE_FRAME | BOB_VISIBLE);
    const char* reason;
    // A failed create skips loading altogether. The result reports only whether the object was
    // created, not whether a picture loaded.
    if (!made || load_whole_frame(bob, asset_path(role), &reason))
        return made;
    // The role's picture failed. If use_default_asset allows it, the path for the role is read
    // again and one more load is tried.
    if (use_default_asset(role, reason) && !load_whole_frame(bob, asset_path(role), &reason))
        use_default_asset(role, reason);   // only logs: the default fails too
    return made;
}

}  // namespace

void world_reset()
{
    // Everything else in world starts from GameWorld{}. ship_start makes the first spaceship_step
    // begin the 150-frame wait. Pools and objects are left untouched.
    world = GameWorld{};
    world.state = PLAYING;
    world.lives = START_LIVES;
    world.ship_start = true;
}

// ---- set-up ----------------------------------------------------------------------------

int setup_player()
{
    const int made = make_picture_object(&player, PLAYER_PICTURE);
    // Centred across the screen: 256 on a 640-wide screen with the 128-wide fighter.
    set_bob_position(&player, SCREEN_WIDTH / 2 - PLAYER_WIDTH / 2, PLAYER_START_Y);
    set_bob_animation_period(&player, 1);
    return made;
}

int setup_shots()
{
    // The six shot frames come from one row of the sheet, with frame i taken from column i.
    load_bitmap(&picture, GAME_FOLDER "firing.BMP");
    int made = 1;
    for (Bob& shot : shots) {
        if (create_bob(&shot, 0, 0, SHOT_WIDTH, SHOT_HEIGHT, SHOT_FRAMES,
                       BOB_MULTI_FRAME | BOB_VISIBLE)) {
            for (int frame = 0; frame < SHOT_FRAMES; ++frame)
                load_frame(&shot, frame, frame, 0, BOB_CELL_MODE);
        } else {
            // A shot that cannot be created makes the result 0, but the remaining shots are still
            // set up and left inactive.
            made = 0;
        }
        set_bob_animation_period(&shot, 1);
        shot.state = 0;
    }
    unload_bitmap(&picture);
    return made;
}

void setup_stars()
{
    for (Star& star : stars) {
        star.x = std::rand() % SCREEN_WIDTH;
        star.y = std::rand() % SCREEN_HEIGHT;
        // A draw a of 0..3 gives speeds -1, -3, -5 and -7 and colours 78000, 63000, 48000 and
        // 33000. Negative speeds move stars down in stars_step.
        const int a = std::rand() % 4;
        star.speed = -1 - 2 * a;
        star.colour = 78000 - 15000 * a;
    }
}

int setup_enemies()
{
    // Only slot 0 loads the picture. The other slots are copies of it and share its frames.
    const int made = make_picture_object(&enemies[0], ENEMY_PICTURE);
    enemies[0].state = 0;
    for (int i = 1; i < ENEMY_COUNT; ++i)
        copy_bob(&enemies[i], &enemies[0]);
    return made;
}

int setup_spaceship()
{
    const int made = make_picture_object(&spaceship, SPACESHIP_PICTURE);
    spaceship.state = 0;
    // The spaceship waits off the left edge at x -128, at a random y.
    set_bob_position(&spaceship, -PLAYER_WIDTH, std::rand() % SCREEN_HEIGHT);
    world.ship_start = true;
    return made;
}

int setup_bomb()
{
    load_bitmap(&picture, GAME_FOLDER "gunkbomp.BMP");
    const int made = create_bob(&bomb, 0, 0, BOMB_SIZE, BOMB_SIZE, 1,
                                BOB_SINGLE_FRAME | BOB_VISIBLE);
    if (made)
        load_frame(&bomb, 0, 0, 0, BOB_ABSOLUTE_MODE);
    unload_bitmap(&picture);
    bomb.state = 0;
    // Uses the spaceship's position, so the bomb starts in the right place only if setup_spaceship
    // ran first.
    set_bob_position(&bomb, spaceship.x + BOMB_OFFSET, spaceship.y + BOMB_OFFSET);
    return made;
}

int setup_explosions()
{
    load_bitmap(&picture, GAME_FOLDER "blowup.BMP");
    Bob& first = explosions[0];
    const int made = create_bob(&first, 0, 0, EXPLOSION_WIDTH, EXPLOSION_HEIGHT,
                                EXPLOSION_FRAMES, BOB_MULTI_FRAME | BOB_VISIBLE);
    // Frames are read row by row through the 6-column sheet.
    for (int frame = 0; made && frame < EXPLOSION_FRAMES; ++frame)
        load_frame(&first, frame, frame % EXPLOSION_SHEET_COLUMNS, frame / EXPLOSION_SHEET_COLUMNS,
                   BOB_CELL_MODE);
    unload_bitmap(&picture);
    set_bob_animation_period(&first, 1);
    // The default drawn size; start_explosion overwrites it for each explosion.
    first.values[DRAWN_WIDTH] = EXPLOSION_WIDTH;
    first.values[DRAWN_HEIGHT] = EXPLOSION_HEIGHT;
    first.state = 0;
    // The copies take slot 0's frames and default sizes.
    for (int i = 1; i < EXPLOSION_COUNT; ++i)
        copy_bob(&explosions[i], &first);
    return made;
}

int destroy_world_objects()
{
    for (Bob& explosion : explosions)
        destroy_bob(&explosion);
    destroy_bob(&player);
    for (Bob& enemy : enemies)
        destroy_bob(&enemy);
    for (Bob& shot : shots)
        destroy_bob(&shot);
    destroy_bob(&spaceship);
    destroy_bob(&bomb);
    return 1;
}

// ---- rules ---------------------------------------------------------------------------

bool boxes_collide(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
    // reach(s) is s/2 - s/8, which is 3/8 of the size: 44 gives 17 and 128 gives 48. Each box is
    // measured from its corner plus its reach. The boxes touch only when both distances are
    // strictly less than the summed reaches, so zero sizes never touch.
    const auto reach = [](int s) { return (s >> 1) - (s >> 3); };
    const int rw1 = reach(w1), rh1 = reach(h1), rw2 = reach(w2), rh2 = reach(h2);
    return std::abs((x2 + rw2) - (x1 + rw1)) < rw1 + rw2 &&
           std::abs((y2 + rh2) - (y1 + rh1)) < rh1 + rh2;
}

void player_state_step()
{
    // GAME_OVER and any other state do nothing here; game_over_step handles the game-over state.
    switch (world.state) {
    case PLAYING: playing_step(); break;
    case DYING: dying_step(); break;
    case DOWN: down_step(); break;
    default: break;
    }
}

void game_over_step()
{
    // Keeps the banner from showing once the game is over.
    world.banner_done = true;
    world.banner_timer = 0;
}

void shots_step()
{
    for (Bob& shot : shots) {
        if (!shot.state)
            continue;
        // The shot moves before any check, so a shot fired at y can first hit at y - 16.
        move_bob(&shot);
        // A shot off the top edge is freed and checks nothing.
        if (shot.y < 0) {
            shot.state = 0;
            continue;
        }
        if (spaceship.state && boxes_collide(shot.x, shot.y, SHOT_WIDTH, SHOT_HEIGHT, spaceship.x,
                                             spaceship.y, spaceship.width, spaceship.height)) {
            shot.state = 0;
            play_sound(game_sounds.explosion, 0);
            spaceship.state = 0;
            bomb.state = 0;
            world.kill_total += SHIP_POINTS;
            world.ship_hit = true;
            world.bomb_reset = true;
        }
        shot_hits_enemy(shot);
    }
}

void enemies_step()
{
    for (Bob& enemy : enemies) {
        if (!enemy.state)
            continue;
        move_bob(&enemy);
        // While thrusting, enemies fall an extra half of vy.
        if (world.thrusting)
            enemy.y += enemy.vy >> 1;
        if (enemy.y > SCREEN_HEIGHT)
            enemy.state = 0;
        const int size = enemy.values[ENEMY_SIZE];
        // Contact happens in every state, DOWN included. Damage piles up in them_percent for
        // playing_step to settle, and the enemy's strength is still scored.
        if (touches_player(enemy, size, size)) {
            explode_enemy(enemy, enemy.x, enemy.y);
            const EnemyKind& kind = ENEMY_KINDS[enemy.values[ENEMY_KIND]];
            // Level 0 is practice and uses the lower damage.
            world.them_percent += world.level < 1 ? kind.damage_practice : kind.damage_normal;
            world.kill_total += enemy.values[ENEMY_STRENGTH];
            enemy.state = 0;
            play_sound(game_sounds.explosion, 0);
        }
    }
}

void enemy_spawn_step()
{
    // rand is drawn on every call. About one frame in six spawns an enemy, and only while playing
    // with spawns not stopped.
    if (std::rand() % 6 == 3 && world.state == PLAYING && !world.spawns_stopped)
        spawn_enemy();
}

void stars_step()
{
    for (Star& star : stars) {
        // Speeds are negative, so subtracting moves stars down, twice as far while thrusting. One
        // subtraction of SCREEN_HEIGHT wraps them to the top; for example, 481 becomes 1.
        star.y -= world.thrusting ? 2 * star.speed : star.speed;
        if (star.y >= SCREEN_HEIGHT)
            star.y -= SCREEN_HEIGHT;
    }
}

void explosions_step()
{
    for (Bob& explosion : explosions) {
        if (!explosion.state)
            continue;
        move_bob(&explosion);
        if (world.thrusting)
            explosion.y += explosion.vy >> 1;
        // An explosion ends once current_frame reaches its last frame, so 14 frames show for 13
        // steps. It also ends when it drops below the screen.
        if (explosion.y > SCREEN_HEIGHT || explosion.current_frame >= explosion.frame_count - 1)
            explosion.state = 0;
    }
}

void spaceship_step()
{
    // ship_start begins the first 150-frame wait and marks the ship active, so it can be hit while
    // waiting.
    if (world.ship_start) {
        spaceship.state = 1;
        world.ship_start = false;
        world.ship_timer = SHIP_WAIT_FIRST;
    }
    // A hit sends the ship back off the left edge, at a new random y, for another 150-frame wait.
    if (world.ship_hit) {
        world.ship_hit = false;
        world.ship_timer = SHIP_WAIT_FIRST;
        set_bob_position(&spaceship, -PLAYER_WIDTH, std::rand() % SCREEN_HEIGHT);
    }
    if (world.ship_timer > 0)
        --world.ship_timer;
    if (world.ship_timer == 0) {
        spaceship.state = 1;
        draw_spaceship();
        // Past the right edge the ship returns to x 0 and waits 100 frames. The move below still
        // runs, so it waits at x 2.
        if (spaceship.x > SCREEN_WIDTH) {
            set_bob_position(&spaceship, 0, std::rand() % SCREEN_HEIGHT);
            world.ship_timer = SHIP_WAIT;
        }
        spaceship.x += 2;
    }
}

void bomb_step()
{
    if (world.bomb_reset) {
        set_bob_position(&bomb, spaceship.x + BOMB_OFFSET, spaceship.y + BOMB_OFFSET);
        // Clearing ship_start here stops a later spaceship_step from starting the first wait
        // again.
        world.ship_start = false;
        world.bomb_reset = false;
    }
    // From here on the bomb is always active. It only falls while the ship is flying, with the
    // timer at 0 and the ship active.
    bomb.state = 1;
    if (world.ship_timer != 0 || !spaceship.state)
        return;
    draw_bomb();
    if (bomb.y > SCREEN_HEIGHT)
        set_bob_position(&bomb, spaceship.x + BOMB_OFFSET, spaceship.y + BOMB_OFFSET);
    bomb.y += BOMB_SPEED;
    // Damage is added only while PLAYING. 130 alone passes 100, so one frame of contact costs a
    // life at the next playing step.
    if (touches_player(bomb, BOMB_SIZE, BOMB_SIZE) && world.state == PLAYING)
        world.them_percent += BOMB_DAMAGE;
}

void extra_lives_step()
{
    for (int i = 0; i < EXTRA_LIFE_COUNT; ++i) {
        // Each mark pays once through its flag, and several marks passed at once each pay, so
        // 120000 gives three lives.
        if (world.kill_total > EXTRA_LIFE_AT[i] && !world.extra_life_given[i]) {
            world.extra_life_given[i] = true;
            ++world.lives;
        }
    }
}

void banner_step()
{
    // banner_shown records whether this frame draws the banner.
    world.banner_shown = !world.banner_done;
    if (world.banner_done)
        return;
    draw_banner();
    if (++world.banner_timer > BANNER_FRAMES) {
        world.banner_done = true;
        world.banner_timer = 0;
    }
}

void practice_step()
{
    // Only level 0 past 10000 points runs the end of practice. Once level 1 is set, this returns
    // at once.
    if (world.kill_total <= PRACTICE_TOTAL || world.level >= 1)
        return;
    ++world.practice_timer;
    if (world.practice_timer < PRACTICE_MESSAGE_FRAMES) {
        world.spawns_stopped = true;
        draw_practice_message();
    }
    if (world.practice_timer == PRACTICE_LAST_FRAME) {
        world.spawns_stopped = false;
        world.level = 1;
    }
}

bool banner_showing()
{
    // True for a banner drawn this frame or one still pending.
    return world.banner_shown || !world.banner_done;
}

// ---- pools ---------------------------------------------------------------------------

void fire_shot(int x, int y, int speed)
{
    for (Bob& shot : shots) {
        if (shot.state)
            continue;
        shot.x = x;
        shot.y = y;
        // A negative speed sends the shot up. When the pool is full, the loop ends without firing
        // or playing any sound.
        shot.vy = -speed;
        shot.current_frame = 0;
        shot.state = 1;
        play_fire_sound();
        return;
    }
}

void spawn_enemy()
{
    Bob* enemy = take_enemy_slot();
    if (!enemy)
        return;
    // Draws in a fixed order: period 1..5, vx -4..3, vy 1..2 in practice or 4..15 later, x across
    // the screen, then kind 0..2. A full pool returns before any draw.
    set_bob_animation_period(enemy, std::rand() % 5 + 1);
    const int vx = std::rand() % 8 - 4;
    const int vy = world.level < 1 ? std::rand() % 2 + 1 : std::rand() % 12 + 4;
    set_bob_velocity(enemy, vx, vy);
    // Enemies start 128 above the top edge.
    set_bob_position(enemy, std::rand() % SCREEN_WIDTH, -128);
    give_kind(*enemy, std::rand() % 3);
    enemy->state = 1;
}

void spawn_fragment(int x, int y, int kind, int vx, int vy)
{
    Bob* enemy = take_enemy_slot();
    if (!enemy)
        return;
    set_bob_animation_period(enemy, std::rand() % 5 + 1);
    set_bob_velocity(enemy, vx, vy);
    set_bob_position(enemy, x, y);
    give_kind(*enemy, kind);
    enemy->state = 1;
}

void start_explosion(int x, int y, int width, int height, int vx, int vy)
{
    for (Bob& explosion : explosions) {
        if (explosion.state)
            continue;
        set_bob_animation_period(&explosion, 1);
        // Resetting current_frame to 0 restarts the animation. DRAWN_WIDTH and DRAWN_HEIGHT carry
        // the size this explosion is drawn at.
        explosion.current_frame = 0;
        set_bob_velocity(&explosion, vx, vy);
        set_bob_position(&explosion, x, y);
        explosion.values[DRAWN_WIDTH] = width;
        explosion.values[DRAWN_HEIGHT] = height;
        explosion.state = 1;
        return;
    }
}
