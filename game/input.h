// Input devices, read once a frame: keyboard state by keyboard code (keys.h),
// mouse movement and buttons, the first joystick. A missing device reads as zero.
#pragma once

#include <cstdint>

struct MouseState {
    int x, y, wheel;              // movement since the last read
    std::uint8_t buttons[4];
};

struct JoystickState {
    int x, y, z;                  // x and y range over -16..16
    int rx, ry, rz;
    int sliders[2];
    unsigned hats[4];
    std::uint8_t buttons[32];
};

extern std::uint8_t keyboard_state[256];
extern MouseState mouse_state;
extern JoystickState joystick_state;

// Input system, keyboard, joystick and mouse, in this order. 0 when the system is
// missing; a missing device only leaves its state zero.
int input_init();
void input_shutdown();

int read_keyboard();
int read_mouse();
int read_joystick();

// Keyboard, mouse, joystick, then the scripted input of this frame on top.
void read_input_devices(int frame);

bool key_down(int key_code);
