#include "game/test_drive.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/input.h"
#include "game/platform.h"
#include "host/host.h"

namespace {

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
    return !value.empty() && value != "0";
}

// "12" or "12-20".
bool parse_range(const std::string& text, FrameRange* range)
{
    char* end;
    range->first = static_cast<int>(std::strtol(text.c_str(), &end, 10));
    range->last = range->first;
    if (*end == '-')
        range->last = static_cast<int>(std::strtol(end + 1, &end, 10));
    return end != text.c_str() && *end == '\0' && range->first <= range->last;
}

bool parse_pair(const std::string& text, int* a, int* b)
{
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
    const long number = std::strtol(value.c_str(), &end, 0);
    const bool is_number = !value.empty() && *end == '\0';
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
    for (int number = 1; std::fgets(buffer, sizeof buffer, file); ++number) {
        std::istringstream words(buffer);
        std::string frames;
        if (!(words >> frames) || frames[0] == '#')
            continue;
        ScriptLine line;
        bool understood = parse_range(frames, &line.frames);
        for (std::string item; understood && words >> item;)
            understood = parse_item(item, &line);
        if (understood)
            settings.script.push_back(line);
        else
            std::fprintf(stderr, "KORBO: input script line %d not understood\n", number);
    }
    std::fclose(file);
}

void read_dump_frames(const std::string& list)
{
    std::istringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        FrameRange range;
        if (parse_range(item, &range))
            settings.dump_frames.push_back(range);
    }
}

bool in_range(const FrameRange& range, int frame)
{
    return frame >= range.first && frame <= range.last;
}

}  // namespace

void test_drive_read_environment()
{
    settings = Settings{};
    settings.frame_limit = std::atoi(host::environment("KORBO_FRAMES").c_str());
    const std::string seed = host::environment("KORBO_SEED");
    settings.has_seed = !seed.empty();
    settings.seed = static_cast<unsigned>(std::strtoul(seed.c_str(), nullptr, 0));
    settings.skip_wait = switched_on("KORBO_NO_WAIT");
    settings.windowed = switched_on("KORBO_WINDOWED");
    settings.dump_folder = host::environment("KORBO_DUMP_DIR");
    read_dump_frames(host::environment("KORBO_DUMP_FRAMES"));
    const std::string script = host::environment("KORBO_INPUT");
    if (!script.empty())
        read_script(script);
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
    return settings.has_seed;
}

bool test_drive_frame_limit_reached(int frame)
{
    return settings.frame_limit > 0 && frame >= settings.frame_limit;
}

void apply_scripted_input(int frame)
{
    for (const ScriptLine& line : settings.script) {
        if (!in_range(line.frames, frame))
            continue;
        for (int key : line.keys)
            keyboard_state[key] = 0x80;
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
    bool wanted = settings.dump_frames.empty();
    for (const FrameRange& range : settings.dump_frames)
        wanted = wanted || in_range(range, frame);
    if (!wanted)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%04d.bmp", frame);
    if (!display_save_bmp(shown, (settings.dump_folder + name).c_str()))
        std::fprintf(stderr, "KORBO: frame %d could not be written\n", frame);
}
