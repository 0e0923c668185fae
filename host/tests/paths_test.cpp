/*
 * Tests how Windows-style paths become host paths through map_path and the file calls built on it.
 * Each drive letter maps to a folder named by an environment variable, and drive C falls back to a
 * home or data folder. Existing components are matched without regard to case, while new ones keep
 * the case written. '.' and '..' are resolved by name and cannot climb above the drive's folder.
 * Each test gets a fresh drive C folder from TempDriveTest.
 */
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

class HostPaths : public TempDriveTest {};

TEST_F(HostPaths, OpensExistingFileWrittenInAnotherCase) {
    write_file("tallowmere/games/x.bmp", "enemy");
    // The stored name keeps its case, and map_path returns the host path of the existing file, not
    // the spelling that was asked for.
    EXPECT_EQ(host::map_path("c:\\TallowMere\\GAMES\\X.BMP"), on_drive("tallowmere/games/x.bmp"));

    std::FILE* file = host::open_file("C:\\TallowMere\\GAMES\\X.BMP", "rb");
    ASSERT_NE(file, nullptr);
    char text[6] = {};
    EXPECT_EQ(std::fread(text, 1, 5, file), 5u);
    std::fclose(file);
    EXPECT_STREQ(text, "enemy");
}

TEST_F(HostPaths, NewComponentsAreCreatedAsWritten) {
    std::filesystem::create_directories(drive_ / "tallowmere");
    // The existing first folder is found whatever case is written, while the new folder is created
    // exactly as "NewGames".
    ASSERT_TRUE(host::create_folder("c:\\TALLOWMERE\\NewGames"));
    std::FILE* file = host::open_file("c:\\Tallowmere\\newgames\\Cat.BMP", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    EXPECT_TRUE(std::filesystem::is_regular_file(drive_ / "tallowmere/NewGames/Cat.BMP"));
    // Writing again in another case replaces the file instead of adding a second one.
    file = host::open_file("c:\\tallowmere\\NEWGAMES\\cat.bmp", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_ / "tallowmere/NewGames"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(HostPaths, MapsWindowsForms) {
    write_file("Pics/a.jpg");
    struct Case {
        const char* windows_path;
        std::string expected;
    };
    // Worked cases: "C:pics\\A.JPG" has no separator after the drive yet starts at the drive's
    // folder and finds "Pics/a.jpg"; "c:\\new\\..\\pics" drops "new" by name though it does not
    // exist; doubled and trailing separators vanish; a path without a drive keeps its root and
    // only has its separators turned.
    const Case cases[] = {
        {"\\tmp\\a", "/tmp/a"},
        {"/tmp/a", "/tmp/a"},
        {"\\", "/"},
        {"c:", drive_.string()},
        {"c:\\", drive_.string()},
        {"C:pics\\A.JPG", on_drive("Pics/a.jpg")},
        {"c:\\\\a.jpg", on_drive("a.jpg")},
        {"c:/pics//a.jpg", on_drive("Pics/a.jpg")},
        {"c:\\pics\\.\\a.jpg", on_drive("Pics/a.jpg")},
        {"c:\\pics\\..\\b.jpg", on_drive("b.jpg")},
        {"c:\\..\\..\\b.jpg", on_drive("b.jpg")},  // ".." stops at the drive's folder
        {"c:\\new\\..\\pics", on_drive("Pics")},
        {"c:\\pics\\", on_drive("Pics")},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::map_path(c.windows_path), c.expected) << c.windows_path;
    }
}

TEST_F(HostPaths, DriveWithoutFolderIsMissing) {
    // The file "x" in the working directory makes sure "x:x" is not read as a relative name. Drive
    // X has no variable because SetUp unset it, so every form gives an empty path.
    write_file("x");  // a file named like the drive in the working directory
    std::filesystem::current_path(drive_);
    for (const char* path : {"x:", "x:\\", "X:\\x", "x:x"}) {
        EXPECT_EQ(host::map_path(path), "") << path;
        EXPECT_EQ(host::open_file(path, "r"), nullptr) << path;
        EXPECT_FALSE(host::file_exists(path)) << path;
    }
    EXPECT_TRUE(host::find_entries("x:", "*.*").empty());
}

TEST_F(HostPaths, OtherDrivesAndHomeFolder) {
    std::filesystem::create_directories(drive_ / "d-drive/Music");
    // Drive D follows its own variable, and components below it are matched by case, as on drive
    // C.
    setenv("TALLOWMERE_DRIVE_D", on_drive("d-drive").c_str(), 1);
    EXPECT_EQ(host::map_path("d:\\music\\fire.wav"), on_drive("d-drive/Music/fire.wav"));

}

// Without TALLOWMERE_DRIVE_C, drive C is the home folder only when it holds the game
// folder already; otherwise the package's folder in the user's data folder.
TEST_F(HostPaths, DriveCWithoutItsVariable) {
    temp_drive().remember_variable("XDG_DATA_HOME");
    struct Case {
        const char* name;
        const char* home_entry;     // made below the home folder; a trailing "/" makes a folder
        const char* home;           // relative to the drive; nullptr: unset
        const char* data_home;      // XDG_DATA_HOME as written, "@" standing for the drive
        std::string expected_drive;
    };
    // Each case builds a home folder and then reads which folder "C:\\" maps to. A relative data
    // folder is ignored, so "relative data home" falls back to the home's share folder, and with
    // no home either, the drive has no folder and maps to empty.
    const Case cases[] = {
        {"game folder in home", "tallowmere/games/", "home", nullptr, on_drive("home")},
        {"game folder in another case", "Tallowmere/GAMES/", "home", nullptr, on_drive("home")},
        {"game folder beside data home", "tallowmere/games/", "home", "@/data", on_drive("home")},
        {"no game folder", "tallowmere/", "home", nullptr, on_drive("home/.local/share/snapduel/drive_c")},
        {"games is a file", "tallowmere/games", "home", nullptr, on_drive("home/.local/share/snapduel/drive_c")},
        {"data home set", "", "home", "@/data", on_drive("data/snapduel/drive_c")},
        {"relative data home", "", "home", "data", on_drive("home/.local/share/snapduel/drive_c")},
        {"no home, data home set", "", nullptr, "@/data", on_drive("data/snapduel/drive_c")},
        {"no home, no data home", "", nullptr, nullptr, ""},
        {"no home, relative data home", "", nullptr, "data", ""},
    };
    // This is unset so that drive C must be found from HOME and XDG_DATA_HOME alone.
    unsetenv("TALLOWMERE_DRIVE_C");
    for (const Case& c : cases) {
        // The home folder is rebuilt each round so one case's entries cannot affect the next.
        std::filesystem::remove_all(drive_ / "home");
        std::filesystem::create_directories(drive_ / "home");
        const std::string entry = c.home_entry;
        if (!entry.empty() && entry.back() == '/') {
            std::filesystem::create_directories(drive_ / "home" / entry);
        } else if (!entry.empty()) {
            write_file("home/" + entry);
        }
        if (c.home != nullptr) {
            setenv("HOME", on_drive(c.home).c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        std::string data_home = c.data_home != nullptr ? c.data_home : "";
        // For example, "@/data" becomes the drive folder followed by "/data", an absolute path,
        // while "data" stays relative.
        if (data_home.starts_with('@')) data_home = drive_.string() + data_home.substr(1);
        if (c.data_home != nullptr) {
            setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(host::map_path("C:\\"), c.expected_drive) << c.name;
    }
}

TEST_F(HostPaths, RelativeToWorkingDirectory) {
    write_file("Work/Sub/b.txt", "relative");
    write_file("Other/o.txt");
    std::filesystem::current_path(drive_ / "Work");
    // Relative paths resolve against the process's working directory and match each existing
    // component by case; "new.txt" does not exist and is joined as written.
    EXPECT_EQ(host::map_path("sub\\B.TXT"), on_drive("Work/Sub/b.txt"));
    EXPECT_EQ(host::map_path("."), on_drive("Work"));
    EXPECT_EQ(host::map_path("..\\other\\O.txt"), on_drive("Other/o.txt"));
    EXPECT_EQ(host::map_path("new.txt"), on_drive("Work/new.txt"));

    std::FILE* file = host::open_file("SUB\\b.txt", "rt");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    // The working directory is a host path: a backslash in it is part of a name.
    std::filesystem::create_directories(drive_ / "odd\\name");
    std::filesystem::current_path(drive_ / "odd\\name");
    EXPECT_EQ(host::map_path("new.txt"), on_drive("odd\\name/new.txt"));
}

TEST_F(HostPaths, WorkingDirectoryInWindowsForm) {
    std::filesystem::create_directories(drive_ / "Work");
    // change_directory maps the Windows path first, so "C:\\WORK" lands in the existing "Work".
    // working_directory gives it back in Windows form, which maps to the same folder. A missing
    // folder or a drive without a folder fails.
    ASSERT_TRUE(host::change_directory("C:\\WORK"));
    EXPECT_EQ(std::filesystem::current_path(), drive_ / "Work");
    EXPECT_EQ(host::working_directory(), host::windows_form(on_drive("Work")));
    EXPECT_EQ(host::map_path(host::working_directory()), on_drive("Work"));
    EXPECT_FALSE(host::change_directory("c:\\missing"));
    EXPECT_FALSE(host::change_directory("x:\\"));
}

TEST(HostPathsForm, WindowsFormOfHostPath) {
    // Only the separators change; no drive letter is added.
    EXPECT_EQ(host::windows_form("/home/me/x"), "\\home\\me\\x");
    EXPECT_EQ(host::windows_form("a/b"), "a\\b");
}

}  // namespace
