// The front-end's decisions, without a window: combination and selection files, names,
// the save checks, the converted picture's name and the programs' argument lists.
#include <filesystem>
#include <set>

#include "combination/combination.h"
#include "frontend/picture_choice.h"
#include "frontend/program_calls.h"
#include "frontend/save_checks.h"
#include "frontend/sound_choice.h"
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

using namespace frontend;

// A combination is seven values in a fixed order. combination_text writes each on its own line
// ended by CRLF, an empty value giving just the line end, and parse_combination reads that text
// back to the same seven values, spaces and non-ASCII letters included.
TEST(CombinationFile, SevenLinesEachEndedByCrLf) {
    const Combination combination = {"C:\\tallowmere\\games\\cat.bmp", "", "C:\\tallowmere\\games\\my.bmp",
                                     "\\home\\me\\fire.wav", "x.wav", "C:\\a b\\bg.wav", "Zoë"};
    const std::string text = combination_text(combination);
    EXPECT_EQ(text,
              "C:\\tallowmere\\games\\cat.bmp\r\n\r\nC:\\tallowmere\\games\\my.bmp\r\n\\home\\me\\fire.wav\r\n"
              "x.wav\r\nC:\\a b\\bg.wav\r\nZoë\r\n");
    EXPECT_EQ(parse_combination(text), combination);

    // The optional out-parameter reports how many lines were found: six full lines are not a
    // combination and give nothing with a count of 6, and empty text gives nothing with 0.
    int lines = -1;
    EXPECT_EQ(parse_combination("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", &lines), std::nullopt);
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(parse_combination("", &lines), std::nullopt);
    EXPECT_EQ(lines, 0);
    // An empty seventh value still needs its line end to count as a line.
    EXPECT_EQ(parse_combination("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n\r\n", &lines)->at(kHighScoreNameLine), "");
}

// The selection file holds one combination file name. selected_combo_file takes its first line,
// ended by LF, by CRLF or by the end of the text, so "duel.combo\nother\r\n" gives "duel.combo"
// and a lone line end gives an empty name.
TEST(SelectionFile, OneNameAndCrLf) {
    EXPECT_EQ(selection_text("duel.combo"), "duel.combo\r\n");
    EXPECT_EQ(selection_text(""), "\r\n");
    EXPECT_EQ(selected_combo_file("duel.combo\r\n"), "duel.combo");
    EXPECT_EQ(selected_combo_file("duel.combo\nother\r\n"), "duel.combo");
    EXPECT_EQ(selected_combo_file("duel.combo"), "duel.combo");
    EXPECT_EQ(selected_combo_file("\r\n"), "");
}

// A plain name may hold spaces, non-ASCII letters, inner dots and characters such as $, backquote
// and &. A name is refused as a device only when its stem is exactly one, so connect, com10 and
// lpt pass.
TEST(PlainFileName, OnlyNamesThatStayInTheGameFolder) {
    for (const std::string name : {"duel", "my combo", "Zoë", "a..b", "it's $(touch x); `id` & ok", "x.combo",
                                   ".hidden", "connect", "com10", "lpt"}) {
        EXPECT_TRUE(is_plain_file_name(name)) << name;
    }
    // Refused: empty names, . and .., separators, a drive colon, the characters * ? " < > |,
    // control characters, a trailing dot or space, and con, nul, com1, lpt9, aux and prn in any
    // case, also before an extension or a space.
    for (const std::string name : {"", ".", "..", "..\\x", "\\x", "a/b", "a\\b", "c:x", "a*b", "a?b", "a\"b", "a<b",
                                   "a>b", "a|b", "tab\tname", "line\nbreak", "dot.", "blank ", "con", "CON", "Nul.txt",
                                   "Com1", "lpt9.combo", "aux .combo", "prn"}) {
        EXPECT_FALSE(is_plain_file_name(name)) << name;
    }
    // The game folder is 20 characters; a path may have 259.
    EXPECT_TRUE(is_plain_file_name(std::string(239, 'a')));
    EXPECT_FALSE(is_plain_file_name(std::string(240, 'a')));
}

// save_refusal gives the first message that applies, or nothing when the combo can be saved. The
// empty-entry checks come first, in the editor's order.
TEST(SaveChecks, FirstMissingEntryInTheEditorsOrder) {
    const std::string expected[] = {
        "Please enter enemy file name before saving combo",
        "Please enter spaceship file name before saving combo",
        "Please enter fighter file name before saving combo",
        "Please enter fire .wav file name before saving combo",
        "Please enter explosion .wav file name before saving combo",
        "Please enter background .wav file name before saving combo",
        "Please enter high score before saving combo",
        "Please enter combo name before saving combo",
    };
    // Pointers to the eight entries, in the same order as the expected messages, so clearing
    // entries_in_order[i] must give expected[i].
    std::string EditorEntries::* const entries_in_order[] = {
        &EditorEntries::enemy_label,     &EditorEntries::spaceship_label,  &EditorEntries::fighter_label,
        &EditorEntries::fire_label,      &EditorEntries::explosion_label,  &EditorEntries::background_label,
        &EditorEntries::high_score_name, &EditorEntries::combo_name};
    const Combination combination{"e.bmp", "s.bmp", "f.bmp", "fire.wav", "expl.wav", "bg.wav", "Ann"};
    // One entry missing, or that one and every later one: the message of the first.
    for (std::size_t missing = 0; missing < std::size(entries_in_order); ++missing) {
        EditorEntries only_this{"e", "s", "f", "fire", "expl", "bg", "Ann", "duel"};
        only_this.*entries_in_order[missing] = "";
        EXPECT_EQ(save_refusal(only_this, combination), expected[missing]) << missing;
        // Clearing every later entry as well must not change the message, so only the first empty
        // entry is reported.
        EditorEntries from_this = only_this;
        for (std::size_t later = missing; later < std::size(entries_in_order); ++later) {
            from_this.*entries_in_order[later] = "";
        }
        EXPECT_EQ(save_refusal(from_this, combination), expected[missing]) << missing;
    }
    EditorEntries complete{"e", "s", "f", "fire", "expl", "bg", "Ann", "duel"};
    EXPECT_EQ(save_refusal(complete, combination), std::nullopt);
    // With every entry filled, a combo name that leaves the folder, names a device, holds a
    // separator or colon, or ends in a dot gets kUnusableComboNameMessage.
    for (const char* unusable : {"..", "..\\..\\evil", "a/b", "con", "nul", "x:y", "duel."}) {
        complete.combo_name = unusable;
        EXPECT_EQ(save_refusal(complete, combination), std::string(kUnusableComboNameMessage)) << unusable;
    }
    // The longest name is named in the message of a longer one.
    const std::pair<std::string, std::optional<std::string>> lengths[] = {
        {std::string(233, 'd'), std::nullopt},
        {std::string(234, 'd'),
         "Please enter a combo name of at most 233 characters before saving combo (this one has 234; letters "
         "other than A to Z, digits and punctuation count as two or more)"},
        {std::string(300, 'd'),
         "Please enter a combo name of at most 233 characters before saving combo (this one has 300; letters "
         "other than A to Z, digits and punctuation count as two or more)"},
    };
    // The limit of 233 is 239, the longest plain name, less the 6 characters of ".combo". The
    // message states the limit and the refused name's own length, 234 or 300 here.
    for (const auto& [name, refusal] : lengths) {
        complete.combo_name = name;
        EXPECT_EQ(save_refusal(complete, combination), refusal) << name.size();
    }
    // The combination that comes with the game stays as it is.
    for (const char* package_combo : {"dozadaruz_odavizov", "DOZADARUZ_odavizov"}) {
        // The package's own combination name is refused in either case, so a save cannot replace
        // that file.
        complete.combo_name = package_combo;
        EXPECT_EQ(save_refusal(complete, combination), std::string(kPackageComboMessage)) << package_combo;
    }

    complete.combo_name = "duel";
    // A value holding a line break would split into two lines of the seven-line file and shift
    // every later value, so such a combination is refused with kLineBreakMessage.
    Combination broken = combination;
    broken[kFireSoundLine] = "\\home\\me\\two\nlines.wav";
    EXPECT_EQ(save_refusal(complete, broken), std::string(kLineBreakMessage));
    // The saved file's name is the combo name with ".combo" appended.
    EXPECT_EQ(combo_file_name("duel"), "duel.combo");
}

// file_name_of keeps everything after the last backslash, dots included, and a path that ends in a
// backslash gives an empty name.
TEST(PictureChoice, FileNameAfterTheLastBackslash) {
    EXPECT_EQ(file_name_of("\\home\\me\\cat.jpg"), "cat.jpg");
    EXPECT_EQ(file_name_of("C:\\My Pictures\\my.holiday.png"), "my.holiday.png");
    EXPECT_EQ(file_name_of("cat.jpg"), "cat.jpg");
    EXPECT_EQ(file_name_of("C:\\folder\\"), "");
    // Deeper than twelve folders.
    std::string deep = "C:";
    // Fifteen folder levels: the name is still found however deep the path goes.
    for (int level = 0; level < 15; ++level) deep += "\\level" + std::to_string(level);
    EXPECT_EQ(file_name_of(deep + "\\deep.gif"), "deep.gif");
}

TEST(PictureChoice, RecordedPictureIsTheOneTheConverterWrites) {
    struct Case {
        const char* name;
        PictureRole role;
        const char* hand_over;  // in the hand-over folder
        const char* game_copy;  // in the game folder
        const char* converted;  // in the game folder
    };
    const std::string long_name(70, 'x');
    // Each of " * ? < > | becomes an underscore in both copies and in the converted name, and the
    // stem keeps its case ("CAT.JPG" gives "CAT.bmp"). The stem is the name up to its last dot,
    // but ".png", whose only dot comes first, is kept whole as ".png.bmp".
    const Case cases[] = {
        {"cat.jpg", PictureRole::enemy, "cat.jpg", "cat.jpg", "cat.bmp"},
        {"cat.jpg", PictureRole::spaceship, "cat.jpg", "", "cat.bmp"},
        {"my.holiday.png", PictureRole::fighter, "my.holiday.png", "", "my.holiday.bmp"},
        {"CAT.JPG", PictureRole::fighter, "CAT.JPG", "", "CAT.bmp"},
        {"say \"cheese\" *now*.png", PictureRole::fighter, "say _cheese_ _now_.png", "", "say _cheese_ _now_.bmp"},
        {"ask?<me>|.g?f", PictureRole::enemy, "ask__me__.g_f", "ask__me__.g_f", "ask__me__.bmp"},
        {".png", PictureRole::fighter, ".png", "", ".png.bmp"},
        // A name without an extension is converted and recorded as well.
        {"picture", PictureRole::enemy, "picture", "picture", "picture.bmp"},
        // Taken by the package, by another picture, by a saved combination: the next number.
        {"skarn.gif", PictureRole::spaceship, "skarn(1).gif", "", "skarn(1).bmp"},
        {"ufo.png", PictureRole::spaceship, "ufo(2).png", "", "ufo(2).bmp"},
        {"named.png", PictureRole::spaceship, "named(1).png", "", "named(1).bmp"},
        // The enemy's copy in the game folder must not replace a file either.
        {"notes.txt", PictureRole::enemy, "notes(1).txt", "notes(1).txt", "notes(1).bmp"},
        {"notes.txt", PictureRole::fighter, "notes.txt", "", "notes.bmp"},
    };
    // With skarn.bmp taken, skarn.gif becomes skarn(1). With ufo.bmp and ufo(1).bmp both taken,
    // ufo.png becomes ufo(2), and the hand-over copy carries the same number. notes.txt is taken,
    // so only the enemy, whose copy would land in the game folder as notes.txt, gets a number.
    const std::set<std::string> taken = {"skarn.bmp", "ufo.bmp", "ufo(1).bmp", "named.bmp", "notes.txt"};
    const NameTaken is_taken = [&](std::string_view name) { return taken.count(std::string(name)) != 0; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PictureFiles files = picture_files(test.role, test.name, is_taken);
        EXPECT_EQ(files.hand_over, std::string("C:\\tallowmere\\games\\tobeconverted\\") + test.hand_over);
        // An empty game_copy in a case means that no copy is made, so the expected path is empty.
        EXPECT_EQ(files.game_copy, *test.game_copy ? "C:\\tallowmere\\games\\" + std::string(test.game_copy) : "");
        EXPECT_EQ(files.converted, "C:\\tallowmere\\games\\" + std::string(test.converted));
    }
    // The converted picture's path fits the 79 characters the game reads.
    const PictureFiles long_files = picture_files(PictureRole::enemy, long_name + ".jpeg", is_taken);
    // Seventy x's with .jpeg: the stem is cut to 55, and 20 for the folder plus 55 plus 4 for .bmp
    // gives 79. The hand-over copy keeps the cut stem with its own .jpeg.
    EXPECT_EQ(long_files.converted, "C:\\tallowmere\\games\\" + std::string(55, 'x') + ".bmp");
    EXPECT_EQ(long_files.converted.size(), kLongestGamePath);
    EXPECT_EQ(long_files.hand_over, "C:\\tallowmere\\games\\tobeconverted\\" + std::string(55, 'x') + ".jpeg");
}

// A chosen sound's game sound: its stem as a picture's, free among the game folder's
// names, with ".wav".
TEST(SoundChoice, GameSoundTakesAFreeNameThatFitsTheGamesPath) {
    struct Case {
        const char* name;
        const char* converted;
    };
    // Sounds follow the picture rules, with .wav in place of .bmp: fire.wav taken gives
    // fire(1).wav, and with music.wav and music(1).wav taken, music.ogg gives music(2).wav.
    const Case cases[] = {
        {"laser.ogg", "laser.wav"},
        {"my.theme.mp3", "my.theme.wav"},
        {"say \"boom\" *now*.flac", "say _boom_ _now_.wav"},
        {"noise", "noise.wav"},
        // Taken by the package, or by a saved combination's sound: the next number.
        {"fire.wav", "fire(1).wav"},
        {"music.ogg", "music(2).wav"},
    };
    const std::set<std::string> taken = {"fire.wav", "music.wav", "music(1).wav"};
    const NameTaken is_taken = [&](std::string_view name) { return taken.count(std::string(name)) != 0; };
    for (const Case& test : cases) {
        EXPECT_EQ(converted_sound_path(test.name, is_taken), "C:\\tallowmere\\games\\" + std::string(test.converted))
            << test.name;
    }
    // A 100-letter stem is cut to 55, so the game sound's path is 20 + 55 + 4 = 79 characters.
    const std::string converted = converted_sound_path(std::string(100, 'y') + ".opus", is_taken);
    EXPECT_EQ(converted, "C:\\tallowmere\\games\\" + std::string(55, 'y') + ".wav");
    EXPECT_EQ(converted.size(), kLongestGamePath);
}

class HandOver : public TempDriveTest {};

// hand_over_picture copies the chosen file to the hand-over path and, for the enemy, to the game
// copy as well. Called again with newer contents, it overwrites both copies.
TEST_F(HandOver, CopiesIntoTheHandOverFolderAndTheEnemyIntoTheGameFolder) {
    write_file("pics/cat.jpg", "cat bytes");
    write_file("pics/ship.png", "ship bytes");
    // Only the game folder is made here, so the first hand-over has to make tobeconverted itself.
    std::filesystem::create_directories(drive_ / "tallowmere/games");
    const NameTaken nothing_taken = [](std::string_view) { return false; };
    const PictureFiles cat = picture_files(PictureRole::enemy, "cat.jpg", nothing_taken);
    std::string problem;

    // The hand-over folder is made when missing.
    EXPECT_TRUE(hand_over_picture("C:\\pics\\cat.jpg", cat, &problem));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/cat.jpg"), "cat bytes");
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "cat bytes");

    const PictureFiles ship = picture_files(PictureRole::spaceship, "ship.png", nothing_taken);
    EXPECT_TRUE(hand_over_picture("C:\\pics\\ship.png", ship, &problem));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/ship.png"), "ship bytes");
    // The spaceship has no game copy, so nothing lands in the game folder under its own name.
    EXPECT_FALSE(std::filesystem::exists(drive_ / "tallowmere/games/ship.png"));

    // A newer file of the same name replaces the older one.
    write_file("pics/cat.jpg", "new cat");
    EXPECT_TRUE(hand_over_picture("C:\\pics\\cat.jpg", cat, &problem));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/cat.jpg"), "new cat");
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "new cat");

    // An enemy chosen from the game folder itself is already where its copy goes.
    EXPECT_TRUE(hand_over_picture("c:\\TALLOWMERE\\games\\cat.jpg", cat, &problem));
    // Here the source is the game copy itself, written in another case, and its contents stay as
    // they were.
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "new cat");

    // The copies of a picture that is not used go again; the chosen file stays.
    remove_copies(cat);
    // remove_copies deletes both copies but leaves the chosen file in place.
    EXPECT_FALSE(std::filesystem::exists(drive_ / "tallowmere/games/tobeconverted/cat.jpg"));
    EXPECT_FALSE(std::filesystem::exists(drive_ / "tallowmere/games/cat.jpg"));
    EXPECT_EQ(read_file(drive_ / "pics/cat.jpg"), "new cat");

    const PictureFiles missing = picture_files(PictureRole::fighter, "missing.jpg", nothing_taken);
    EXPECT_FALSE(hand_over_picture("C:\\pics\\missing.jpg", missing, &problem));
    // On failure the call returns false, and the problem text holds the chosen path and the
    // system's reason.
    EXPECT_EQ(problem, "C:\\pics\\missing.jpg cannot be read (No such file or directory)");
}

TEST_F(HandOver, ProgramCallsAreArgumentLists) {
    const std::string games = (drive_ / "tallowmere/games").string();
    std::filesystem::create_directories(games);
    // The picture converter runs in the game folder. It gets its source after s= and the game
    // folder after d=, both in Windows form, then a fixed list of options, each as a separate
    // argument.
    const ProgramCall converter = converter_call("C:\\tallowmere\\games\\tobeconverted\\cat(1).jpg");
    EXPECT_EQ(converter.program, games + "/picmill");
    EXPECT_EQ(converter.working_folder, games);
    EXPECT_EQ(converter.arguments,
              (std::vector<std::string>{"s=C:\\tallowmere\\games\\tobeconverted\\cat(1).jpg",
                                        "d=C:\\tallowmere\\games\\", "-ov", "-cd16565", "-w128", "-h128", "-nodlg",
                                        "-bc0", "-sm1"}));

    const ProgramCall launcher = launcher_call();
    EXPECT_EQ(launcher.program, games + "/rp");
    EXPECT_TRUE(launcher.arguments.empty());
    EXPECT_EQ(launcher.working_folder, games);


    // The sound converter gets host paths for both source and destination. Quotes, $( ), ; and
    // spaces pass through inside one argument each, since no shell reads them.
    const ProgramCall sounds = sound_converter_call("C:\\My Sounds\\it's \"a\" $(b); c.ogg", "C:\\tallowmere\\games\\c.wav");
    EXPECT_EQ(sounds.program, games + "/soundmill");
    EXPECT_EQ(sounds.working_folder, games);
    EXPECT_EQ(sounds.arguments, (std::vector<std::string>{(drive_ / "My Sounds/it's \"a\" $(b); c.ogg").string(),
                                                          games + "/c.wav"}));

    const ProgramCall editor = sound_editor_call("audacity", "C:\\My Sounds\\it's \"a\" $(b); c.wav");
    EXPECT_EQ(editor.program, "audacity");
    EXPECT_EQ(editor.arguments, std::vector<std::string>{(drive_ / "My Sounds/it's \"a\" $(b); c.wav").string()});
    // With no sound chosen, the editor is started with no argument.
    EXPECT_TRUE(sound_editor_call("audacity", "").arguments.empty());
}

// The converter's reason names the chosen file, not the hand-over copy it read.
TEST_F(HandOver, FailureMessagesGiveTheProgramsOwnReason) {
    // The host path of the hand-over copy, which the converter prints in its own error text.
    const std::string copy = (drive_ / "tallowmere/games/tobeconverted/cat(1).jpg").string();
    // In the converter's error text, that host path is replaced by the chosen file's path. The
    // text sits between an opening and a closing sentence, with a blank line between the parts.
    EXPECT_EQ(conversion_failure_message("/home/me/cat.jpg", "C:\\tallowmere\\games\\tobeconverted\\cat(1).jpg", 0,
                                         "picmill: " + copy + ": damaged picture data\n"),
              "The picture /home/me/cat.jpg cannot be used: the converter could not convert it.\n\n"
              "picmill: /home/me/cat.jpg: damaged picture data\n\n"
              "The choice is not recorded; please choose another picture.");
    // With no error text, the message says the converter wrote no picture and gives its exit code.
    EXPECT_NE(conversion_failure_message("/p/x.png", "C:\\x", 254, "").find("\n\npicmill wrote no picture (exit code 254).\n\n"),
              std::string::npos);
    EXPECT_EQ(sound_conversion_failure_message("/home/me/a.mp3", 1, "soundmill: /home/me/a.mp3: it holds no sound\n"),
              "The sound /home/me/a.mp3 cannot be used: the converter could not convert it.\n\n"
              "soundmill: /home/me/a.mp3: it holds no sound\n\n"
              "The choice is not recorded; please choose another sound.");
    EXPECT_NE(sound_conversion_failure_message("/a.ogg", 139, "").find("\n\nsoundmill wrote no sound (exit code 139).\n\n"),
              std::string::npos);
    // The launcher message gives the exit code, then the error text without its final line end.
    // With no error text, only the first sentence remains.
    EXPECT_EQ(launcher_failure_message(1, "rp: No combination is chosen.\n"),
              "The game did not run to its end (exit code 1).\n\nrp: No combination is chosen.");
    EXPECT_EQ(launcher_failure_message(139, ""), "The game did not run to its end (exit code 139).");
}

}  // namespace
