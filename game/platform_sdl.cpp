// The platform layer over SDL 2 and SDL2_ttf: the only file of the game that knows them.
#include "game/platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/mixer.h"
#include "host/host.h"

// Holds an SDL pixel surface and a count of its owners. It also keeps a lock flag that only this
// layer checks (display_lock hands out the SDL pixels directly). The last field records whether a
// clip rectangle was set, which relaxes the bounds check of keyed blits.
struct Surface {
    SDL_Surface* pixels = nullptr;
    int owners = 0;
    bool locked = false;
    bool clipped = false;
};

namespace {

// RGB565 matches the 16-bit 5-6-5 pixels the game writes into locked surfaces.
constexpr Uint32 PIXEL_FORMAT = SDL_PIXELFORMAT_RGB565;
constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
// The size of plain texts, and the first size display_draw_text_within measures.
constexpr int FONT_POINTS = 13;
// Texts fitted into a width are drawn in one of these sizes.
constexpr int SMALLEST_FONT_POINTS = 6;
// A fixed pool that the audio callback scans; creating or duplicating past it returns null.
constexpr int MAX_SOUND_BUFFERS = 64;

SDL_Window* window = nullptr;
// Set by platform_open_window; display_open and the mouse functions read it to choose full screen
// and relative mouse mode.
bool window_is_fullscreen = false;
Surface* primary_surface = nullptr;
Surface* back_buffer = nullptr;
TTF_Font* font = nullptr;
// The font in the sizes below its own, opened when first asked for; [FONT_POINTS] is `font`.
TTF_Font* smaller_fonts[FONT_POINTS] = {};

SDL_AudioDeviceID audio_device = 0;
SoundBuffer sound_buffers[MAX_SOUND_BUFFERS];
// Marks the slots handed out; the callback mixes only these, and while the device is open every
// change to either array happens under the audio device lock.
bool sound_buffer_used[MAX_SOUND_BUFFERS];

SDL_Joystick* joystick = nullptr;
// The range the caller asked joystick axes to be scaled to.
int joystick_low = 0;
int joystick_high = 0;
bool keyboard_open = false;
bool mouse_open = false;
// Wheel steps summed from events by platform_handle_messages until platform_mouse_read takes and
// clears them.
int mouse_wheel = 0;

// SDL scancodes and the keyboard codes the game works with.
struct KeyCode {
    SDL_Scancode scancode;
    int code;
};

// Only keys listed here ever show up in the keyboard state or in platform_key_down_now; each pairs
// one SDL scancode with the game's code.
constexpr KeyCode KEY_CODES[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},    {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},         {SDL_SCANCODE_4, 0x05},         {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},         {SDL_SCANCODE_7, 0x08},         {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},         {SDL_SCANCODE_0, 0x0B},         {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_W, 0x11},         {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},         {SDL_SCANCODE_T, 0x14},         {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},         {SDL_SCANCODE_I, 0x17},         {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},         {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},    {SDL_SCANCODE_LCTRL, 0x1D},     {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},         {SDL_SCANCODE_D, 0x20},         {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},         {SDL_SCANCODE_H, 0x23},         {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},         {SDL_SCANCODE_L, 0x26},         {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C},         {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},         {SDL_SCANCODE_V, 0x2F},         {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},         {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},    {SDL_SCANCODE_SLASH, 0x35},     {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},  {SDL_SCANCODE_F1, 0x3B},        {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},        {SDL_SCANCODE_F4, 0x3E},        {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},        {SDL_SCANCODE_F7, 0x41},        {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},        {SDL_SCANCODE_F10, 0x44},       {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},     {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},      {SDL_SCANCODE_KP_MINUS, 0x4A},  {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},      {SDL_SCANCODE_KP_6, 0x4D},      {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},      {SDL_SCANCODE_KP_2, 0x50},      {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},      {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},       {SDL_SCANCODE_KP_ENTER, 0x9C},  {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},     {SDL_SCANCODE_HOME, 0xC7},      {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},    {SDL_SCANCODE_LEFT, 0xCB},      {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},       {SDL_SCANCODE_DOWN, 0xD0},      {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},    {SDL_SCANCODE_DELETE, 0xD3},    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},      {SDL_SCANCODE_APPLICATION, 0xDD},
};

SDL_Rect to_sdl(const Rect& rect)
{
    // Turns exclusive right and bottom into width and height: {10, 20, 30, 50} becomes x 10, y 20,
    // w 20, h 30.
    return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

bool lies_inside(const SDL_Rect& rect, const SDL_Surface* surface)
{
    // The far edge may equal the surface size because w and h count pixels: a 640-wide rectangle
    // at x 0 fits a 640-wide surface.
    return rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= surface->w &&
           rect.y + rect.h <= surface->h;
}

Surface* make_surface(int width, int height)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, PIXEL_FORMAT);
    if (!pixels)
        return nullptr;
    // The owner count starts at 1 for the caller; display_release_surface frees at 0.
    return new Surface{pixels, 1, false, false};
}

// The shown picture in the window's own pixel format, for a window of another size.
SDL_Surface* converted_screen = nullptr;

// The largest area of the window with the screen's proportions, centred.
SDL_Rect letterbox(const SDL_Surface* target)
{
    SDL_Rect area{0, 0, target->w, target->h};
    // Example: a 1920 by 1080 target gives 1080 * 640 / 480 = 1440, which fits, so x is 240 and w
    // is 1440. A 1280 by 1024 target gives 1365, too wide, so h becomes 960 and y 32.
    const int fitted_width = target->h * SCREEN_WIDTH / SCREEN_HEIGHT;
    if (fitted_width <= target->w) {
        area.w = fitted_width;
        area.x = (target->w - fitted_width) / 2;
    } else {
        area.h = target->w * SCREEN_HEIGHT / SCREEN_WIDTH;
        area.y = (target->h - area.h) / 2;
    }
    return area;
}

// Shows a 640 by 480 picture in the window; a bigger window (a full screen that has no
// 640 by 480 mode) gets it stretched with its proportions kept.
int present(Surface* shown)
{
    // Fetched on every call, because SDL may replace the window surface when the window changes
    // size.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target)
        return 0;
    // At the same size one blit converts the 565 picture into the window's format.
    if (target->w == SCREEN_WIDTH && target->h == SCREEN_HEIGHT) {
        if (SDL_BlitSurface(shown->pixels, nullptr, target, nullptr) != 0)
            return 0;
    } else {
        // Converting first and then stretching within one format keeps both on SDL's
        // fast paths.
        if (!converted_screen || converted_screen->format->format != target->format->format) {
            SDL_FreeSurface(converted_screen);
            // Recreated only when missing or when the window's format changes; display_close frees
            // it.
            converted_screen = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_WIDTH, SCREEN_HEIGHT, 32,
                                                              target->format->format);
        }
        SDL_Rect area = letterbox(target);
        // The fill blacks out the bars around the letterboxed area before the scaled blit covers
        // the rest.
        if (!converted_screen || SDL_BlitSurface(shown->pixels, nullptr, converted_screen, nullptr) != 0 ||
            SDL_FillRect(target, nullptr, 0) != 0 ||
            SDL_BlitScaled(converted_screen, nullptr, target, &area) != 0)
            return 0;
    }
    return SDL_UpdateWindowSurface(window) == 0 ? 1 : 0;
}

void mix_sounds(void*, Uint8* stream, int length)
{
    // SDL runs this on its audio thread while holding the device lock, so the pool is read without
    // more locking. Unused slots pass as null, which mixer_mix skips.
    SoundBuffer* playing[MAX_SOUND_BUFFERS];
    for (int i = 0; i < MAX_SOUND_BUFFERS; ++i)
        playing[i] = sound_buffer_used[i] ? &sound_buffers[i] : nullptr;
    mixer_mix(playing, MAX_SOUND_BUFFERS, stream, length);
}

// Runs a change of a sound buffer apart from the mixer.
template <typename Change>
int change_sound(SoundBuffer* buffer, Change change)
{
    // With no device open every buffer operation returns 0, including after audio_close.
    if (!buffer || !audio_device)
        return 0;
    // The lock keeps the callback from mixing a buffer halfway through its change.
    SDL_LockAudioDevice(audio_device);
    const int result = change(*buffer);
    SDL_UnlockAudioDevice(audio_device);
    return result;
}

SoundBuffer* take_sound_buffer()
{
    // The first free slot is taken, so slots freed by audio_release_buffer are reused.
    for (int i = 0; i < MAX_SOUND_BUFFERS; ++i) {
        if (!sound_buffer_used[i]) {
            sound_buffer_used[i] = true;
            return &sound_buffers[i];
        }
    }
    return nullptr;
}

bool set(const char* name)
{
    const char* value = SDL_getenv(name);
    // An empty variable counts as unset.
    return value && value[0];
}

// A display to show the game on: a desktop session, or a video driver asked for by name.
// Without one SDL is not even asked, so that nothing but the game's own line is printed.
bool display_expected()
{
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// Without a display SDL falls back to a driver that shows nothing; such a driver is
// only right when it was asked for by name.
bool fell_back_to_no_display()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool shows_nothing = driver && (SDL_strcmp(driver, "offscreen") == 0 ||
                                          SDL_strcmp(driver, "dummy") == 0);
    // offscreen and dummy draw nothing. When SDL_VIDEODRIVER named one of them, SDL_GetHint
    // reports it and the choice is accepted.
    return shows_nothing && !SDL_GetHint(SDL_HINT_VIDEODRIVER);
}

// The game's font in a size; null when it cannot be had.
TTF_Font* open_font(int points)
{
    std::FILE* file = host::open_file(FONT_PATH, "rb");
    // With SDL_TRUE and the 1, SDL_ttf closes the RWops and the FILE when the font is closed.
    return file ? TTF_OpenFontRW(SDL_RWFromFP(file, SDL_TRUE), 1, points) : nullptr;
}

int draw_text_in(TTF_Font* text_font, Surface* surface, const char* text, int x, int y,
                 SDL_Color colour)
{
    // A locked surface is refused, as in the other drawing calls here.
    if (!surface || !text_font || surface->locked)
        return 0;
    // An empty text draws nothing and still succeeds.
    if (!text[0])
        return 1;
    // Solid rendering gives a palette surface with its background keyed out, so only the glyphs
    // land on the target.
    SDL_Surface* glyphs = TTF_RenderText_Solid(text_font, text, colour);
    if (!glyphs)
        return 0;
    SDL_Rect at{x, y, glyphs->w, glyphs->h};
    // The blit is cut by the target's clip rectangle, so text may run past the edge.
    const int result = SDL_BlitSurface(glyphs, nullptr, surface->pixels, &at);
    SDL_FreeSurface(glyphs);
    return result == 0 ? 1 : 0;
}

}  // namespace

// ---- window and messages ---------------------------------------------------------

int platform_open_window(const char* title, bool windowed)
{
    // Without a display variable SDL is never initialised and the window is reported missing.
    if (!display_expected() || SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 0;
    if (fell_back_to_no_display()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 0;
    }
    // Made at 640 by 480 at position 0,0; full screen is applied later in display_open.
    window = SDL_CreateWindow(title, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, SDL_WINDOW_SHOWN);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 0;
    }
    window_is_fullscreen = !windowed;
    return 1;
}

void platform_close_window()
{
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    // SDL_Quit shuts down every SDL subsystem still running, not only video and events.
    SDL_Quit();
}

int platform_handle_messages()
{
    SDL_Event event;
    int running = 1;
    // Drains the whole queue on each call. A quit is remembered even when more events follow it,
    // and wheel steps are kept for platform_mouse_read.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            running = 0;
        else if (event.type == SDL_MOUSEWHEEL)
            mouse_wheel += event.wheel.y;
    }
    return running;
}

void platform_post_quit()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Queued as an ordinary event, so the next platform_handle_messages returns 0.
    SDL_PushEvent(&quit);
}

bool platform_key_down_now(int key_code)
{
    // Pumping first brings SDL's key state up to date even when no message loop ran since the last
    // frame.
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (const KeyCode& key : KEY_CODES) {
        if (key.code == key_code)
            return keys[key.scancode] != 0;
    }
    // A code missing from KEY_CODES reads as up.
    return false;
}

void platform_hide_cursor()
{
    SDL_ShowCursor(SDL_DISABLE);
}

// ---- display -------------------------------------------------------------------------

int display_open()
{
    if (!window)
        return 0;
    if (window_is_fullscreen) {
        // 640 by 480 where the display has it, else the nearest bigger mode.
        const SDL_DisplayMode wanted{PIXEL_FORMAT, SCREEN_WIDTH, SCREEN_HEIGHT, 0, nullptr};
        SDL_DisplayMode closest;
        // Refresh rate 0 lets SDL choose any rate. When no mode of at least 640 by 480 exists, the
        // window keeps its default full-screen mode.
        if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(window), &wanted, &closest))
            SDL_SetWindowDisplayMode(window, &closest);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    }
    primary_surface = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    back_buffer = make_surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!primary_surface || !back_buffer) {
        // display_close releases whichever of the two surfaces was made; display_release_surface
        // ignores null.
        display_close();
        return 0;
    }
    // A TTF or font failure does not fail the display; text drawing then returns 0.
    if (TTF_Init() == 0)
        font = open_font(FONT_POINTS);
    return 1;
}

void display_close()
{
    if (font)
        TTF_CloseFont(font);
    font = nullptr;
    // Also closes the sizes display_draw_text_within opened on demand.
    for (TTF_Font*& smaller : smaller_fonts) {
        if (smaller)
            TTF_CloseFont(smaller);
        smaller = nullptr;
    }
    if (TTF_WasInit())
        TTF_Quit();
    display_release_surface(back_buffer);
    display_release_surface(primary_surface);
    back_buffer = primary_surface = nullptr;
    SDL_FreeSurface(converted_screen);
    converted_screen = nullptr;
}

Surface* display_primary()
{
    return primary_surface;
}

Surface* display_back_buffer()
{
    return back_buffer;
}

Surface* display_create_surface(int width, int height)
{
    Surface* surface = make_surface(width, height);
    // Key 0 makes black pixels transparent for display_blit_keyed; the primary surface and back
    // buffer come from make_surface alone and have no key.
    if (surface && SDL_SetColorKey(surface->pixels, SDL_TRUE, 0) != 0) {
        display_release_surface(surface);
        return nullptr;
    }
    return surface;
}

Surface* display_share_surface(Surface* surface)
{
    // All owners share one set of pixels, so drawing through one shows through every other.
    if (surface)
        ++surface->owners;
    return surface;
}

void display_release_surface(Surface* surface)
{
    // The pixels are freed only when the last owner releases.
    if (!surface || --surface->owners > 0)
        return;
    SDL_FreeSurface(surface->pixels);
    delete surface;
}

int display_set_clip(Surface* surface, const Rect& clip)
{
    if (!surface)
        return 0;
    const SDL_Rect area = to_sdl(clip);
    SDL_SetClipRect(surface->pixels, &area);
    // The flag is never cleared, so from now on blits onto this surface are cut rather than
    // refused.
    surface->clipped = true;
    return 1;
}

int display_fill(Surface* surface, std::uint16_t colour)
{
    if (!surface || surface->locked)
        return 0;
    return SDL_FillRect(surface->pixels, nullptr, colour) == 0 ? 1 : 0;
}

int display_blit_keyed(Surface* target, const Rect& dest_rect, Surface* source,
                       const Rect& src_rect)
{
    if (!target || !source || target->locked || source->locked)
        return 0;
    SDL_Rect from = to_sdl(src_rect);
    SDL_Rect to = to_sdl(dest_rect);
    // Empty or inverted rectangles are refused before SDL sees them.
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0)
        return 0;
    // The source must lie wholly inside its own surface, even when the target is clipped.
    if (!lies_inside(from, source->pixels))
        return 0;
    // An unclipped target refuses a blit that reaches past an edge; a clipped one lets SDL cut it.
    if (!target->clipped && !lies_inside(to, target->pixels))
        return 0;
    // Equal sizes copy; different sizes stretch, as a 32 by 32 source into a 64 by 48 destination.
    const int result = (from.w == to.w && from.h == to.h)
                           ? SDL_BlitSurface(source->pixels, &from, target->pixels, &to)
                           : SDL_BlitScaled(source->pixels, &from, target->pixels, &to);
    return result == 0 ? 1 : 0;
}

int display_lock(Surface* surface, std::uint8_t** pixels, int* pitch)
{
    if (!surface || surface->locked)
        return 0;
    // Only this flag changes; the pixel pointer is SDL's own and stays the same across lock and
    // unlock.
    surface->locked = true;
    *pixels = static_cast<std::uint8_t*>(surface->pixels->pixels);
    *pitch = surface->pixels->pitch;
    return 1;
}

int display_unlock(Surface* surface)
{
    if (!surface || !surface->locked)
        return 0;
    surface->locked = false;
    return 1;
}

int display_draw_text(Surface* surface, const char* text, int x, int y, std::uint8_t red,
                      std::uint8_t green, std::uint8_t blue)
{
    return draw_text_in(font, surface, text, x, y, SDL_Color{red, green, blue, 255});
}

int display_draw_text_within(Surface* surface, const char* text, int x, int y, int width,
                             std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (!font)
        return 0;
    // Starts from the full-size font and steps down one point while the text is too wide or cannot
    // be measured.
    TTF_Font* fitted = font;
    int text_width = 0, text_height = 0;
    // Example: at width 80 a text measuring 95 at 13 points makes the loop open 12 points and
    // measure again. It stops at the first size that fits; a text still too wide at 7 points ends
    // with 6 points, unmeasured.
    for (int points = FONT_POINTS - 1;
         points >= SMALLEST_FONT_POINTS &&
         (TTF_SizeText(fitted, text, &text_width, &text_height) != 0 || text_width > width);
         --points) {
        if (!smaller_fonts[points])
            smaller_fonts[points] = open_font(points);
        // A size that fails to open is skipped, and the last larger font stays in use.
        if (smaller_fonts[points])
            fitted = smaller_fonts[points];
    }
    return draw_text_in(fitted, surface, text, x, y, SDL_Color{red, green, blue, 255});
}

int display_flip()
{
    if (!back_buffer || back_buffer->locked || primary_surface->locked)
        return 0;
    return present(back_buffer);
}

int display_show_primary()
{
    if (!primary_surface || primary_surface->locked)
        return 0;
    return present(primary_surface);
}

int display_save_bmp(Surface* surface, const char* path)
{
    if (!surface)
        return 0;
    std::FILE* file = host::open_file(path, "wb");
    if (!file)
        return 0;
    // With SDL_TRUE and the 1, SDL closes the file whether the save succeeds or not.
    return SDL_SaveBMP_RW(surface->pixels, SDL_RWFromFP(file, SDL_TRUE), 1) == 0 ? 1 : 0;
}

// ---- sound ---------------------------------------------------------------------------

int audio_open()
{
    // A second open while a device is open succeeds without reopening.
    if (audio_device)
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec wanted{};
    wanted.freq = MIX_RATE;
    // Unsigned 8-bit mono at the mixer's rate, so mixer_mix writes straight into SDL's stream.
    // With no obtained spec and no changes allowed, SDL converts when the device differs.
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    // 512-sample periods, about 46 ms at 11025 samples a second.
    wanted.samples = 512;
    wanted.callback = mix_sounds;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!audio_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // SDL opens devices paused; unpausing starts the callback.
    SDL_PauseAudioDevice(audio_device, 0);
    return 1;
}

void audio_close()
{
    if (!audio_device)
        return;
    SDL_CloseAudioDevice(audio_device);
    audio_device = 0;
    // No callback runs once the device is closed, so the pool is cleared without the lock;
    // pointers handed out earlier stop working with the buffer calls.
    for (int i = 0; i < MAX_SOUND_BUFFERS; ++i) {
        sound_buffers[i] = SoundBuffer{};
        sound_buffer_used[i] = false;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundBuffer* audio_create_buffer(int bytes)
{
    if (!audio_device || bytes <= 0)
        return nullptr;
    SDL_LockAudioDevice(audio_device);
    SoundBuffer* buffer = take_sound_buffer();
    if (buffer)
        *buffer = SoundBuffer{std::make_shared<std::vector<std::uint8_t>>(bytes, 128)};
    SDL_UnlockAudioDevice(audio_device);
    return buffer;
}

SoundBuffer* audio_duplicate_buffer(SoundBuffer* buffer)
{
    if (!buffer || !audio_device)
        return nullptr;
    SDL_LockAudioDevice(audio_device);
    SoundBuffer* copy = take_sound_buffer();
    if (copy)
        *copy = SoundBuffer{buffer->samples};
    SDL_UnlockAudioDevice(audio_device);
    return copy;
}

void audio_release_buffer(SoundBuffer* buffer)
{
    change_sound(buffer, [](SoundBuffer& b) {
        b = SoundBuffer{};
        // The slot index comes from the buffer's place in the pool array, so only pointers from
        // this pool may be released.
        sound_buffer_used[&b - sound_buffers] = false;
        return 1;
    });
}

int audio_write_buffer(SoundBuffer* buffer, const std::uint8_t* samples, int bytes)
{
    return change_sound(buffer, [&](SoundBuffer& b) {
        // Writes the first `bytes` samples and leaves the rest as they were; more than the buffer
        // holds is refused.
        if (bytes < 0 || static_cast<std::size_t>(bytes) > b.samples->size())
            return 0;
        std::copy(samples, samples + bytes, b.samples->begin());
        return 1;
    });
}

int audio_play(SoundBuffer* buffer, bool loop)
{
    return change_sound(buffer, [&](SoundBuffer& b) {
        // Playing does not rewind; the mixer resets a buffer to 0 when it runs to its end.
        b.playing = true;
        b.looping = loop;
        return 1;
    });
}

int audio_stop(SoundBuffer* buffer)
{
    return change_sound(buffer, [](SoundBuffer& b) {
        // Stopping keeps the position, so the next play resumes there.
        b.playing = false;
        return 1;
    });
}

int audio_rewind(SoundBuffer* buffer)
{
    return change_sound(buffer, [](SoundBuffer& b) {
        b.position = 0;
        return 1;
    });
}

int audio_status(SoundBuffer* buffer)
{
    return change_sound(buffer, [](SoundBuffer& b) {
        if (!b.playing)
            return 0;
        return SOUND_PLAYING | (b.looping ? SOUND_LOOPING : 0);
    });
}

// ---- input -------------------------------------------------------------------------------

int input_open_system()
{
    // The input system exists only while platform_open_window's SDL events are running.
    return SDL_WasInit(SDL_INIT_EVENTS) ? 1 : 0;
}

int platform_keyboard_open()
{
    keyboard_open = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    return keyboard_open ? 1 : 0;
}

int platform_keyboard_read(std::uint8_t state[256])
{
    if (!keyboard_open)
        return 0;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Keys missing from KEY_CODES stay 0.
    std::fill(state, state + 256, 0);
    for (const KeyCode& key : KEY_CODES) {
        if (keys[key.scancode])
            state[key.code] = 0x80;
    }
    return 1;
}

void platform_keyboard_close()
{
    keyboard_open = false;
}

int platform_mouse_open()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return 0;
    // In full screen, relative mode captures the pointer; windowed, movement still comes from
    // SDL_GetRelativeMouseState.
    if (window_is_fullscreen)
        SDL_SetRelativeMouseMode(SDL_TRUE);
    // Discards movement gathered before opening, so the first read starts from zero.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    mouse_wheel = 0;
    mouse_open = true;
    return 1;
}

int platform_mouse_read(int* dx, int* dy, int* wheel, std::uint8_t buttons[4])
{
    if (!mouse_open)
        return 0;
    const Uint32 pressed = SDL_GetRelativeMouseState(dx, dy);
    *wheel = mouse_wheel;
    mouse_wheel = 0;
    // The four buttons in order: left, right, middle and the first extra button.
    const Uint32 masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK,
                             SDL_BUTTON_X1MASK};
    for (int i = 0; i < 4; ++i)
        buttons[i] = (pressed & masks[i]) ? 0x80 : 0;
    return 1;
}

void platform_mouse_close()
{
    if (mouse_open && window_is_fullscreen)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    mouse_open = false;
}

namespace {

// Raw axis values this close to 0 read as rest: a stick let go seldom comes back to
// exactly 0, and must not move the fighter.
constexpr int JOYSTICK_DEAD_ZONE = 2048;
constexpr int JOYSTICK_RAW_REACH = 32767;

// A raw axis value (-32768..32767) on the range low..high, symmetric around its middle:
// the dead zone reads as the middle, the rest of each half is spread over its half of
// the range, rounded to the nearest step, and the ends reach low and high.
int scale_joystick_axis(Sint16 raw)
{
    // Example with -16..16: middle 0, half 16, span 30719. Raw 20000 is 17952 beyond the dead
    // zone, giving (2 * 17952 * 16 + 30719) / 61438 = 9. Raw -32768 is first capped at 32767 and
    // gives -16.
    const int middle = (joystick_low + joystick_high) / 2;
    const int half = (joystick_high - joystick_low) / 2;
    const int beyond_dead_zone =
        std::min(std::abs(static_cast<int>(raw)), JOYSTICK_RAW_REACH) - JOYSTICK_DEAD_ZONE;
    if (beyond_dead_zone <= 0)
        return middle;
    const int span = JOYSTICK_RAW_REACH - JOYSTICK_DEAD_ZONE;
    // Adding span before dividing by 2 * span rounds to the nearest step instead of down.
    const int steps = (2 * beyond_dead_zone * half + span) / (2 * span);
    return raw < 0 ? middle - steps : middle + steps;
}

}  // namespace

int platform_joystick_open(int low, int high)
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
        return 0;
    // Only the first joystick is used; without one the subsystem is shut again, and
    // platform_joystick_close finds nothing to undo.
    if (SDL_NumJoysticks() < 1 || !(joystick = SDL_JoystickOpen(0))) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return 0;
    }
    joystick_low = low;
    joystick_high = high;
    return 1;
}

int platform_joystick_read(int* x, int* y, std::uint8_t buttons[32])
{
    if (!joystick)
        return 0;
    // Refreshes axis and button values before they are read.
    SDL_JoystickUpdate();
    *x = scale_joystick_axis(SDL_JoystickGetAxis(joystick, 0));
    *y = scale_joystick_axis(SDL_JoystickGetAxis(joystick, 1));
    // Buttons past the stick's own count, or past 32, read as up.
    const int count = std::min(32, SDL_JoystickNumButtons(joystick));
    std::fill(buttons, buttons + 32, 0);
    for (int i = 0; i < count; ++i)
        buttons[i] = SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
    return 1;
}

void platform_joystick_close()
{
    if (!joystick)
        return;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
