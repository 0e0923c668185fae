/*
 * Turns the converter's arguments into save options, batch options and a list of tasks.
 * parse_command_line lower-cases each argument and finds the first row of kOptions whose name the
 * argument starts with, or equals for whole rows. It applies that row's Rewrite to the lower copy
 * and passes an Argument of three views to the row's handler. Handlers either write fields through
 * the shared ParseState or append heap-allocated parameter blocks to batch.tasks, so steps run in
 * command-line order. The single resize task is placed at the first size option and filled from
 * the collected values only after the loop.
 */
#include "converter/command_line.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "converter/text_and_files.h"
#include "host/ascii_case.h"

namespace {

// How an option rewrites the lower-case argument before its value is read.
enum class Rewrite {
    // None leaves the text as typed, so values such as paths keep their commas and "=".
    None,
    Decimal,          // "," becomes "." (12,5 is 12.5)
    DecimalNoEquals,  // as Decimal, and every "=" is dropped (-w=128)
    // "-sep(3,5" becomes "(3;5", so in these values a comma always separates fields and fractions
    // need ".".
    NumberList,       // "," becomes ";" between numbers
};

// Shared by every handler during one parse; save and batch refer to the caller's objects, so
// handlers write straight into them.
struct ParseState {
    glib::BMPSave& save;
    BATCH_OPTIONS& batch;
    // The resize runs where the first size option stands; its values are the last ones
    // given, wherever they stand, and are filled in after all arguments.
    ResizeParams* resize = nullptr;
    // Collects width, height, proportions, smoothing and size condition; a later option overwrites
    // an earlier one, so "-w=100 -w=200" leaves width 200.
    ResizeParams resize_values;
};

// All three views point into strings local to parse_command_line's loop, so a handler must copy
// anything it keeps, as set_source does through to_gen_string.
struct Argument {
    std::string_view lower;           // the whole argument, lower case, rewritten
    std::string_view value;           // after the option name, lower case, rewritten
    // Cut at the name's length in the unrewritten argument, so paths keep their case, commas and
    // "=".
    std::string_view original_value;  // after the option name, case kept
};

using OptionHandler = void (*)(ParseState& state, const Argument& argument);

struct Option {
    const char* name;
    Rewrite rewrite;
    OptionHandler handle;
    // Without whole a name matches as a prefix, so "-w" also takes "-w%=50".
    bool whole = false;     // the argument must be the name itself
    bool numbered = false;  // its numbers each mean something the help must list
};

// Named so that rows can fill the positional whole field when only numbered is wanted.
constexpr bool kPrefix = false;
constexpr bool kNumbered = true;

// ---- reading values ------------------------------------------------------------------

// Values are suffixes of a std::string, so their data is NUL-terminated for sscanf.
bool read_int(std::string_view value, const char* format, int* number) {
    // sscanf returns the number of converted fields; on failure *number is left as it was, so
    // callers' defaults stand.
    return std::sscanf(value.data(), format, number) == 1;
}

// A float that is not finite reads as no value: it would make every size and angle
// meaningless further on.
bool read_float(std::string_view value, float* number) {
    float read = 0.0f;
    // "12.5x" reads 12.5; "inf" and "nan" can be read by %f but are refused here.
    if (std::sscanf(value.data(), "%f", &read) != 1 || !std::isfinite(read)) return false;
    *number = read;
    return true;
}

// Truncation toward zero, held inside the range of a size field.
std::uint32_t truncate_to_size(float number) {
    // 127.9 gives 127 and -3 gives 0.
    if (number <= 0.0f) return 0;
    // static_cast<float>(INT_MAX) rounds to 2147483648, so anything at or above it gives INT_MAX
    // and the cast below stays in range.
    if (number >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<std::uint32_t>(number);
}

// The task receives a params pointer of the type its StepKind expects; tasks are appended in
// command-line order.
void append_task(ParseState& state, StepKind kind, void* params) {
    state.batch.tasks.append(new TASK(kind, params));
}

// ---- colours -------------------------------------------------------------------------

enum class Radix { Decimal, Hexadecimal };

// One colour value 0xBBGGRR, stored little-endian, then A := 255.
bool read_colour_value(std::string_view value, Radix radix, std::uint8_t colour[4]) {
    unsigned int number = 0;
    int signed_number = 0;
    if (radix == Radix::Hexadecimal) {
        if (std::sscanf(value.data(), "%x", &number) != 1) return false;
    } else {
        if (std::sscanf(value.data(), "%d", &signed_number) != 1) return false;
        // A negative decimal wraps, so -1 sets all three colour bytes to 255.
        number = static_cast<unsigned int>(signed_number);
    }
    // Byte i takes bits 8i to 8i+7: hex "ff8000" gives colour[0]=0x00, colour[1]=0x80,
    // colour[2]=0xff; colour[3] gets the top byte and is overwritten next.
    for (int i = 0; i < 4; ++i) colour[i] = static_cast<std::uint8_t>(number >> (8 * i));
    colour[3] = 255;
    return true;
}

// "red;green;blue", each modulo 256, missing ones 0; then A := 255.
void read_colour_triple(std::string_view value, std::uint8_t colour[4]) {
    int red = 0, green = 0, blue = 0;
    // sscanf stops at the first field that does not read, so "300;20" leaves blue 0, and red 300
    // becomes 44 through the uint8_t cast.
    std::sscanf(value.data(), "%d;%d;%d", &red, &green, &blue);
    colour[0] = static_cast<std::uint8_t>(red);
    colour[1] = static_cast<std::uint8_t>(green);
    colour[2] = static_cast<std::uint8_t>(blue);
    colour[3] = 255;
}

void add_colour_step(ParseState& state, StepKind kind, const std::uint8_t colour[4]) {
    // The caller's four bytes are copied into the block that the task then holds.
    auto* params = new StepColour;
    std::copy(colour, colour + 4, params->bytes);
    append_task(state, kind, params);
}

// ---- sources and destinations ----------------------------------------------------------

void set_source(ParseState& state, const Argument& argument) {
    // Paths come from original_value, so they keep their case.
    state.batch.source_folder = to_gen_string(argument.original_value);
}

void set_dest_folder(ParseState& state, const Argument& argument) {
    state.batch.dest_folder = normalise_dest_folder(argument.original_value);
}

void set_dest_file(ParseState& state, const Argument& argument) {
    const std::string_view path = argument.original_value;
    // An empty "-df=" changes neither dest_file nor dest_folder.
    if (path.empty()) return;
    state.batch.dest_file = to_gen_string(path);
    // Only "\" separates folders: "c:\out\a.png" gives folder "c:\out", and "c:\a.png" gives "c:",
    // which normalise_dest_folder makes "c:\".
    const std::size_t slash = path.rfind('\\');
    state.batch.dest_folder =
        normalise_dest_folder(slash == std::string_view::npos ? path : path.substr(0, slash));
}

void set_list_file(ParseState& state, const Argument& argument) {
    state.batch.list_file = to_gen_string(argument.original_value);
}

void set_unite(ParseState& state, const Argument& argument) {
    // The flag is set even when nothing follows "-unite:" and the name is empty.
    state.batch.unite = 1;
    state.batch.unite_name = to_gen_string(argument.original_value);
}

// ---- save options ----------------------------------------------------------------------

void set_depth(ParseState& state, const Argument& argument) {
    int depth = 0;
    // An unreadable depth leaves bitsPerPixel at the 0 set by parse_command_line.
    if (read_int(argument.value, "%d", &depth)) state.save.bitsPerPixel = static_cast<std::uint32_t>(depth);
}

void set_quantize(ParseState& state, const Argument& argument) {
    read_int(argument.value, "%d", &state.save.quantizeValue);
}

void set_dpi_vertical(ParseState& state, const Argument& argument) {
    float dpi = 0.0f;
    // The Decimal rewrite lets "-dpiver72,5" read as 72.5.
    if (read_float(argument.value, &dpi)) state.save.dpiY = dpi;
}

void set_dpi_horizontal(ParseState& state, const Argument& argument) {
    float dpi = 0.0f;
    if (read_float(argument.value, &dpi)) state.save.dpiX = dpi;
}

// "-sep", "-sep(a" or "-sep(a;n": pages counted from 1, a = 0 keeps the first.
void set_separate_pages(ParseState& state, const Argument& argument) {
    state.batch.separate_pages = 1;
    int first = 0, count = 0;
    // NumberList has made "-sep(3,5" into "(3;5"; sscanf gives -1 for an empty value and 0 when
    // the "(" or first number is absent, and both mean all pages.
    const int read = std::sscanf(argument.value.data(), "(%d;%d", &first, &count);
    if (read <= 0) {
        state.save.firstSlide = 0;
        state.save.slideCount = -1;
        return;
    }
    // The subtraction runs in long long, so first = INT_MIN cannot overflow; "(0" leaves
    // firstSlide as it was.
    if (first != 0) state.save.firstSlide = static_cast<int>(std::max<long long>(first - 1LL, INT_MIN));
    // "(3;5" gives firstSlide 2 and slideCount 5; with one number slideCount is untouched.
    if (read == 2) state.save.slideCount = count;
}

// ---- the resize step -------------------------------------------------------------------

void add_resize(ParseState& state) {
    // Later size options reuse the task, so there is at most one resize step, at the position of
    // the first -w or -h.
    if (state.resize != nullptr) return;
    // The task holds these params; their values are written in at the end of parse_command_line.
    state.resize = new ResizeParams;
    append_task(state, StepKind::Resize, state.resize);
}

// "-w", "-w%": the text "-w%" anywhere makes the value a percentage.
void set_size(ParseState& state, const Argument& argument, std::string_view percent_name,
              Measure& measure, std::uint32_t& save_size) {
    // The step is placed even when the value then fails to read.
    add_resize(state);
    // Searched in the whole argument, so "-w%50" and "-w%=50" (its "=" erased by DecimalNoEquals)
    // both count as percent.
    const bool percent = argument.lower.find(percent_name) != std::string_view::npos;
    std::string_view value = argument.value;
    // The value of "-w%50" after the name "-w" is "%50"; the "%" goes before reading.
    if (value.starts_with('%')) value.remove_prefix(1);
    float number = 0.0f;
    if (!read_float(value, &number)) return;
    measure.percent = percent ? 1 : 0;
    measure.value = number;
    // Only an absolute size reaches the save options: "-w=127,9" gives measure 127.9 and save
    // width 127, while a percent leaves save_size as it was.
    if (!percent) save_size = truncate_to_size(number);
}

void set_width(ParseState& state, const Argument& argument) {
    set_size(state, argument, "-w%", state.resize_values.width, state.save.width);
}

void set_height(ParseState& state, const Argument& argument) {
    set_size(state, argument, "-h%", state.resize_values.height, state.save.height);
}

void set_proportions(ParseState& state, const Argument& argument) {
    state.resize_values.keep_proportions = 1;
    // "-prop&fill" also sets fill; "-prop" alone leaves fill as it was.
    if (argument.value.starts_with("&fill")) state.resize_values.fill = 1;
}

void set_smooth(ParseState& state, const Argument& argument) {
    int smooth = 0;
    // Any nonzero number turns smoothing on, so "-sm5" gives 1.
    if (read_int(argument.value, "%d", &smooth)) state.resize_values.smooth = smooth != 0 ? 1 : 0;
}

void set_size_condition(ParseState& state, const Argument& argument) {
    read_int(argument.value, "%d", &state.resize_values.size_condition);
}

// ---- other steps ----------------------------------------------------------------------

void add_rotate(ParseState& state, const Argument& argument) {
    std::string_view value = argument.value;
    // "-rot" matches "-roti" as a prefix, so that value begins with "i".
    if (value.starts_with('i')) value.remove_prefix(1);  // "-roti"
    float angle = 0.0f;
    // An angle of 0, or one that does not read, adds no step.
    if (!read_float(value, &angle) || angle == 0.0f) return;
    auto* params = new RotateParams;
    params->angle = angle;
    params->interpolate = argument.lower.find("-roti") != std::string_view::npos ? 1 : 0;
    append_task(state, StepKind::Rotate, params);
}

// "(left;top;right;bottom)"; a rectangle must have left < right or top < bottom,
// margins are always taken.
void add_crop(ParseState& state, const Argument& argument, bool margins, bool percent) {
    float edges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Fields sscanf does not reach stay 0, so "(10;20)" gives right and bottom 0.
    std::sscanf(argument.value.data(), "(%f;%f;%f;%f)", &edges[0], &edges[1], &edges[2], &edges[3]);
    for (float& edge : edges) {
        // %f can read "inf" or "nan"; such an edge becomes 0.
        if (!std::isfinite(edge)) edge = 0.0f;
    }
    // "(50;50;10;10)" is dropped as a rectangle, since neither left < right nor top < bottom, but
    // is kept as margins.
    if (!margins && !(edges[0] < edges[2] || edges[1] < edges[3])) return;
    auto* params = new CropParams;
    Measure* measures[4] = {&params->left, &params->top, &params->right, &params->bottom};
    // One percent flag covers all four edges; it comes from the "%" in the option name.
    for (int i = 0; i < 4; ++i) *measures[i] = Measure{percent ? 1 : 0, edges[i]};
    params->margins = margins ? 1 : 0;
    append_task(state, StepKind::Crop, params);
}

void add_filter(ParseState& state, const Argument& argument) {
    int filter = 0;
    // A filter number of -1 adds no step.
    if (!read_int(argument.value, "%d", &filter) || filter == -1) return;
    append_task(state, StepKind::Filter, new FilterParams{filter});
}

// Every ";"-separated field is one number; the record ends with 0.0 and is padded with
// zeros to the values an effect may read.
void add_colour_effect(ParseState& state, const Argument& argument) {
    const std::string_view value = argument.value;
    if (value.empty()) return;
    // There is one more field than separators: "3;0.5;2" has 2 separators and 3 fields.
    const auto separators = static_cast<std::uint32_t>(std::count(value.begin(), value.end(), ';'));
    // The +2 leaves at least one slot after the last field, and new double[count]() zeroes every
    // slot, which gives the closing 0.0 and the padding.
    const std::uint32_t count = std::max(separators + 2, kColourEffectMinValues);
    double* numbers = new double[count]();
    std::size_t start = 0;
    for (std::uint32_t i = 0; i <= separators; ++i) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        // Copied so that sscanf sees only this field; "2)" still reads 2, because %f stops at ")".
        // A field that does not read stays 0.
        const std::string field(value.substr(start, end - start));
        float number = 0.0f;
        if (read_float(field, &number)) numbers[i] = number;
        start = end + 1;
    }
    // The bare double array is the task's params.
    append_task(state, StepKind::ColorEffect, numbers);
}

void add_mirror(ParseState& state, const Argument& argument) {
    int vertical = 0, horizontal = 0;
    std::sscanf(argument.value.data(), "%d;%d", &vertical, &horizontal);
    // "(1;0)" mirrors vertically only; two zeros, or nothing readable, add no step.
    if (vertical == 0 && horizontal == 0) return;
    append_task(state, StepKind::Mirror, new MirrorParams{vertical, horizontal});
}

// "<n>=<path>": the path is what follows the "=" after the mode number.
void add_palette_file(ParseState& state, const Argument& argument) {
    const std::string_view value = argument.value;
    int mode = 0;
    // An unreadable mode stays 0.
    read_int(value, "%d", &mode);
    const std::size_t equals = value.find('=');
    // Nothing after "=" adds no step.
    if (equals == std::string_view::npos || equals + 1 == value.size()) return;
    // The path is taken from the lower-cased value, not from original_value.
    const std::string_view path = value.substr(equals + 1);
    auto* params = new PaletteFileParams;
    // A NUL-terminated copy held by the params block.
    params->path = new char[path.size() + 1];
    std::memcpy(params->path, path.data(), path.size());
    params->path[path.size()] = '\0';
    params->mode = mode;
    // Points at the caller's save options, not a copy of them.
    params->save_options = &state.save;
    append_task(state, StepKind::PaletteFile, params);
}

void set_back_colour(ParseState& state, const Argument& argument) {
    // back_colour is unchanged when the number does not read.
    read_colour_value(argument.value, Radix::Decimal, state.batch.back_colour);
}

void set_back_colour_hex(ParseState& state, const Argument& argument) {
    read_colour_value(argument.value, Radix::Hexadecimal, state.batch.back_colour);
}

void set_back_colour_triple(ParseState& state, const Argument& argument) {
    read_colour_triple(argument.value, state.batch.back_colour);
}

// "-totransp": "%d", or "red;green;blue", either after an optional "(".
void add_to_transparent(ParseState& state, const Argument& argument) {
    std::string_view value = argument.value;
    if (value.starts_with('(')) value.remove_prefix(1);
    if (value.empty()) return;
    std::uint8_t colour[4] = {0, 0, 0, 0};
    // A ";" chooses the triple form; "(255" reads decimal 255, which lands in colour[0].
    if (value.find(';') != std::string_view::npos) {
        read_colour_triple(value, colour);
    } else if (!read_colour_value(value, Radix::Decimal, colour)) {
        return;
    }
    add_colour_step(state, StepKind::ToTransparent, colour);
}

void add_colour_value_step(ParseState& state, std::string_view value, Radix radix, StepKind kind) {
    std::uint8_t colour[4] = {0, 0, 0, 0};
    if (read_colour_value(value, radix, colour)) add_colour_step(state, kind, colour);
}

void add_colour_triple_step(ParseState& state, std::string_view value, StepKind kind) {
    std::uint8_t colour[4] = {0, 0, 0, 0};
    // A triple always makes a step; when nothing reads, the colour is 0,0,0 with A 255.
    read_colour_triple(value, colour);
    add_colour_step(state, kind, colour);
}

void set_collage(ParseState& state, const Argument& argument) {
    BATCH_OPTIONS& batch = state.batch;
    // Fields that are not read keep the batch's previous values.
    std::sscanf(argument.value.data(), "%d;%d;%d;%d;%d", &batch.collage_columns, &batch.collage_rows,
                &batch.collage_per_file, &batch.collage_hgap, &batch.collage_vgap);
    // Collage is on only with at least one column and one row; "2;3" turns it on and leaves
    // per_file and the gaps unchanged.
    batch.collage = batch.collage_columns >= 1 && batch.collage_rows >= 1 ? 1 : 0;
}

// A number of bytes with an optional unit in the last two characters: k, m or g.
void set_max_size(ParseState& state, const Argument& argument) {
    const std::string_view value = argument.value;
    int number = 0;
    if (!read_int(value, "%d", &number)) return;
    // Only the last two characters are searched, so "500k" and "5kb" both mean kilobytes; a
    // one-character value is searched whole.
    const std::string_view unit = value.substr(value.size() >= 2 ? value.size() - 2 : 0);
    long long bytes = number;
    if (unit.find('k') != std::string_view::npos) {
        // "500k" gives 512000.
        bytes *= 1024LL;
    } else if (unit.find('m') != std::string_view::npos) {
        bytes *= 1048576LL;
    } else if (unit.find('g') != std::string_view::npos) {
        bytes *= 1073741824LL;
    }
    // Clamped as long long, so "2g" (2147483648) becomes INT_MAX and negatives stop at INT_MIN.
    state.batch.max_size = static_cast<int>(std::clamp<long long>(bytes, INT_MIN, INT_MAX));
}

// ---- the table, in matching order ---------------------------------------------------------

void ask_for_help(ParseState& state, const Argument&) { state.batch.help = 1; }

// match_option takes the first row that fits, so a longer name sharing a prefix comes first
// ("-cropm%", "-cropm", "-crop%", "-crop"; "-bcm(", "-bch", "-bc"), and the whole "-h" row
// precedes the "-h" prefix row.
const Option kOptions[] = {
    {"s=", Rewrite::None, set_source},
    {"-s=", Rewrite::None, set_source},
    {"d=", Rewrite::None, set_dest_folder},
    {"df=", Rewrite::None, set_dest_file},
    {"-d=", Rewrite::None, set_dest_folder},
    {"-df=", Rewrite::None, set_dest_file},
    {"-cd", Rewrite::None, set_depth, kPrefix, kNumbered},
    {"-w", Rewrite::DecimalNoEquals, set_width},
    {"-h", Rewrite::None, ask_for_help, true},  // "-h" alone; "-help" is the height option
    {"-h", Rewrite::DecimalNoEquals, set_height},
    {"-prop", Rewrite::None, set_proportions},
    {"-sep", Rewrite::NumberList, set_separate_pages},
    {"-ov", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.overwrite = 1; }},
    {"-sf", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.subfolders = 1; }},
    {"-g", Rewrite::None, [](ParseState& s, const Argument&) { s.save.greyFlag = 1; }, true},
    {"-rot", Rewrite::Decimal, add_rotate},
    {"-cropm%", Rewrite::NumberList, [](ParseState& s, const Argument& a) { add_crop(s, a, true, true); }},
    {"-cropm", Rewrite::NumberList, [](ParseState& s, const Argument& a) { add_crop(s, a, true, false); }},
    {"-crop%", Rewrite::NumberList, [](ParseState& s, const Argument& a) { add_crop(s, a, false, true); }},
    {"-crop", Rewrite::NumberList, [](ParseState& s, const Argument& a) { add_crop(s, a, false, false); }},
    {"-?", Rewrite::None, ask_for_help},
    {"--help", Rewrite::None, ask_for_help, true},
    {"\\?", Rewrite::None, ask_for_help, true},  // "/?", after "/" became "\"
    {"-log", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.log = 1; }},
    {"-sm", Rewrite::None, set_smooth, kPrefix, kNumbered},
    {"-quantize", Rewrite::None, set_quantize, kPrefix, kNumbered},
    {"-dither", Rewrite::None, [](ParseState& s, const Argument&) { s.save.ditherFlag = 1; }},
    {"-dpiver", Rewrite::Decimal, set_dpi_vertical},
    {"-dpihor", Rewrite::Decimal, set_dpi_horizontal},
    {"-bcm(", Rewrite::NumberList, set_back_colour_triple},
    {"-bch", Rewrite::NumberList, set_back_colour_hex},
    {"-bc", Rewrite::NumberList, set_back_colour},
    {"-unite:", Rewrite::None, set_unite},
    {"-filter", Rewrite::NumberList, add_filter, kPrefix, kNumbered},
    {"-coleff(", Rewrite::NumberList, add_colour_effect, kPrefix, kNumbered},
    {"-mirror(", Rewrite::NumberList, add_mirror, kPrefix, kNumbered},
    {"-scust", Rewrite::None, set_size_condition, kPrefix, kNumbered},
    {"-nodlg", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.confirm = 0; }},
    {"-collage(", Rewrite::NumberList, set_collage, kPrefix, kNumbered},
    {"-palfile", Rewrite::None, add_palette_file, kPrefix, kNumbered},
    {"-totranspm(", Rewrite::NumberList,
     [](ParseState& s, const Argument& a) { add_colour_triple_step(s, a.value, StepKind::ToTransparent); }},
    {"-totransph", Rewrite::NumberList,
     [](ParseState& s, const Argument& a) { add_colour_value_step(s, a.value, Radix::Hexadecimal, StepKind::ToTransparent); }},
    {"-totransp", Rewrite::NumberList, add_to_transparent},
    {"-notransp", Rewrite::None,
     [](ParseState& s, const Argument&) { append_task(s, StepKind::NoTransparency, nullptr); }},
    {"-acropm(", Rewrite::NumberList,
     [](ParseState& s, const Argument& a) { add_colour_triple_step(s, a.value, StepKind::AutoCrop); }},
    {"-acroph", Rewrite::NumberList,
     [](ParseState& s, const Argument& a) { add_colour_value_step(s, a.value, Radix::Hexadecimal, StepKind::AutoCrop); }},
    {"-acrop", Rewrite::NumberList,
     [](ParseState& s, const Argument& a) { add_colour_value_step(s, a.value, Radix::Decimal, StepKind::AutoCrop); }},
    {"-sortlstaz", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.sort_order = 1; }},
    {"-sortlstza", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.sort_order = 2; }},
    {"-remsrc", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.remove_sources = 1; }},
    {"-remexif", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.remove_exif = 1; }},
    {"-imginfo", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.image_info = 1; }},
    {"-storeext", Rewrite::None, [](ParseState& s, const Argument&) { s.batch.keep_ext = 1; }},
    {"-max", Rewrite::None, set_max_size},
    {"srclst=", Rewrite::None, set_list_file},
    {"-srclist=", Rewrite::None, set_list_file},
};

// A linear search in table order; nullptr when no row fits.
const Option* match_option(std::string_view lower) {
    for (const Option& option : kOptions) {
        if (option.whole ? lower == option.name : lower.starts_with(option.name)) return &option;
    }
    return nullptr;
}

// Rewrites the whole lower copy, name included; no rewritten name holds "," or "=", so the name's
// length still marks where the value starts.
void apply_rewrite(Rewrite rewrite, std::string& lower) {
    switch (rewrite) {
    case Rewrite::None:
        break;
    case Rewrite::Decimal:
        std::replace(lower.begin(), lower.end(), ',', '.');
        break;
    case Rewrite::DecimalNoEquals:
        std::replace(lower.begin(), lower.end(), ',', '.');
        std::erase(lower, '=');
        break;
    case Rewrite::NumberList:
        std::replace(lower.begin(), lower.end(), ',', ';');
        break;
    }
}

}  // namespace

// Listed in the same order in which they are matched.
std::vector<std::string_view> option_names() {
    std::vector<std::string_view> names;
    for (const Option& option : kOptions) names.emplace_back(option.name);
    return names;
}

std::vector<std::string_view> numbered_option_names() {
    std::vector<std::string_view> names;
    for (const Option& option : kOptions) {
        if (option.numbered) names.emplace_back(option.name);
    }
    return names;
}

gen::string normalise_dest_folder(std::string_view folder) {
    // Only one trailing "\" is dropped: "d:\out\" gives "d:\out", and "c:\" becomes "c:", which
    // regains its "\" below.
    if (folder.ends_with('\\')) folder.remove_suffix(1);
    gen::string normalised = to_gen_string(folder);
    if (folder.ends_with(':')) normalised.append('\\');
    return normalised;
}

void parse_command_line(glib::BMPSave& save_options, BATCH_OPTIONS& batch,
                        const gen::array_ptr<gen::string>& arguments) {
    // Only these save fields are reset; greyFlag, firstSlide and slideCount keep the caller's
    // values unless an option writes them.
    save_options.bitsPerPixel = 0;
    save_options.dpiX = 0.0;
    save_options.dpiY = 0.0;
    save_options.quantizeValue = 0;
    save_options.ditherFlag = 0;
    save_options.width = 0;
    save_options.height = 0;

    ParseState state{save_options, batch, nullptr, ResizeParams{}};
    for (const gen::string* text : arguments) {
        // original must outlive the handler call, because original_value views it.
        const std::string original(text->view());
        std::string lower(original);
        // Lowering one char at a time keeps the length equal to original's, so name_length indexes
        // both strings.
        for (char& c : lower) c = host::ascii_lower(c);

        const Option* option = match_option(lower);
        // Unknown arguments are skipped without a message.
        if (option == nullptr) continue;
        const std::size_t name_length = std::strlen(option->name);
        apply_rewrite(option->rewrite, lower);
        const std::string_view rewritten = lower;
        // min keeps substr within the rewritten text.
        const Argument argument{rewritten, rewritten.substr(std::min(name_length, rewritten.size())),
                                std::string_view(original).substr(name_length)};
        option->handle(state, argument);
    }
    // Copied after all arguments, so the last size value wins wherever it stood; "-w=100 -rot90
    // -h=50" resizes to both sizes before rotating.
    if (state.resize != nullptr) *state.resize = state.resize_values;
}
