/*
 * Tests how name files in the game folder turn into asset paths and a player name, and what goes
 * into the debug log along the way. Each case writes files into a fresh temporary drive C, then
 * reads the chosen path from game_assets and searches the text of debugfile.txt. The fixture opens
 * the debug log before each test and closes it after. The text-mode reader is also tested on its
 * own, from a table of stored bytes and expected results.
 */
#include "game/assets.h"

#include "game/debug_log.h"
#include "host/host.h"
#include "game_test_support.h"

namespace {

using namespace game_test;

// Only the returned length marks the end of the text. With a limit of 3, "a\r\nbcdef" gives the
// three characters "a\nb".
TEST(GameTextMode, ReadsAsTheHomeSystemsTextModeDoes)
{
    const struct {
        const char* name;
        std::string stored;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"plain", "c:\\a.bmp", 80, "c:\\a.bmp"},
        {"CR LF becomes LF", "ab\r\ncd\r\n", 80, "ab\ncd\n"},
        {"lone CR stays", "ab\rcd\r", 80, "ab\rcd\r"},
        {"0x1A ends the data", std::string("ab\x1a" "cd"), 80, "ab"},
        {"limit counts bytes as read", "a\r\nbcdef", 3, "a\nb"},
        {"blanks and quotes stay", " \"x\" ", 80, " \"x\" "},
    };
    const auto folder = std::filesystem::temp_directory_path();
    for (const auto& c : cases) {
        // The process id keeps the name apart from other test processes running at once. The file
        // is removed after each case.
        const auto path = folder / ("korbo-text-" + std::to_string(::getpid()));
        write_file(path, c.stored);
        std::FILE* file = host::open_file(path.string(), "rb");
        ASSERT_NE(file, nullptr);
        // At 100 bytes, the zero-filled buffer is larger than every limit in the table.
        char out[100] = {};
        const std::size_t length = read_text_mode(file, out, c.limit);
        std::fclose(file);
        std::filesystem::remove(path);
        EXPECT_EQ(std::string(out, length), c.expected) << c.name;
    }
}

class GameAssets : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        debug_log_open();
    }
    void TearDown() override
    {
        debug_log_close();
        GameFolder::TearDown();
    }

    void resolve()
    {
        resolve_asset_paths();
        // Flushing puts the log lines into the file before debug_log_text reads it.
        debug_log_flush();
    }
};

constexpr const char* MISSING_SHOOTER =
    "the shooter file is not in tallowmere games tobeconverted ..check spelling of file "
    "located in tallowmere games, using default vadozere.bmp";

// The CR LF stays in the path that is read, so it names no file even though mine.bmp exists, and
// the default picture is used.
TEST_F(GameAssets, PathFollowedByALineEndFallsBackToTheDefault)
{
    write_file(games / "mine.bmp", std::string("picture"));
    write_file(games / "lovefile", std::string("c:\\tallowmere\\games\\mine.bmp\r\n"));
    resolve();
    EXPECT_STREQ(game_assets.player_picture, "c:\\tallowmere\\games\\vadozere.bmp");
    EXPECT_NE(debug_log_text().find(MISSING_SHOOTER), std::string::npos);
}

// The upper-case path to root's boom.wav still counts as present. Fire has no name file, so it
// keeps "fire.wav" and gets a could-not-be-opened line. The hatefile line must not appear, because
// that file opened.
TEST_F(GameAssets, ExistingFilesAreKeptAndLogged)
{
    write_file(games / "cat.bmp", std::string("picture"));
    write_file(root / "boom.wav", std::string("sound"));
    write_file(games / "hatefile", std::string("c:\\tallowmere\\games\\cat.bmp"));
    write_file(games / "expl", std::string("C:\\BOOM.WAV"));
    resolve();
    EXPECT_STREQ(game_assets.enemy_picture, "c:\\tallowmere\\games\\cat.bmp");
    EXPECT_STREQ(game_assets.explosion_sound, "C:\\BOOM.WAV");
    EXPECT_STREQ(game_assets.fire_sound, "fire.wav");
    const std::string log = debug_log_text();
    EXPECT_NE(log.find("the shootee file is there\n"), std::string::npos);
    EXPECT_NE(log.find("the expl file is there\n"), std::string::npos);
    EXPECT_EQ(log.find("hatefile file could not be opened"), std::string::npos);
    EXPECT_NE(log.find("fire file could not be opened\n"), std::string::npos);
}

TEST_F(GameAssets, PathKeepsSeventyNineCharacters)
{
    // "c:\tallowmere\games\" and 59 characters of name: 79 in all.
    const std::string name = std::string(55, 'p') + ".bmp";
    const std::string path = "c:\\tallowmere\\games\\" + name;
    ASSERT_EQ(path.size(), 79u);
    write_file(games / name, std::string("picture"));

    const struct {
        const char* what;
        std::string stored;
    } cases[] = {
        {"79 characters", path},
        {"80th character cut", path + "x"},
        {"everything after the 79th cut", path + std::string(40, 'y')},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same name file and resolves again. Every stored path, however
        // long, must come back as the same 79 characters.
        write_file(games / "spacfile", c.stored);
        resolve();
        EXPECT_EQ(std::string(game_assets.spaceship_picture), path) << c.what;
    }
}

// Thirty bytes are cut to 20. "Ann\r\n" comes back as "Ann\n", with the CR LF turned into LF and
// the line end kept. Both reads return 1.
TEST_F(GameAssets, PlayerNameKeepsTwentyBytes)
{
    write_file(games / "namefile", std::string(30, 'n'));
    EXPECT_EQ(read_player_name(), 1);
    EXPECT_EQ(std::string(game_assets.player_name), std::string(20, 'n'));

    write_file(games / "namefile", std::string("Ann\r\n"));
    EXPECT_EQ(read_player_name(), 1);
    EXPECT_STREQ(game_assets.player_name, "Ann\n");
}

// When no name file exists, the result is 0, an empty name and exactly one log line.
TEST_F(GameAssets, MissingNameFileLeavesAnEmptyName)
{
    EXPECT_EQ(read_player_name(), 0);
    EXPECT_STREQ(game_assets.player_name, "");
    debug_log_flush();
    EXPECT_EQ(debug_log_text(), "player namefile could not be opened for read\n");
}

}  // namespace
