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
constexpr const char* BOARD_FILE = GAME_FOLDER "hs.txt";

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

std::string default_board()
{
    std::string board;
    for (const BoardPlace& place : DEFAULT_BOARD)
        board += make_line(place.score, place.name, HISCORE_FIELD);
    return board;
}

// The board's lines from its first bytes.
void set_board(const char* bytes, std::size_t count)
{
    char board[BOARD_BYTES];
    std::memset(board, ' ', sizeof board);
    std::memcpy(board, bytes, count < sizeof board ? count : sizeof board);
    hiscore.first_line = field(board, 0, HISCORE_RECORD);
    hiscore.first_score = field(board, 0, HISCORE_FIELD);
    hiscore.second_score = field(board, HISCORE_RECORD, HISCORE_FIELD);
    hiscore.second_line = field(board, HISCORE_RECORD, HISCORE_RECORD);
}

void read_board(std::FILE* file)
{
    char buffer[READ_LIMIT + 1] = {};
    const std::size_t count = std::fread(buffer, 1, READ_LIMIT, file);
    debug_log("Number of items read = %d\n", static_cast<int>(count));
    debug_log("Contents of buffer = %s\n", buffer);
    if (count < BOARD_BYTES)
        debug_log("hs.txt holds %d bytes, fewer than the board's %d: the rest reads as blanks\n",
                  static_cast<int>(count), BOARD_BYTES);
    set_board(buffer, count);
}

// hs.txt open for reading and writing; a missing one is first made with the default
// board. Null, after a log line, when the board cannot be written.
std::FILE* open_board()
{
    if (!host::file_exists(BOARD_FILE)) {
        const std::string problem = host::write_problem(GAME_FOLDER);
        std::FILE* made = problem.empty() ? host::open_file(BOARD_FILE, "w+") : nullptr;
        const std::string board = default_board();
        if (!made || std::fwrite(board.data(), 1, board.size(), made) != board.size() ||
            std::fflush(made) != 0) {
            if (made)
                std::fclose(made);
            debug_log("hs.txt is missing and cannot be made (%s), the score is not kept\n",
                      problem.empty() ? "the file cannot be written" : problem.c_str());
            return nullptr;
        }
        std::rewind(made);
        debug_log("hs.txt was missing, made with the default board\n");
        return made;
    }
    std::FILE* file = host::is_writable(BOARD_FILE) ? host::open_file(BOARD_FILE, "r+") : nullptr;
    if (!file)
        debug_log("hs.txt cannot be written (%s), the score is not kept\n",
                  host::is_writable(BOARD_FILE) ? "it cannot be opened" : "it is read-only");
    return file;
}

// A board that cannot be written is shown as it reads, or as the default board.
void show_board_unchanged()
{
    if (std::FILE* file = host::open_file(BOARD_FILE, "r")) {
        read_board(file);
        std::fclose(file);
    } else {
        const std::string board = default_board();
        set_board(board.data(), board.size());
    }
}

void load_board()
{
    hiscore.loaded = true;
    hiscore.file = open_board();
    if (!hiscore.file) {
        show_board_unchanged();
        return;
    }
    read_board(hiscore.file);
    if (score_value(hiscore.first_score) < world.kill_total)
        take_first_place();
    else if (score_value(hiscore.second_score) < world.kill_total)
        take_second_place();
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
