#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

class HostPaths : public TempDriveTest {};

TEST_F(HostPaths, OpensExistingFileWrittenInAnotherCase) {
    write_file("tallowmere/games/x.bmp", "enemy");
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
    setenv("TALLOWMERE_DRIVE_D", on_drive("d-drive").c_str(), 1);
    EXPECT_EQ(host::map_path("d:\\music\\fire.wav"), on_drive("d-drive/Music/fire.wav"));

    unsetenv("TALLOWMERE_DRIVE_C");
    setenv("HOME", on_drive("home").c_str(), 1);
    EXPECT_EQ(host::map_path("C:\\tallowmere"), on_drive("home/tallowmere"));
}

TEST_F(HostPaths, RelativeToWorkingDirectory) {
    write_file("Work/Sub/b.txt", "relative");
    write_file("Other/o.txt");
    std::filesystem::current_path(drive_ / "Work");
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
    ASSERT_TRUE(host::change_directory("C:\\WORK"));
    EXPECT_EQ(std::filesystem::current_path(), drive_ / "Work");
    EXPECT_EQ(host::working_directory(), host::windows_form(on_drive("Work")));
    EXPECT_EQ(host::map_path(host::working_directory()), on_drive("Work"));
    EXPECT_FALSE(host::change_directory("c:\\missing"));
    EXPECT_FALSE(host::change_directory("x:\\"));
}

TEST(HostPathsForm, WindowsFormOfHostPath) {
    EXPECT_EQ(host::windows_form("/home/me/x"), "\\home\\me\\x");
    EXPECT_EQ(host::windows_form("a/b"), "a\\b");
}

}  // namespace
