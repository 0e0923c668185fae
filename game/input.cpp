/*
 * Keeps the input state the game reads each frame. input_init opens the platform input system and
 * then each device, remembering which opened. read_input_devices refreshes keyboard_state,
 * mouse_state and joystick_state, then lays the frame's scripted input over them. A device that
 * did not open reads as zeros and still reports success.
 */
#include "game/input.h"

#include <algorithm>
#include <iterator>

#include "game/platform.h"
#include "game/test_drive.h"

std::uint8_t keyboard_state[256];
MouseState mouse_state;
JoystickState joystick_state;

namespace {

// Joystick axes are scaled to -16..16, so a stick at rest reads 0.
constexpr int JOYSTICK_LOW = -16;
constexpr int JOYSTICK_HIGH = 16;

bool keyboard_present = false;
bool mouse_present = false;
bool joystick_present = false;

}  // namespace

int input_init()
{
    if (!input_open_system())
        return 0;
    keyboard_present = platform_keyboard_open() != 0;
    joystick_present = platform_joystick_open(JOYSTICK_LOW, JOYSTICK_HIGH) != 0;
    mouse_present = platform_mouse_open() != 0;
    return 1;
}

void input_shutdown()
{
    if (keyboard_present)
        platform_keyboard_close();
    if (joystick_present)
        platform_joystick_close();
    if (mouse_present)
        platform_mouse_close();
    // Forgetting the devices lets input_init open them again.
    keyboard_present = joystick_present = mouse_present = false;
}

int read_keyboard()
{
    if (!keyboard_present) {
        std::fill(std::begin(keyboard_state), std::end(keyboard_state), 0);
        return 1;
    }
    return platform_keyboard_read(keyboard_state);
}

int read_mouse()
{
    if (!mouse_present) {
        mouse_state = MouseState{};
        return 1;
    }
    MouseState read{};
    // Reading into a local keeps the previous state when the platform read fails.
    if (!platform_mouse_read(&read.x, &read.y, &read.wheel, read.buttons))
        return 0;
    mouse_state = read;
    return 1;
}

int read_joystick()
{
    if (!joystick_present) {
        joystick_state = JoystickState{};
        return 1;
    }
    JoystickState read{};
    if (!platform_joystick_read(&read.x, &read.y, read.buttons))
        return 0;
    joystick_state = read;
    return 1;
}

void read_input_devices(int frame)
{
    read_keyboard();
    read_mouse();
    read_joystick();
    apply_scripted_input(frame);
}

bool key_down(int key_code)
{
    // Codes outside 0..255 read as up instead of indexing past the array.
    return key_code >= 0 && key_code < 256 && (keyboard_state[key_code] & 0x80);
}
