/*
 * Checks the install plan's file lists, texts and paths, and the group file read back as desktop
 * entries. It also runs the built group converter on the SETUP.INI the installer writes, with and
 * without a drive setting, and checks that the build's install step fills a package folder. The
 * fixture tests work in SetupTest's temporary drive and environment variables. They need
 * desktop-file-validate and cmake on the path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "host/ascii_case.h"
#include "host/host.h"
#include "setup/group_entry.h"
#include "setup/install_plan.h"
#include "setup/tests/setup_fixture.h"
#include "test_support/programs.h"

namespace {

using namespace setup;

TEST(SetupPlan, HostListFollowsTheWindowsList) {
    const auto& windows = windows_file_list();
    const auto& host = host_file_list();
    EXPECT_EQ(windows.size(), 51u);
    EXPECT_EQ(windows.back(), "Comdlg32.ocx");
    // Every host name stands for a Windows name (".exe" dropped, ".dll" as ".so"), in the
    // same order; picmill's manual page and soundmill are ours.
    std::size_t at = 0;
    for (const std::string& name : host) {
        if (name == "picmill.1" || name == "soundmill") continue;
        std::string windows_name = name;
        if (name.ends_with(".so")) windows_name = name.substr(0, name.size() - 3) + ".dll";
        // Skips Windows names that have no host counterpart. A host name with no later match
        // drives at to the end, which fails the EXPECT_LT. For example, "qjpg.so" is sought as
        // "qjpg.dll", ignoring case.
        while (at < windows.size()) {
            std::string candidate = windows[at++];
            if (candidate.ends_with(".exe")) candidate.resize(candidate.size() - 4);
            if (host::equal_ignoring_ascii_case(candidate, windows_name)) break;
            EXPECT_LT(at, windows.size()) << name << " is not in the Windows list in order";
        }
    }
    // Pins hs.txt appearing twice in the host list.
    EXPECT_EQ(std::count(host.begin(), host.end(), "hs.txt"), 2);
}

TEST(SetupPlan, TextsAndPaths) {
    EXPECT_EQ(join_folder_and_name("C:\\games", "a"), "C:\\games\\a");
    EXPECT_EQ(join_folder_and_name("C:\\games\\", "a"), "C:\\games\\a");
    EXPECT_EQ(join_folder_and_name("/pkg/", "a"), "/pkg/a");
    EXPECT_EQ(join_folder_and_name("", "a"), "a");
    EXPECT_EQ(status_text(kCopyingFileText, "qbmp.so"), "Copying qbmp.so");
    // A 300-character argument is cut so that the whole text is 127 characters.
    EXPECT_EQ(status_text(kCopyingFileText, std::string(300, 'x')).size(), 127u);
    EXPECT_EQ(group_file_text("C:\\tallowmere\\games"),
              "[progman.groups]\r\ngroupX=Tallowmere\r\n[groupX]\r\n"
              "\"Snapduel II\",\"C:\\tallowmere\\games\\Snapduel\",,,,\"C:\\tallowmere\\games\"\r\n");
    for (const char* name : {"hs.txt", "hatefile", "namefile", "forkorbo.ini", "duel.combo"}) EXPECT_TRUE(is_player_file(name)) << name;
    // ".combo" alone is not a player file, though "duel.combo" is.
    for (const char* name : {"KORBO", "firing.bmp", ".combo", "instructions.txt"}) EXPECT_FALSE(is_player_file(name)) << name;
}

TEST(SetupGroups, GroupFileBecomesDesktopEntries) {
    const std::vector<GroupEntry> entries = read_group_file(group_file_text("C:\\My Games"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].group, "Tallowmere");
    EXPECT_EQ(entries[0].title, "Snapduel II");
    EXPECT_EQ(entries[0].program, "C:\\My Games\\Snapduel");
    EXPECT_EQ(entries[0].working_folder, "C:\\My Games");
    EXPECT_EQ(desktop_file_name("Snapduel II"), "snapduel-ii.desktop");
    EXPECT_EQ(menu_folder_name("Tallowmere"), "Tallowmere");
    const std::string text = desktop_entry_text(entries[0], "/home/a b/$x\\%y/Snapduel", "/home/a b");
    // Inside the quoted Exec value, "$" becomes "\$" and "\" becomes "\\". The value's backslashes
    // are then doubled again and "%" becomes "%%", giving the four backslashes expected before %y.
    EXPECT_NE(text.find("\nExec=\"/home/a b/\\\\$x\\\\\\\\%%y/Snapduel\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=/home/a b\n"), std::string::npos) << text;
    // A [groupY] section does not match groupX, and an unclosed quote yields no entry.
    EXPECT_TRUE(read_group_file("[progman.groups]\r\ngroupX=G\r\n[groupY]\r\n\"a\",\"b\"\r\n").empty());
    EXPECT_TRUE(read_group_file("garbage\n\"unclosed").empty());
}

class SetupGroupConverter : public SetupTest {};

// The real stand-in, on the group file the installer writes; the entry is checked with
// the desktop's own validator. The front-end it starts finds the game folder the install
// used: with the drive setting of the install when there was one, with none otherwise.
TEST_F(SetupGroupConverter, WritesAValidEntryForTheFrontEnd) {
    // Fails rather than skips when the validator is not installed.
    ASSERT_EQ(std::system("command -v desktop-file-validate >/dev/null"), 0) << "desktop-file-utils is not installed";
    const std::string drive = drive_.string();
    struct DriveCase {
        const char* what;
        std::optional<std::string> drive_c;  // TALLOWMERE_DRIVE_C of the install; none: unset
        std::string exec;
    };
    // With drive C set, the entry wraps the program in env so the front-end sees the same drive.
    // When it is unset, the program lies under HOME because HOME holds tallowmere/games.
    const DriveCase cases[] = {
        {"drive C set", drive, "env \"TALLOWMERE_DRIVE_C=" + drive + "\" \"" + drive + "/tallowmere/games/Snapduel\""},
        {"drive C unset", std::nullopt, "\"" + drive + "/home/tallowmere/games/Snapduel\""},
    };
    std::filesystem::create_directories(windows_folder());
    std::ofstream(windows_folder() / "SETUP.INI", std::ios::binary) << group_file_text("C:\\tallowmere\\games");
    // Makes the home folder qualify as drive C when TALLOWMERE_DRIVE_C is unset.
    std::filesystem::create_directories(drive_ / "home/tallowmere/games");
    temp_drive().set_variable("HOME", drive + "/home");
    for (const DriveCase& test : cases) {
        SCOPED_TRACE(test.what);
        if (test.drive_c) {
            temp_drive().set_variable("TALLOWMERE_DRIVE_C", *test.drive_c);
        } else {
            temp_drive().unset_variable("TALLOWMERE_DRIVE_C");
        }
        const std::string program = test_support::built_path("grpconv_menu");
        ASSERT_EQ(host::wait_for_exit(host::start_program(program, {"-o"})), 0);
        // The path combines menu_folder_name and desktop_file_name, as checked in
        // GroupFileBecomesDesktopEntries.
        const std::filesystem::path entry = drive_ / "data/applications/Tallowmere/snapduel-ii.desktop";
        const std::string text = read_file(entry);
        EXPECT_NE(text.find("\nExec=" + test.exec + "\n"), std::string::npos) << text;
        EXPECT_EQ(host::wait_for_exit(host::start_program("desktop-file-validate", {entry.string()})), 0);
    }
}

TEST_F(SetupGroupConverter, WithoutGroupFileNothingIsWritten) {
    const std::string program = test_support::built_path("grpconv_menu");
    // Without SETUP.INI the converter exits with 1 and creates no applications folder.
    EXPECT_EQ(host::wait_for_exit(host::start_program(program, {"-o"})), 1);
    EXPECT_FALSE(std::filesystem::exists(drive_ / "data/applications"));
}

}  // namespace

namespace {

class SetupPackage : public SetupTest {};

// The build's install step fills a package folder with every file setup copies, and with
// setup and its group converter.
TEST_F(SetupPackage, InstallStepHoldsEveryFileOfTheList) {
    const std::string build = test_support::built_path("..");
    // built_path("..") names the build folder, and the prefix installs straight into the fixture's
    // package folder.
    ASSERT_EQ(host::wait_for_exit(host::start_program("cmake", {"--install", build, "--prefix", package_.string()})), 0);
    for (const std::string& name : setup::host_file_list()) EXPECT_TRUE(std::filesystem::is_regular_file(package_ / name)) << name;
    // Beyond the copied list, the package also needs the installer, its converter and the sign-on
    // bitmap the dialog loads.
    for (const char* name : {"setup", "grpconv_menu", "signon.bmp"}) EXPECT_TRUE(std::filesystem::exists(package_ / name)) << name;
}

}  // namespace
