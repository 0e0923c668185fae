// The high-score board: hs.txt read back byte for byte after a finished game.
#include "game/hiscore.h"

#include <cstring>

#include "game/assets.h"
#include "game/debug_log.h"
#include "game_test_support.h"
#include "game/world.h"

namespace {

using namespace game_test;

std::string padded(std::string text, std::size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// One record: score and name in 20 characters each, then 20 blanks.
std::string record(const std::string& score, const std::string& name)
{
    return padded(score, 20) + padded(name, 20) + std::string(20, ' ');
}

const std::string BOARD = record("5000", "Ann") + record("2000", "Bob");

class GameHighScores : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        debug_log_open();
        hiscore_reset();
        world_reset();
        std::strcpy(game_assets.player_name, "Zed");
    }
    void TearDown() override
    {
        hiscore_reset();
        debug_log_close();
        GameFolder::TearDown();
    }

    std::string board_file() const { return read_file(games / "hs.txt"); }
};

TEST_F(GameHighScores, FinishedGameTakesItsPlaceOnTheBoard)
{
    const struct {
        const char* name;
        std::string before;
        int kill_total;
        const char* player;
        std::string after;
        std::string first_line, second_line;
    } cases[] = {
        {"second place", BOARD, 3000, "Zed", record("5000", "Ann") + record("3000", "Zed"),
         record("5000", "Ann"), record("3000", "Zed") + " "},
        // The old first place moves down whole: its line is 80 characters, so the file grows.
        {"first place", BOARD, 6000, "Zed",
         record("6000", "Zed") + record("5000", "Ann") + std::string(20, ' '),
         record("6000", "Zed"), record("5000", "Ann") + std::string(20, ' ')},
        {"a tie with first place is second", BOARD, 5000, "Zed",
         record("5000", "Ann") + record("5000", "Zed"), record("5000", "Ann"),
         record("5000", "Zed") + " "},
        {"a tie with second place is nothing", BOARD, 2000, "Zed", BOARD, record("5000", "Ann"),
         record("2000", "Bob")},
        {"a name with a line end is written with it", BOARD, 3000, "Zed\n",
         record("5000", "Ann") + record("3000", "Zed\n"), record("5000", "Ann"),
         record("3000", "Zed\n") + " "},
        {"a name of 20 characters fills its field", BOARD, 9000, "abcdefghijklmnopqrst",
         record("9000", "abcdefghijklmnopqrst") + record("5000", "Ann") + std::string(20, ' '),
         record("9000", "abcdefghijklmnopqrst"), record("5000", "Ann") + std::string(20, ' ')},
        // A short file reads as blanks: its missing score counts as 0, and blanks fill
        // the gap up to the second record.
        {"short file", "5000", 100, "Zed", padded("5000", 60) + record("100", "Zed"),
         padded("5000", 60), record("100", "Zed") + " "},
        {"empty file", "", 1, "Zed", record("1", "Zed") + std::string(80, ' '), record("1", "Zed"),
         std::string(80, ' ')},
        // Bad boards: numbers end at the first non-digit, zero bytes read as blanks,
        // scores past 32 bits stop at the largest int.
        {"non-digits end the number", record("12ab", "Ann") + record("x", "Bob"), 11, "Zed",
         record("12ab", "Ann") + record("11", "Zed"), record("12ab", "Ann"),
         record("11", "Zed") + " "},
        {"zero bytes", std::string("5000\0\0\0", 7) + std::string(13, ' ') + padded("Ann", 40) +
                           record("2000", "Bob"),
         6000, "Zed",
         record("6000", "Zed") + record("5000", "Ann") + std::string(20, ' '),
         record("6000", "Zed"), record("5000", "Ann") + std::string(20, ' ')},
        {"scores past 32 bits", record("99999999999999999999", "Ann") + record("4294967297", "Bob"),
         2147483647, "Zed", record("99999999999999999999", "Ann") + record("4294967297", "Bob"),
         record("99999999999999999999", "Ann"), record("4294967297", "Bob")},
        {"a name with line ends on the board moves down whole",
         record("5000", "An\r\nn") + record("2000", "Bob"),
         6000, "Zed", record("6000", "Zed") + record("5000", "An\r\nn") + std::string(20, ' '),
         record("6000", "Zed"), record("5000", "An\r\nn") + std::string(20, ' ')},
        {"odd length, longer than a board", BOARD + "tail", 3000, "Zed",
         record("5000", "Ann") + record("3000", "Zed") + "tail", record("5000", "Ann"),
         record("3000", "Zed") + " "},
    };
    for (const auto& c : cases) {
        hiscore_reset();
        write_file(games / "hs.txt", c.before);
        world.kill_total = c.kill_total;
        std::strcpy(game_assets.player_name, c.player);
        hiscore_board_step();
        EXPECT_TRUE(hiscore.loaded) << c.name;
        EXPECT_EQ(hiscore.first_line, c.first_line) << c.name;
        EXPECT_EQ(hiscore.second_line, c.second_line) << c.name;
        hiscore_reset();   // the end of the run closes the file
        EXPECT_EQ(board_file(), c.after) << c.name;
    }
}

TEST_F(GameHighScores, BoardIsReadOnceAndItsReadingLogged)
{
    write_file(games / "hs.txt", BOARD);
    world.kill_total = 6000;
    hiscore_board_step();
    EXPECT_TRUE(hiscore.written);
    // Later frames of the game over change nothing more.
    world.kill_total = 9000;
    hiscore_board_step();
    hiscore_board_step();
    hiscore_reset();
    EXPECT_EQ(board_file(), record("6000", "Zed") + record("5000", "Ann") + std::string(20, ' '));
    debug_log_flush();
    EXPECT_EQ(debug_log_text(), "Number of items read = 120\nContents of buffer = " + BOARD + "\n");
}

// A board missing, read-only, in a folder where it cannot be made, or cut short: the
// game plays on with a clear line in the log. A missing board is made with the default
// board; one that cannot be written is shown as it reads (or as the default board) and
// stays as it was.
TEST_F(GameHighScores, BoardThatIsMissingOrCannotBeWritten)
{
    namespace fs = std::filesystem;
    const std::string cut_short = BOARD.substr(0, 30);
    const struct {
        const char* name;
        bool file_there;
        std::string before;
        fs::perms file_rights, folder_rights;
        std::string first_line, second_line;
        bool file_after;
        std::string after;
        const char* log;
    } cases[] = {
        {"missing", false, "", fs::perms::owner_all, fs::perms::owner_all,
         record("15000", "Tallowmere"), record("6000", "Zed") + " ", true,
         record("15000", "Tallowmere") + record("6000", "Zed"),
         "hs.txt was missing, made with the default board\n"},
        {"missing, folder read-only", false, "", fs::perms::owner_all,
         fs::perms::owner_read | fs::perms::owner_exec, record("15000", "Tallowmere"),
         record("5000", "Juberjazz"), false, "",
         "hs.txt is missing and cannot be made (Permission denied), the score is not kept\n"},
        {"read-only", true, BOARD, fs::perms::owner_read, fs::perms::owner_all,
         record("5000", "Ann"), record("2000", "Bob"), true, BOARD,
         "hs.txt cannot be written (it is read-only), the score is not kept\n"},
        {"cut short", true, cut_short, fs::perms::owner_all, fs::perms::owner_all,
         record("6000", "Zed"), record("5000", "Ann") + std::string(20, ' '), true,
         record("6000", "Zed") + record("5000", "Ann") + std::string(20, ' '),
         "hs.txt holds 30 bytes, fewer than the board's 120: the rest reads as blanks\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(games / "hs.txt", ignored);
        if (c.file_there) {
            write_file(games / "hs.txt", c.before);
            fs::permissions(games / "hs.txt", c.file_rights);
        }
        debug_log_open();
        fs::permissions(games, c.folder_rights);
        world.kill_total = 6000;
        hiscore_board_step();
        EXPECT_TRUE(hiscore.loaded);
        EXPECT_EQ(hiscore.first_line, c.first_line);
        EXPECT_EQ(hiscore.second_line, c.second_line);
        hiscore_board_step();   // later frames of the game over try nothing again
        hiscore_reset();
        debug_log_close();
        fs::permissions(games, fs::perms::owner_all);
        fs::permissions(games / "hs.txt", fs::perms::owner_all, ignored);
        EXPECT_NE(debug_log_text().find(c.log), std::string::npos) << debug_log_text();
        EXPECT_EQ(fs::exists(games / "hs.txt"), c.file_after);
        if (c.file_after) {
            EXPECT_EQ(board_file(), c.after);
        }
    }
}

}  // namespace
