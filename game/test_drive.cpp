/*
 * Reads test settings once at start-up from KORBO_ environment variables into one Settings value,
 * then answers the rest of the game's queries. These cover the seed, the frame limit, skipping
 * waits, windowed mode, scripted input for a frame and which frames to save as BMP images. A
 * script named by KORBO_INPUT gives, per line, a frame or range followed by name=value items.
 * Lines whose range holds the current frame press their keys and buttons and move the mouse and
 * joystick. test_drive_read_environment must run first, since every other call reads what it fills
 * in.
 */
#include "game/test_drive.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/input.h"
#include "game/platform.h"
#include "host/host.h"

namespace {

// Inclusive at both ends. parse_range and read_dump_frames keep first <= last.
struct FrameRange {
    int first, last;
};

struct ScriptLine {
    FrameRange frames;
    std::vector<int> keys;
    int mouse_x = 0, mouse_y = 0;
    std::vector<int> mouse_buttons;
    bool has_joystick = false;
    int joystick_x = 0, joystick_y = 0;
    std::vector<int> joystick_buttons;
};

struct Settings {
    int frame_limit = 0;
    bool has_seed = false;
    unsigned seed = 0;
    bool skip_wait = false;
    bool windowed = false;
    std::string dump_folder;
    std::vector<FrameRange> dump_frames;   // empty: every frame
    std::vector<ScriptLine> script;
};

Settings settings;

bool switched_on(const char* name)
{
    const std::string value = host::environment(name);
    // Any non-empty value except "0" switches the setting on, so "no" counts as on.
    return !value.empty() && value != "0";
}

// "12" or "12-20".
bool parse_range(const std::string& text, FrameRange* range)
{
    char* end;
    // strtol stops at the dash, so "12-20" gives 12 and then the part after the dash gives 20,
    // while "12" gives 12 to 12. Trailing text, an empty string or a descending range such as
    // "20-12" is refused.
    range->first = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    range->last = range->first;
    if (*end == '-')
        range->last = static_cast<int>(std::strtol(end + 1, &end, 10));
    return end != text.c_str() && *end == '\0' && range->first <= range->last;
}

bool parse_pair(const std::string& text, int* a, int* b)
{
    // Both numbers must be read: "4,-2" gives 4 and -2.
    return std::sscanf(text.c_str(), "%d,%d", a, b) == 2;
}

bool parse_item(const std::string& item, ScriptLine* line)
{
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos)
        return false;
    const std::string name = item.substr(0, equals);
    const std::string value = item.substr(equals + 1);
    char* end;
    // Base 0, so hexadecimal such as "0x20" and leading-zero octal are accepted as well as
    // decimal. is_number requires the whole value to be read.
    const long number = std::strtol(value.c_str(), &end, 0);
    const bool is_number = !value.empty() && *end == '\0';
    // mouse and joy take a pair. key takes 0 to 255, button 0 to 3, joybutton 0 to 31. Any other
    // name or value refuses the item.
    if (name == "mouse")
        return parse_pair(value, &line->mouse_x, &line->mouse_y);
    if (name == "joy") {
        line->has_joystick = parse_pair(value, &line->joystick_x, &line->joystick_y);
        return line->has_joystick;
    }
    if (name == "key" && is_number && number >= 0 && number < 256)
        line->keys.push_back(static_cast<int>(number));
    else if (name == "button" && is_number && number >= 0 && number < 4)
        line->mouse_buttons.push_back(static_cast<int>(number));
    else if (name == "joybutton" && is_number && number >= 0 && number < 32)
        line->joystick_buttons.push_back(static_cast<int>(number));
    else
        return false;
    return true;
}

void read_script(const std::string& path)
{
    std::FILE* file = host::open_file(path, "r");
    if (!file) {
        std::fprintf(stderr, "KORBO: input script %s could not be opened\n", path.c_str());
        return;
    }
    char buffer[1024];
    // number counts the lines read, for the messages.
    for (int number = 1; std::fgets(buffer, sizeof buffer, file); ++number) {
        std::istringstream words(buffer);
        std::string frames;
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (!(words >> frames) || frames[0] == '#')
            continue;
        ScriptLine line;
        bool understood = parse_range(frames, &line.frames);
        // Items are read until one is not understood. One bad item drops the whole line, and the
        // rest of the file still loads.
        for (std::string item; understood && words >> item;)
            understood = parse_item(item, &line);
        if (understood)
            settings.script.push_back(line);
        else
            std::fprintf(stderr, "KORBO: input script line %d not understood\n", number);
    }
    std::fclose(file);
}

// A decimal number of `low` to `high`, the whole text and nothing else.
bool parse_number(std::string_view text, unsigned long long low, unsigned long long high,
                  unsigned long long* number)
{
    const char* end = text.data() + text.size();
    // from_chars takes no sign or leading spaces, so "-1" and " 5" fail here.
    const auto [stop, error] = std::from_chars(text.data(), end, *number);
    return !text.empty() && error == std::errc{} && stop == end && *number >= low &&
           *number <= high;
}

// "0,30,60-62": frames and ranges of frames, each range in order.
bool read_dump_frames(const std::string& list)
{
    std::istringstream items(list);
    // Split at commas: "60-62" gives 60 to 62 and "30" gives 30 to 30. The last frame's lower
    // bound is the first frame, so "62-60" fails.
    for (std::string item; std::getline(items, item, ',');) {
        const std::size_t dash = item.find('-');
        const std::string last = dash == std::string::npos ? item : item.substr(dash + 1);
        unsigned long long first_frame, last_frame;
        if (!parse_number(item.substr(0, dash), 0, INT_MAX, &first_frame) ||
            !parse_number(last, first_frame, INT_MAX, &last_frame))
            return false;
        settings.dump_frames.push_back(
            FrameRange{static_cast<int>(first_frame), static_cast<int>(last_frame)});
    }
    // getline yields no empty item for a trailing comma, so "0,30," is caught here. An empty item
    // between commas has already failed above.
    return !list.empty() && list.back() != ',';
}

// A number setting: unset leaves `number` alone; a value that cannot be read is refused
// with a message.
bool read_number_setting(const char* name, unsigned long long low, unsigned long long high,
                         unsigned long long* number, bool* set)
{
    const std::string value = host::environment(name);
    *set = !value.empty();
    // Unset is accepted and leaves the caller's value. An unset KORBO_FRAMES therefore stays 0,
    // which means no limit.
    if (!*set || parse_number(value, low, high, number))
        return true;
    std::fprintf(stderr, "KORBO: %s must be a whole number from %llu to %llu, not \"%s\"\n", name,
                 low, high, value.c_str());
    return false;
}

bool in_range(const FrameRange& range, int frame)
{
    return frame >= range.first && frame <= range.last;
}

}  // namespace

bool test_drive_read_environment()
{
    // Reset first so each reading starts from the defaults.
    settings = Settings{};
    unsigned long long frame_limit = 0, seed = 0;
    bool has_frame_limit;
    // KORBO_FRAMES must be at least 1 when set. KORBO_SEED may be any unsigned value, 0 included,
    // which is why has_seed is kept apart from the value.
    if (!read_number_setting("KORBO_FRAMES", 1, INT_MAX, &frame_limit, &has_frame_limit) ||
        !read_number_setting("KORBO_SEED", 0, UINT_MAX, &seed, &settings.has_seed))
        return false;
    settings.frame_limit = static_cast<int>(frame_limit);
    settings.seed = static_cast<unsigned>(seed);
    settings.skip_wait = switched_on("KORBO_NO_WAIT");
    settings.windowed = switched_on("KORBO_WINDOWED");
    settings.dump_folder = host::environment("KORBO_DUMP_DIR");
    const std::string dump_frames = host::environment("KORBO_DUMP_FRAMES");
    if (!dump_frames.empty() && !read_dump_frames(dump_frames)) {
        std::fprintf(stderr, "KORBO: KORBO_DUMP_FRAMES must list frames and ranges of frames "
                             "such as 0,30,60-62, not \"%s\"\n", dump_frames.c_str());
        return false;
    }
    const std::string script = host::environment("KORBO_INPUT");
    // A script that cannot be opened, or has bad lines, only prints messages; the run still goes
    // ahead.
    if (!script.empty())
        read_script(script);
    return true;
}

bool test_drive_windowed()
{
    return settings.windowed;
}

bool test_drive_skips_wait()
{
    return settings.skip_wait;
}

bool test_drive_seed(unsigned* seed)
{
    *seed = settings.seed;
    // The seed is written even when none was set (it is 0 then). The return value says whether to
    // use it.
    return settings.has_seed;
}

bool test_drive_frame_limit_reached(int frame)
{
    // With KORBO_FRAMES=100, frame 100 is the first to report true.
    return settings.frame_limit > 0 && frame >= settings.frame_limit;
}

void apply_scripted_input(int frame)
{
    for (const ScriptLine& line : settings.script) {
        if (!in_range(line.frames, frame))
            continue;
        // 0x80 marks a key or button as down. Script lines only press and never release.
        for (int key : line.keys)
            keyboard_state[key] = 0x80;
        // Mouse values are added, so overlapping lines sum their movement. The joystick position
        // is set outright, so the last matching line wins.
        mouse_state.x += line.mouse_x;
        mouse_state.y += line.mouse_y;
        for (int button : line.mouse_buttons)
            mouse_state.buttons[button] = 0x80;
        if (line.has_joystick) {
            joystick_state.x = line.joystick_x;
            joystick_state.y = line.joystick_y;
        }
        for (int button : line.joystick_buttons)
            joystick_state.buttons[button] = 0x80;
    }
}

bool test_drive_key_held(int frame, int key_code)
{
    // Consults the script alone and leaves the input state untouched. The title asks with frame 0.
    for (const ScriptLine& line : settings.script) {
        if (!in_range(line.frames, frame))
            continue;
        for (int key : line.keys) {
            if (key == key_code)
                return true;
        }
    }
    return false;
}

void test_drive_dump_frame(int frame, Surface* shown)
{
    if (settings.dump_folder.empty())
        return;
    // An empty list means every frame is wanted.
    bool wanted = settings.dump_frames.empty();
    for (const FrameRange& range : settings.dump_frames)
        wanted = wanted || in_range(range, frame);
    if (!wanted)
        return;
    char name[32];
    // Frame 30 becomes "/frame_0030.bmp", appended to the folder.
    std::snprintf(name, sizeof name, "/frame_%04d.bmp", frame);
    // A write failure only prints a message.
    if (!display_save_bmp(shown, (settings.dump_folder + name).c_str()))
        std::fprintf(stderr, "KORBO: frame %d could not be written\n", frame);
}
