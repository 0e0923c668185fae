#include "game/hiscore.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "game/assets.h"
#include "game/debug_log.h"
#include "game/game_folder.h"
#include "game/render.h"
#include "game/world.h"
#include "host/host.h"

HighScoreBoard hiscore;

namespace {

constexpr int READ_LIMIT = 300;
constexpr int BOARD_BYTES = 2 * HISCORE_RECORD;

// Bytes from..from+count of the board as text. Bytes past the end of the file and
// zero bytes read as blanks, so every field stays in its place.
std::string field(const char* board, int from, int count)
{
    std::string text(board + from, count);
    for (char& c : text) {
        if (!c)
            c = ' ';
    }
    return text;
}

// As the C library's atoi, but a number past the int range stops at its limit.
int score_value(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// Writes a line at its offset. A file too short to reach it is first filled up with
// blanks, as it was read.
void write_line(long offset, const std::string& line)
{
    const std::int64_t length = host::file_length(hiscore.file);
    if (length >= 0 && length < offset) {
        std::fseek(hiscore.file, 0, SEEK_END);
        std::fprintf(hiscore.file, "%*s", static_cast<int>(offset - length), "");
    }
    std::fseek(hiscore.file, offset, SEEK_SET);
    std::fflush(hiscore.file);
    std::fprintf(hiscore.file, "%-60s", line.c_str());
    std::fflush(hiscore.file);
}

// "%-20s%-20s" followed by `blanks` blanks.
std::string make_line(const std::string& score, const std::string& name, int blanks)
{
    const auto padded = [](std::string text) {
        if (text.size() < HISCORE_FIELD)
            text.resize(HISCORE_FIELD, ' ');
        return text;
    };
    return padded(score) + padded(name) + std::string(blanks, ' ');
}

std::string kill_total_field()
{
    return std::to_string(world.kill_total);
}

void take_first_place()
{
    // The old first place moves down with its name and trailing blanks.
    hiscore.second_line =
        make_line(hiscore.first_score, hiscore.first_line.substr(HISCORE_FIELD), HISCORE_FIELD);
    hiscore.first_line = make_line(kill_total_field(), game_assets.player_name, HISCORE_FIELD);
    write_line(0, hiscore.first_line);
    write_line(HISCORE_RECORD, hiscore.second_line);
    hiscore.written = true;
}

void take_second_place()
{
    const std::string record = make_line(kill_total_field(), game_assets.player_name, HISCORE_FIELD);
    write_line(HISCORE_RECORD, record);
    hiscore.second_line = record + " ";   // shown with 21 trailing blanks
}

void load_board()
{
    hiscore.file = host::open_file(GAME_FOLDER "hs.txt", "r+");
    if (!hiscore.file)
        return;
    char buffer[READ_LIMIT + 1] = {};
    const std::size_t count = std::fread(buffer, 1, READ_LIMIT, hiscore.file);
    debug_log("Number of items read = %d\n", static_cast<int>(count));
    debug_log("Contents of buffer = %s\n", buffer);

    char board[BOARD_BYTES];
    std::memset(board, ' ', sizeof board);
    std::memcpy(board, buffer, count < sizeof board ? count : sizeof board);
    hiscore.first_line = field(board, 0, HISCORE_RECORD);
    hiscore.first_score = field(board, 0, HISCORE_FIELD);
    hiscore.second_score = field(board, HISCORE_RECORD, HISCORE_FIELD);
    hiscore.second_line = field(board, HISCORE_RECORD, HISCORE_RECORD);

    if (score_value(hiscore.first_score) < world.kill_total)
        take_first_place();
    else if (score_value(hiscore.second_score) < world.kill_total)
        take_second_place();
    hiscore.loaded = true;
}

}  // namespace

void hiscore_board_step()
{
    draw_board_heading();
    if (!hiscore.loaded)
        load_board();
    draw_board_lines(hiscore.first_line.c_str(), hiscore.second_line.c_str());
}

void hiscore_reset()
{
    if (hiscore.file)
        std::fclose(hiscore.file);
    hiscore = HighScoreBoard{};
}
