// The front-end's decisions, without a window: combination and selection files, names,
// the save checks, the converted picture's name and the programs' argument lists.
#include <filesystem>

#include "combination/combination.h"
#include "frontend/picture_choice.h"
#include "frontend/program_calls.h"
#include "frontend/save_checks.h"
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

using namespace frontend;

TEST(CombinationFile, SevenLinesEachEndedByCrLf) {
    const Combination combination = {"C:\\tallowmere\\games\\cat.bmp", "", "C:\\tallowmere\\games\\my.bmp",
                                     "\\home\\me\\fire.wav", "x.wav", "C:\\a b\\bg.wav", "Zoë"};
    const std::string text = combination_text(combination);
    EXPECT_EQ(text,
              "C:\\tallowmere\\games\\cat.bmp\r\n\r\nC:\\tallowmere\\games\\my.bmp\r\n\\home\\me\\fire.wav\r\n"
              "x.wav\r\nC:\\a b\\bg.wav\r\nZoë\r\n");
    EXPECT_EQ(parse_combination(text), combination);

    int lines = -1;
    EXPECT_EQ(parse_combination("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n", &lines), std::nullopt);
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(parse_combination("", &lines), std::nullopt);
    EXPECT_EQ(lines, 0);
    // An empty seventh value still needs its line end to count as a line.
    EXPECT_EQ(parse_combination("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n\r\n", &lines)->at(kHighScoreNameLine), "");
}

TEST(SelectionFile, OneNameAndCrLf) {
    EXPECT_EQ(selection_text("duel.combo"), "duel.combo\r\n");
    EXPECT_EQ(selection_text(""), "\r\n");
    EXPECT_EQ(selected_combo_file("duel.combo\r\n"), "duel.combo");
    EXPECT_EQ(selected_combo_file("duel.combo\nother\r\n"), "duel.combo");
    EXPECT_EQ(selected_combo_file("duel.combo"), "duel.combo");
    EXPECT_EQ(selected_combo_file("\r\n"), "");
}

TEST(PlainFileName, OnlyNamesThatStayInTheGameFolder) {
    for (const std::string name : {"duel", "my combo", "Zoë", "a..b", "it's $(touch x); `id` & ok", "x.combo",
                                   ".hidden", "connect", "com10", "lpt"}) {
        EXPECT_TRUE(is_plain_file_name(name)) << name;
    }
    for (const std::string name : {"", ".", "..", "..\\x", "\\x", "a/b", "a\\b", "c:x", "a*b", "a?b", "a\"b", "a<b",
                                   "a>b", "a|b", "tab\tname", "line\nbreak", "dot.", "blank ", "con", "CON", "Nul.txt",
                                   "Com1", "lpt9.combo", "aux .combo", "prn"}) {
        EXPECT_FALSE(is_plain_file_name(name)) << name;
    }
    // The game folder is 20 characters; a path may have 259.
    EXPECT_TRUE(is_plain_file_name(std::string(239, 'a')));
    EXPECT_FALSE(is_plain_file_name(std::string(240, 'a')));
}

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
        EditorEntries from_this = only_this;
        for (std::size_t later = missing; later < std::size(entries_in_order); ++later) {
            from_this.*entries_in_order[later] = "";
        }
        EXPECT_EQ(save_refusal(from_this, combination), expected[missing]) << missing;
    }
    EditorEntries complete{"e", "s", "f", "fire", "expl", "bg", "Ann", "duel"};
    EXPECT_EQ(save_refusal(complete, combination), std::nullopt);
    for (const char* unusable : {"..", "..\\..\\evil", "a/b", "con", "nul", "x:y", "duel."}) {
        complete.combo_name = unusable;
        EXPECT_EQ(save_refusal(complete, combination), std::string(kUnusableComboNameMessage)) << unusable;
    }
    complete.combo_name = std::string(233, 'd');
    EXPECT_EQ(save_refusal(complete, combination), std::nullopt);
    complete.combo_name += 'd';
    EXPECT_EQ(save_refusal(complete, combination), std::string(kUnusableComboNameMessage));

    complete.combo_name = "duel";
    Combination broken = combination;
    broken[kFireSoundLine] = "\\home\\me\\two\nlines.wav";
    EXPECT_EQ(save_refusal(complete, broken), std::string(kLineBreakMessage));
    EXPECT_EQ(combo_file_name("duel"), "duel.combo");
}

TEST(PictureChoice, FileNameAfterTheLastBackslash) {
    EXPECT_EQ(file_name_of("\\home\\me\\cat.jpg"), "cat.jpg");
    EXPECT_EQ(file_name_of("C:\\My Pictures\\my.holiday.png"), "my.holiday.png");
    EXPECT_EQ(file_name_of("cat.jpg"), "cat.jpg");
    EXPECT_EQ(file_name_of("C:\\folder\\"), "");
    // Deeper than twelve folders.
    std::string deep = "C:";
    for (int level = 0; level < 15; ++level) deep += "\\level" + std::to_string(level);
    EXPECT_EQ(file_name_of(deep + "\\deep.gif"), "deep.gif");
}

TEST(PictureChoice, RecordedPictureIsTheOneTheConverterWrites) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"cat.jpg", "C:\\tallowmere\\games\\cat.bmp"},
        {"my.holiday.png", "C:\\tallowmere\\games\\my.holiday.bmp"},
        {"CAT.JPG", "C:\\tallowmere\\games\\CAT.bmp"},
        {"a.b.c.tif", "C:\\tallowmere\\games\\a.b.c.bmp"},
        {"say \"cheese\" *now*.png", "C:\\tallowmere\\games\\say _cheese_ _now_.bmp"},
        {"ask?<me>|.gif", "C:\\tallowmere\\games\\ask__me__.bmp"},
        {".png", "C:\\tallowmere\\games\\.png.bmp"},
        {"picture", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(converted_picture_path(name), expected) << name;
}

class HandOver : public TempDriveTest {};

TEST_F(HandOver, CopiesIntoTheHandOverFolderAndTheEnemyIntoTheGameFolder) {
    write_file("pics/cat.jpg", "cat bytes");
    write_file("pics/ship.png", "ship bytes");
    std::filesystem::create_directories(drive_ / "tallowmere/games");

    // The hand-over folder is made when missing.
    EXPECT_TRUE(hand_over_picture(PictureRole::enemy, "C:\\pics\\cat.jpg", "cat.jpg"));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/cat.jpg"), "cat bytes");
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "cat bytes");

    EXPECT_TRUE(hand_over_picture(PictureRole::spaceship, "C:\\pics\\ship.png", "ship.png"));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/ship.png"), "ship bytes");
    EXPECT_FALSE(std::filesystem::exists(drive_ / "tallowmere/games/ship.png"));

    // A newer file of the same name replaces the older one.
    write_file("pics/cat.jpg", "new cat");
    EXPECT_TRUE(hand_over_picture(PictureRole::enemy, "C:\\pics\\cat.jpg", "cat.jpg"));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/tobeconverted/cat.jpg"), "new cat");
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "new cat");

    // An enemy chosen from the game folder itself is already where its copy goes.
    EXPECT_TRUE(hand_over_picture(PictureRole::enemy, "c:\\TALLOWMERE\\games\\cat.jpg", "cat.jpg"));
    EXPECT_EQ(read_file(drive_ / "tallowmere/games/cat.jpg"), "new cat");

    EXPECT_FALSE(hand_over_picture(PictureRole::fighter, "C:\\pics\\missing.jpg", "missing.jpg"));
}

TEST_F(HandOver, ProgramCallsAreArgumentLists) {
    const std::string games = (drive_ / "tallowmere/games").string();
    std::filesystem::create_directories(games);
    const ProgramCall converter = converter_call();
    EXPECT_EQ(converter.program, games + "/picmill");
    EXPECT_EQ(converter.working_folder, games);
    EXPECT_EQ(converter.arguments,
              (std::vector<std::string>{"s=C:\\tallowmere\\games\\tobeconverted\\*.*", "d=C:\\tallowmere\\games\\",
                                        "-ov", "-cd16565", "-w128", "-h128", "-nodlg", "-bc0", "-sm1"}));

    const ProgramCall launcher = launcher_call();
    EXPECT_EQ(launcher.program, games + "/rp");
    EXPECT_TRUE(launcher.arguments.empty());
    EXPECT_EQ(launcher.working_folder, games);

    EXPECT_EQ(instructions_call("xdg-open").arguments, std::vector<std::string>{games + "/instructions.txt"});

    const ProgramCall editor = sound_editor_call("audacity", "C:\\My Sounds\\it's \"a\" $(b); c.wav");
    EXPECT_EQ(editor.program, "audacity");
    EXPECT_EQ(editor.arguments, std::vector<std::string>{(drive_ / "My Sounds/it's \"a\" $(b); c.wav").string()});
    EXPECT_TRUE(sound_editor_call("audacity", "").arguments.empty());
}

}  // namespace
