// Free names for the files the front-end makes in the game folder.
#include <filesystem>
#include <set>

#include "frontend/free_names.h"
#include "test_support/temp_drive_test.h"

namespace {

using namespace frontend;

// One free_stem case: the stem asked for, the names already taken with their extensions, the
// longest stem allowed, and the stem expected back.
struct FreeStemCase {
    const char* what;
    std::string stem;
    std::set<std::string> taken;
    std::size_t longest_stem;
    std::string expected;
};

// The stem must be free with both .bmp and .jpg, so a taken name with either extension moves it
// on: "cat.jpg" alone gives "cat(1)". A stem longer than the limit is cut first, and a number is
// fitted inside the limit: 60 'a' with 55 'a' plus .bmp taken gives 52 'a' plus "(1)", 55 in all.
// Thirty two-byte letters make 60 bytes, and the cut stops at 54 rather than split a letter at 55.
TEST(FreeStem, FirstNumberedStemFreeWithEveryExtension) {
    const std::string long_stem(60, 'a');
    std::string accents;
    for (int i = 0; i < 30; ++i) accents += "é";  // two bytes each
    const FreeStemCase cases[] = {
        {"free", "cat", {"dog.bmp"}, 55, "cat"},
        {"converted name taken", "cat", {"cat.bmp"}, 55, "cat(1)"},
        {"copy's name taken", "cat", {"cat.jpg"}, 55, "cat(1)"},
        {"numbers counted on", "cat", {"cat.bmp", "cat(1).jpg", "cat(2).bmp"}, 55, "cat(3)"},
        {"a name the package ships", "spaceship", {"spaceship.bmp", "firing.bmp"}, 55, "spaceship(1)"},
        {"long stem cut", long_stem, {}, 55, std::string(55, 'a')},
        {"cut stem numbered within the limit", long_stem, {std::string(55, 'a') + ".bmp"}, 55,
         std::string(52, 'a') + "(1)"},
        {"cut between letters", accents, {}, 55, accents.substr(0, 54)},
    };
    for (const FreeStemCase& test : cases) {
        SCOPED_TRACE(test.what);
        const NameTaken taken = [&](std::string_view name) { return test.taken.count(std::string(name)) != 0; };
        EXPECT_EQ(free_stem(test.stem, {".bmp", ".jpg"}, test.longest_stem, taken), test.expected);
    }
}

class NamesTakenInGameFolderTest : public TempDriveTest {};

// Taken names are the files in the game folder and the pictures that saved combinations name
// there, compared without regard to case. Paths in another folder or a subfolder (me.bmp,
// deep.bmp) and another extension of a taken stem (skarn.jpg) stay free.
TEST_F(NamesTakenInGameFolderTest, FilesThereAndFilesCombinationsName) {
    write_file("tallowmere/games/skarn.bmp");
    write_file("tallowmere/games/mine.combo",
               "C:\\tallowmere\\games\\Gone.bmp\r\nc:\\TALLOWMERE\\games\\ufo.bmp\r\nC:\\elsewhere\\me.bmp\r\n"
               "C:\\tallowmere\\games\\sub\\deep.bmp\r\n");
    // Even a damaged combination, of two lines, keeps its pictures.
    write_file("tallowmere/games/short.combo", "C:\\tallowmere\\games\\half.bmp\nx");
    const NameTaken taken = names_taken_in_game_folder();
    for (const char* name : {"skarn.bmp", "SKARN.BMP", "gone.bmp", "UFO.bmp", "half.bmp", "mine.combo"}) {
        EXPECT_TRUE(taken(name)) << name;
    }
    for (const char* name : {"me.bmp", "deep.bmp", "cat.bmp", "skarn.jpg"}) EXPECT_FALSE(taken(name)) << name;

    // The caller's own earlier files are free again, unless a combination names them.
    write_file("tallowmere/games/cat.bmp");
    // The names passed in are the caller's own files: CAT.bmp frees cat.bmp whatever the case, but
    // ufo.bmp stays taken because mine.combo names it.
    const NameTaken reusing = names_taken_in_game_folder({"CAT.bmp", "ufo.bmp"});
    EXPECT_FALSE(reusing("cat.bmp"));
    EXPECT_TRUE(reusing("ufo.bmp"));
    EXPECT_TRUE(reusing("skarn.bmp"));
}

}  // namespace
