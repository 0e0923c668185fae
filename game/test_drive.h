// Driving the real game without a player, for tests and demonstrations. Read once at
// start from the environment:
//   KORBO_FRAMES=n          end the game (exit code 0) after frame n (1 or more)
//   KORBO_SEED=n            seed the random generator with n (0 to 4294967295) instead of
//                           the tick count
//   KORBO_INPUT=file        scripted input, one line per frame or frame range
//   KORBO_DUMP_DIR=folder   write shown frames as frame_NNNN.bmp into the folder
//   KORBO_DUMP_FRAMES=list  which frames to write ("1,30,60-62"); every frame when unset
//   KORBO_NO_WAIT=1         skip the wait for the frame period and the title's pauses
//   KORBO_WINDOWED=1        a window instead of the full screen
// Frames are counted from 1; frame 0 is the title sequence (its Escape test and
// frame_0000.bmp, the title as it stands at its end).
//
// A script line is "<frame>[-<last frame>] item...", with the items
//   key=<code>      a keyboard code held down (decimal or 0x hex: key=0x39 is Space)
//   mouse=<dx>,<dy> mouse movement        button=<n>    mouse button n held down
//   joy=<x>,<y>     joystick position     joybutton=<n> joystick button n held down
// Scripted input is added to what the real devices report. Lines starting with "#"
// and blank lines are skipped.
#pragma once

struct Surface;

// False, after a message on standard error, when a setting cannot be read (a number
// that is none, a frame list with something else in it); nothing is then taken as 0.
bool test_drive_read_environment();

bool test_drive_windowed();
bool test_drive_skips_wait();
// The fixed seed, when one is set.
bool test_drive_seed(unsigned* seed);
bool test_drive_frame_limit_reached(int frame);

// Adds the script's input for this frame to the input state.
void apply_scripted_input(int frame);
// Whether the script holds the key down in this frame.
bool test_drive_key_held(int frame, int key_code);

// Writes the shown frame when it is one of the frames asked for.
void test_drive_dump_frame(int frame, Surface* shown);
