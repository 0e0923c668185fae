// The platform layer: the display, sound and input operations the game calls.
// One implementation file (platform_sdl.cpp) knows the system underneath; the rest
// of the game sees only these plain functions and opaque handles.
#pragma once

#include <cstdint>

struct Surface;       // a 16-bit 5-6-5 picture in system memory
struct SoundBuffer;   // a playable sound (mixer.h)

// Rectangle: left, top, right, bottom; right and bottom exclusive.
struct Rect {
    int left, top, right, bottom;
};

// ---- window and messages ---------------------------------------------------------

// Makes the game window with its title; full screen unless windowed. 1 or 0.
int platform_open_window(const char* title, bool windowed);
void platform_close_window();

// Handles pending window messages. 0 once the quit message has been seen.
int platform_handle_messages();

// Asks the message loop to end at its next message check.
void platform_post_quit();

// Is the key (a keyboard code of keys.h) down right now, outside the input devices.
bool platform_key_down_now(int key_code);

void platform_hide_cursor();

// ---- display -------------------------------------------------------------------------

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

// 640 by 480 at 16 bits: the visible (primary) surface and one back buffer.
int display_open();
void display_close();
Surface* display_primary();
Surface* display_back_buffer();

// Frame images: width by height, zero-filled, source colour key 0. Null on failure.
Surface* display_create_surface(int width, int height);
// One more owner of the same surface; every owner calls display_release_surface.
Surface* display_share_surface(Surface* surface);
void display_release_surface(Surface* surface);

// Blits that reach past the clip rectangle are cut; without one they are refused
// unless they lie wholly inside the surface.
int display_set_clip(Surface* surface, const Rect& clip);

int display_fill(Surface* surface, std::uint16_t colour);

// Copies src_rect of source to dest_rect of target, pixel value 0 transparent,
// stretched when the two sizes differ.
int display_blit_keyed(Surface* target, const Rect& dest_rect, Surface* source,
                       const Rect& src_rect);

// Pixels and the row pitch in bytes; 0 when the surface is already locked.
int display_lock(Surface* surface, std::uint8_t** pixels, int* pitch);
int display_unlock(Surface* surface);

// Text in the display's default font, transparent background. 0 when there is no
// font (texts are then not drawn).
int display_draw_text(Surface* surface, const char* text, int x, int y, std::uint8_t red,
                      std::uint8_t green, std::uint8_t blue);
// The same in the largest size of that font, up to its own, in which the whole text is
// at most `width` pixels wide (at its smallest size when none is).
int display_draw_text_within(Surface* surface, const char* text, int x, int y, int width,
                             std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Shows the back buffer. Fails while the back buffer or the primary surface is locked
// or when the window cannot show it.
int display_flip();
// Shows the primary surface as drawn straight onto it (title texts).
int display_show_primary();

// Writes a surface as a BMP file (host path). 1 or 0.
int display_save_bmp(Surface* surface, const char* path);

// ---- sound ---------------------------------------------------------------------------

// The sound device, played 8-bit mono at 11025 samples a second through the mixer.
int audio_open();
void audio_close();

SoundBuffer* audio_create_buffer(int bytes);
// A buffer sharing the samples of another and playing independently.
SoundBuffer* audio_duplicate_buffer(SoundBuffer* buffer);
void audio_release_buffer(SoundBuffer* buffer);
int audio_write_buffer(SoundBuffer* buffer, const std::uint8_t* samples, int bytes);
int audio_play(SoundBuffer* buffer, bool loop);
int audio_stop(SoundBuffer* buffer);
int audio_rewind(SoundBuffer* buffer);
int audio_status(SoundBuffer* buffer);   // SOUND_PLAYING | SOUND_LOOPING, or 0

// ---- input -------------------------------------------------------------------------------

int input_open_system();

// Keyboard: 256 bytes by keyboard code, 0x80 while down.
int platform_keyboard_open();
int platform_keyboard_read(std::uint8_t state[256]);
void platform_keyboard_close();

// Mouse: movement since the last read and four buttons (0x80 while down).
int platform_mouse_open();
int platform_mouse_read(int* dx, int* dy, int* wheel, std::uint8_t buttons[4]);
void platform_mouse_close();

// The first joystick, both axes scaled to low..high, symmetric around the middle of the
// range; a stick near rest reads as the middle.
int platform_joystick_open(int low, int high);
int platform_joystick_read(int* x, int* y, std::uint8_t buttons[32]);
void platform_joystick_close();
