// Keyboard codes of the game's input state (the DirectInput key numbering).
#pragma once

constexpr int KEY_ESCAPE = 0x01;
constexpr int KEY_LEFT_CONTROL = 0x1D;
constexpr int KEY_SPACE = 0x39;
constexpr int KEY_UP = 0xC8;
constexpr int KEY_LEFT = 0xCB;
constexpr int KEY_RIGHT = 0xCD;
constexpr int KEY_DOWN = 0xD0;
