// The high-score board: hs.txt in the game folder, two records of 60 characters
// (score in 20, name in 20, 20 blanks), read and updated at most once per run.
#pragma once

#include <cstdio>
#include <string>

constexpr int HISCORE_RECORD = 60;
constexpr int HISCORE_FIELD = 20;

// The board the package ships (assetgen writes the same), first place first; a missing
// hs.txt is made with it.
struct BoardPlace {
    const char* score;
    const char* name;
};
constexpr BoardPlace DEFAULT_BOARD[2] = {{"15000", "Tallowmere"}, {"5000", "Juberjazz"}};

struct HighScoreBoard {
    std::string first_line;
    std::string second_line;                   // 80 characters after the first place moved down
    std::string first_score;
    std::string second_score;
    bool loaded;
    bool written;
    std::FILE* file;                           // open from loading to the end of the run
};

extern HighScoreBoard hiscore;

// Every GAME_OVER frame: the heading, loading (and updating) the board once, its lines.
// A missing hs.txt is made with the default board; a board that cannot be written is
// shown as read and the log says that the score is not kept.
void hiscore_board_step();

// Closes the file and forgets the board.
void hiscore_reset();
