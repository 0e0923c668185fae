/*
 * These tests run rp on a temporary drive C. SetUp installs the built assets and a link to KORBO
 * in tallowmere/games, makes SDL use dummy drivers, lets the game run a single frame, and fills
 * every name file with a stale value. Each test writes forkorbo.ini and a combination file. It
 * then runs rp as its own program for the exit code, or calls run_launcher directly to read the
 * messages. A started game shows up as the debugfile.txt it writes.
 */
#include "launcher/launch.h"

#include <sstream>

#include "host/host.h"
#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"

namespace {

namespace fs = std::filesystem;

// This path is relative to the drive root; the launcher sees it as C:\tallowmere\games.
const fs::path kGameFolder = "tallowmere/games";

// A drive C with the installed game (its programs and default assets) and the game
// driven headless for one frame.
class LauncherTest : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        const fs::path bin = test_support::built_folder();
        game_ = drive_ / kGameFolder;
        fs::create_directories(game_);
        fs::copy(test_support::built_path("../assets"), game_, fs::copy_options::recursive);
        // The game folder holds a link to the built KORBO rather than a copy.
        fs::create_symlink(bin / "KORBO", game_ / "KORBO");
        rp_ = (bin / "rp").string();
        // The dummy drivers let the game run with no display or audio device, and KORBO_FRAMES
        // limits it to one frame.
        for (const auto& [name, value] : {std::pair{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"},
                                          {"KORBO_FRAMES", "1"}, {"KORBO_NO_WAIT", "1"}}) {
            setenv(name, value, 1);
        }
        // What an earlier game left behind.
        for (const launcher::NameFile& name_file : launcher::kNameFiles) {
            // The stale contents let each test tell a written name file from one that was left
            // alone.
            write_game_file(std::string(name_file.name), "stale " + std::string(name_file.name));
        }
        // Removing the log means game_started only sees a log from this test's run.
        fs::remove(game_ / "debugfile.txt");
    }

    void write_game_file(const std::string& name, const std::string& bytes) const {
        // write_file takes a path relative to the drive, so the game folder is put in front.
        // game_file reads through the host path game_ instead.
        write_file((kGameFolder / name).string(), bytes);
    }
    std::string game_file(const std::string& name) const { return read_file(game_ / name); }
    bool game_started() const { return fs::exists(game_ / "debugfile.txt"); }

    int run_rp() const {
        // rp is started by its host path with no arguments.
        const int process = host::start_program(rp_, {});
        return host::wait_for_exit(process);
    }

    fs::path game_;
    std::string rp_;
};

TEST_F(LauncherTest, SevenLinesBecomeTheNameFilesAndTheGameStarts) {
    // The name with quotes, an apostrophe and $( ) checks that values are copied as bytes and
    // never read by a shell. The file exists so that the game finds the fire sound.
    write_file("My Sounds/fire it's \"loud\" $(x).wav", "RIFF");
    // The third path differs from the folder in letter case, and the seventh value is not a path
    // at all.
    const frontend::Combination combination = {
        "C:\\tallowmere\\games\\vorlag.bmp",
        "C:\\tallowmere\\games\\spaceship.bmp",
        "c:\\TALLOWMERE\\games\\vadozere.bmp",
        "C:\\My Sounds\\fire it's \"loud\" $(x).wav",
        "C:\\tallowmere\\games\\explosions.wav",
        "C:\\tallowmere\\games\\missing.wav",
        "Zoë; rm -rf",
    };
    write_game_file("duel.combo", frontend::combination_text(combination));
    // forkorbo.ini ends its line with CR LF, as a Windows editor writes it.
    write_game_file("forkorbo.ini", "duel.combo\r\n");

    EXPECT_EQ(run_rp(), 0);

    const std::pair<const char*, const char*> expected_files[] = {
        {"hatefile", "C:\\tallowmere\\games\\vorlag.bmp"},
        {"spacfile", "C:\\tallowmere\\games\\spaceship.bmp"},
        {"lovefile", "c:\\TALLOWMERE\\games\\vadozere.bmp"},
        {"fire", "C:\\My Sounds\\fire it's \"loud\" $(x).wav"},
        {"expl", "C:\\tallowmere\\games\\explosions.wav"},
        {"bg", "C:\\tallowmere\\games\\missing.wav"},
        {"namefile", "Zoë; rm -rf"},
    };
    // Each name file must hold exactly its value, with no line end added.
    for (const auto& [name, value] : expected_files) EXPECT_EQ(game_file(name), value) << name;
    // The game ran in the game folder with these files: every chosen file but the
    // missing background sound is found.
    const std::string log = game_file("debugfile.txt");
    // The missing background sound is the only chosen file the game should fail to find.
    for (const char* line : {"the spaceship file is there\n", "the shooter file is there\n",
                             "the shootee file is there\n", "the fire file is there\n",
                             "the expl file is there\n", "the bg file is not in tallowmere games"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
}

// A last line without its line end and lines ending in LF alone are read as well; a
// line after the seventh is not.
TEST_F(LauncherTest, CombinationWrittenByHand) {
    // The file mixes LF and CR LF endings and has an eighth line, "extra". The tests below show
    // that the first seven values are used and the eighth is not.
    write_game_file("hand.combo", "e.bmp\ns.bmp\nf.bmp\r\nfire.wav\nexpl.wav\nbg.wav\nAnn\nextra\n");
    // This forkorbo.ini has no line end at all.
    write_game_file("forkorbo.ini", "hand.combo");

    EXPECT_EQ(run_rp(), 0);
    EXPECT_EQ(game_file("hatefile"), "e.bmp");
    EXPECT_EQ(game_file("lovefile"), "f.bmp");
    EXPECT_EQ(game_file("namefile"), "Ann");
    EXPECT_TRUE(game_started());
}

struct RefusedCase {
    const char* what;
    std::optional<std::string> selection;   // forkorbo.ini; none: no file
    const char* expected_message;
};

TEST_F(LauncherTest, NoGameWithoutAUsableCombination) {
    // These seven CR LF lines are valid in themselves, so only the path checks can refuse the
    // copies placed outside the game folder.
    const std::string seven_lines = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n";
    write_file("outside.combo", seven_lines);
    write_file("tallowmere/outside.combo", seven_lines);
    write_game_file("short.combo", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    write_game_file("empty.combo", "");
    // A folder named like a combination makes the read fail, not the name check.
    fs::create_directories(game_ / "folder.combo");

    const RefusedCase cases[] = {
        {"no forkorbo.ini", std::nullopt, "forkorbo.ini cannot be read"},
        {"nothing chosen", "\r\n", "No combination is chosen"},
        {"missing combination", "duel.combo\r\n", "games\\duel.combo cannot be read"},
        {"folder for a combination", "folder.combo\r\n", "folder.combo cannot be read"},
        {"six lines", "short.combo\r\n", "short.combo has 6 lines; it needs 7"},
        {"empty combination", "empty.combo\r\n", "empty.combo has 0 lines"},
        {"parent folder", "..\\outside.combo\r\n", "is not the name of a file in the game folder"},
        {"root of the drive", "\\outside.combo\r\n", "is not the name of a file in the game folder"},
        {"host path", "/tmp/outside.combo\r\n", "is not the name of a file in the game folder"},
        {"drive path", "C:..\\..\\outside.combo\r\n", "is not the name of a file in the game folder"},
        {"device name", "nul.combo\r\n", "is not the name of a file in the game folder"},
    };
    for (const RefusedCase& refused : cases) {
        SCOPED_TRACE(refused.what);
        // The file is removed on every pass, so an earlier case cannot leak into this one and the
        // first case really has no forkorbo.ini.
        fs::remove(game_ / "forkorbo.ini");
        if (refused.selection) write_game_file("forkorbo.ini", *refused.selection);

        // Each case is checked twice: the separate program for a non-zero exit, and the direct
        // call for the exact message and code 1.
        EXPECT_NE(run_rp(), 0);
        std::ostringstream messages;
        EXPECT_EQ(launcher::run_launcher(messages), 1);
        EXPECT_NE(messages.str().find(refused.expected_message), std::string::npos) << messages.str();
        EXPECT_NE(messages.str().find("The game is not started."), std::string::npos) << messages.str();

        EXPECT_FALSE(game_started());
        // A refused combination must leave every name file untouched.
        for (const launcher::NameFile& name_file : launcher::kNameFiles) {
            EXPECT_EQ(game_file(std::string(name_file.name)), "stale " + std::string(name_file.name));
        }
    }
}

// A name file that cannot be written stops the launch before the game starts.
TEST_F(LauncherTest, UnwritableNameFileStartsNoGame) {
    write_game_file("duel.combo", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    write_game_file("forkorbo.ini", "duel.combo\r\n");
    // With expl replaced by a folder, hatefile, spacfile, lovefile and fire are written first, in
    // kNameFiles order, and the write of expl fails.
    fs::remove(game_ / "expl");
    fs::create_directories(game_ / "expl");

    std::ostringstream messages;
    EXPECT_EQ(launcher::run_launcher(messages), 1);
    EXPECT_NE(messages.str().find("The name file C:\\tallowmere\\games\\expl cannot be written (Is a directory)."),
              std::string::npos)
        << messages.str();
    EXPECT_FALSE(game_started());

    // A game folder without write bits is read-only, for the superuser too.
    fs::remove(game_ / "expl");
    // With expl gone and the folder's write bits removed, the first name file in kNameFiles order,
    // hatefile, is the one reported.
    fs::permissions(game_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    messages.str("");
    EXPECT_EQ(launcher::run_launcher(messages), 1);
    // Owner write is restored before any expectation, so the temporary drive can still be cleared
    // even when a check fails.
    fs::permissions(game_, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NE(messages.str().find("The name file C:\\tallowmere\\games\\hatefile cannot be written (Permission denied)."),
              std::string::npos)
        << messages.str();
    EXPECT_FALSE(game_started());
}

TEST_F(LauncherTest, MissingGameProgramIsReported) {
    write_game_file("duel.combo", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n");
    write_game_file("forkorbo.ini", "duel.combo\r\n");
    // Removing the link leaves the combination valid but the game missing.
    fs::remove(game_ / "KORBO");

    std::ostringstream messages;
    EXPECT_EQ(launcher::run_launcher(messages), 1);
    // The whole message is compared, so a failed start must not add the "not started" text that
    // refusals use.
    EXPECT_EQ(messages.str(), "rp: The game C:\\tallowmere\\games\\KORBO cannot be started.\n");
    EXPECT_NE(run_rp(), 0);
}

}  // namespace
