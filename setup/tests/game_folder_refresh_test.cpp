// The installed package's first start for a user: the game folder made from the package's
// folder, refreshed from a changed package, the player's files kept, failures told.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/host.h"
#include "setup/game_folder_refresh.h"
#include "setup/install_plan.h"
#include "setup/tests/setup_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace setup;

class GameFolderRefresh : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        fill_package();
        game_ = drive_ / "tallowmere/games";
    }

    RefreshResult refresh() const { return refresh_game_folder(package_folder(), host_file_list()); }

    // A package file with new contents and a new time, as a newer package brings it.
    void renew_package_file(const std::string& name, const std::string& text) const {
        write_file("package/" + name, text);
        fs::last_write_time(package_ / name, fs::last_write_time(package_ / name) + std::chrono::hours(1));
    }

    fs::path game_;
};

TEST_F(GameFolderRefresh, FirstStartMakesTheGameFolder) {
    const RefreshResult result = refresh();
    EXPECT_TRUE(result.copied);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(result.problem, "");
    for (const std::string& name : host_file_list()) EXPECT_EQ(read_file(game_ / name), "package " + name) << name;
    EXPECT_TRUE(fs::is_directory(game_ / "tobeconverted"));
    EXPECT_EQ(read_file(game_ / kPackageRecordName), package_record(package_folder(), host_file_list()));
    // The package has a menu entry of its own: no Start-menu group.
    EXPECT_FALSE(fs::exists(windows_folder() / "SETUP.INI"));
    EXPECT_FALSE(fs::exists(drive_ / "data/applications"));

    // The next start finds it up to date and copies nothing.
    write_file("tallowmere/games/KORBO", "changed by hand");
    EXPECT_FALSE(refresh().copied);
    EXPECT_EQ(read_file(game_ / "KORBO"), "changed by hand");
}

// A newer package, or a game folder an install from source left: programs, plug-ins and
// default pictures and sounds are replaced; what the player made stays as it is.
TEST_F(GameFolderRefresh, ChangedPackageReachesTheGameFolderKeepingThePlayersFiles) {
    struct Start {
        const char* name;
        bool earlier_start;  // false: the folder an install from source left (no record)
    };
    for (const Start start : {Start{"after an earlier start", true}, Start{"over an install from source", false}}) {
        fs::remove_all(game_);
        fill_package();
        if (start.earlier_start) {
            ASSERT_TRUE(refresh().copied) << start.name;
        } else {
            for (const std::string& name : host_file_list()) write_file("tallowmere/games/" + name, "source " + name);
        }
        const char* player_files[] = {"hs.txt", "namefile", "hatefile", "forkorbo.ini", "dozadaruz_odavizov.combo",
                                      "duel.combo", "cat.bmp", "tobeconverted/cat.jpg"};
        for (const char* name : player_files) write_file(std::string("tallowmere/games/") + name, std::string("mine ") + name);
        renew_package_file("KORBO", "newer KORBO");
        renew_package_file("hs.txt", "newer hs.txt");

        const RefreshResult result = refresh();
        EXPECT_TRUE(result.copied) << start.name;
        EXPECT_TRUE(result.failures.empty()) << start.name;
        EXPECT_EQ(read_file(game_ / "KORBO"), "newer KORBO") << start.name;
        EXPECT_EQ(read_file(game_ / "qjpg.so"), "package qjpg.so") << start.name;
        for (const char* name : player_files) EXPECT_EQ(read_file(game_ / name), std::string("mine ") + name) << start.name;
        EXPECT_FALSE(refresh().copied) << start.name;
    }
}

// A file that cannot be copied is told and tried again at the next start; the others arrive.
TEST_F(GameFolderRefresh, FileThatCannotBeCopiedIsToldAndTriedAgain) {
    fs::remove(package_ / "qtif.so");
    RefreshResult result = refresh();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0], "Setup Failure: qtif.so could not be copied.");
    EXPECT_EQ(read_file(game_ / "Snapduel"), "package Snapduel");
    EXPECT_FALSE(fs::exists(game_ / kPackageRecordName));

    fill_package();
    result = refresh();
    EXPECT_TRUE(result.copied);
    EXPECT_TRUE(result.failures.empty());
    EXPECT_EQ(read_file(game_ / "qtif.so"), "package qtif.so");
}

// A drive C where no folder can be made: the reason names the game folder; nothing copied.
TEST_F(GameFolderRefresh, GameFolderThatCannotBeMadeIsNamed) {
    write_file("blocked", "a file where the home folder's folders should be");
    temp_drive().set_variable("TALLOWMERE_DRIVE_C", on_drive("blocked/drive_c"));
    const RefreshResult result = refresh();
    EXPECT_FALSE(result.copied);
    EXPECT_EQ(result.problem, "the game folder " + on_drive("blocked/drive_c") + "/tallowmere/games cannot be made: Not a directory");

    temp_drive().unset_variable("TALLOWMERE_DRIVE_C");
    temp_drive().unset_variable("HOME");
    temp_drive().unset_variable("XDG_DATA_HOME");
    EXPECT_EQ(refresh().problem, "drive C has no folder: neither TALLOWMERE_DRIVE_C nor HOME is set");
}

}  // namespace
