/*
 * Checks the test drive's environment settings: a script file named by KORBO_INPUT that sets
 * keyboard, mouse and joystick input for given frames, a frame limit from KORBO_FRAMES and a
 * random seed from KORBO_SEED. The fixture rereads the environment after each change. On tear-down
 * it clears all three and rereads again, so no setting carries into later tests.
 */
#include "game/test_drive.h"

#include <iterator>

#include "game/input.h"
#include "game_test_support.h"

namespace {

using namespace game_test;

class GameTestDrive : public GameFolder {
protected:
    void TearDown() override
    {
        unsetenv("KORBO_INPUT");
        unsetenv("KORBO_FRAMES");
        unsetenv("KORBO_SEED");
        test_drive_read_environment();
        GameFolder::TearDown();
    }

    void use_script(const std::string& script)
    {
        write_file(root / "script.txt", script);
        setenv("KORBO_INPUT", (root / "script.txt").c_str(), 1);
        test_drive_read_environment();
    }

    // The input state of a frame with no real device input.
    void scripted_frame(int frame)
    {
        // Every device state is cleared first, so a frame shows only what the script gives it, and
        // any key the script leaves out reads 0.
        std::fill(std::begin(keyboard_state), std::end(keyboard_state), 0);
        mouse_state = MouseState{};
        joystick_state = JoystickState{};
        apply_scripted_input(frame);
    }
};

TEST_F(GameTestDrive, ScriptLinesSetTheInputOfTheirFrames)
{
    // Frame 4 falls in the 3-5 range. Frame 5 is both in that range and on its own line, so both
    // lines apply. The key 200 is read in decimal, which is key 0xC8.
    use_script("# fire and climb\n"
               "\n"
               "3-5 key=0x39 key=200 mouse=4,-2 button=0\n"
               "5 joy=-16,16 joybutton=1\n"
               "7 key=0x01 nonsense=1\n");

    scripted_frame(2);
    EXPECT_EQ(keyboard_state[0x39], 0);
    EXPECT_EQ(mouse_state.x, 0);

    scripted_frame(4);
    EXPECT_EQ(keyboard_state[0x39], 0x80);
    EXPECT_EQ(keyboard_state[0xC8], 0x80);
    EXPECT_EQ(mouse_state.x, 4);
    EXPECT_EQ(mouse_state.y, -2);
    EXPECT_EQ(mouse_state.buttons[0], 0x80);
    EXPECT_EQ(joystick_state.x, 0);

    scripted_frame(5);
    EXPECT_EQ(keyboard_state[0x39], 0x80);
    EXPECT_EQ(joystick_state.x, -16);
    EXPECT_EQ(joystick_state.y, 16);
    EXPECT_EQ(joystick_state.buttons[1], 0x80);

    // A line with an item not understood is left out whole.
    scripted_frame(7);
    EXPECT_EQ(keyboard_state[0x01], 0);
}

TEST_F(GameTestDrive, FrameLimitAndSeed)
{
    setenv("KORBO_FRAMES", "70", 1);
    setenv("KORBO_SEED", "42", 1);
    test_drive_read_environment();
    EXPECT_FALSE(test_drive_frame_limit_reached(69));
    EXPECT_TRUE(test_drive_frame_limit_reached(70));
    unsigned seed = 0;
    EXPECT_TRUE(test_drive_seed(&seed));
    EXPECT_EQ(seed, 42u);

    unsetenv("KORBO_FRAMES");
    unsetenv("KORBO_SEED");
    test_drive_read_environment();
    EXPECT_FALSE(test_drive_frame_limit_reached(100000));
    EXPECT_FALSE(test_drive_seed(&seed));
}

}  // namespace
