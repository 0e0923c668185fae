/*
 * Tests of the host file functions on a temporary drive C: Windows-form paths written in any
 * letter case must reach the files each test makes through write_file, drive_ and on_drive, and
 * results are checked against the host file system as std::filesystem and stat see it. HostFiles
 * covers existence, permissions, creating, deleting, copying, opening, length and modification
 * time; HostResults covers temporary files, replacing and moving over links, failure reasons and
 * search results.
 */
#include "host/host.h"
#include "test_support/temp_drive_test.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

namespace {

class HostFiles : public TempDriveTest {};

TEST_F(HostFiles, ExistenceOfFilesAndFolders) {
    write_file("Games/hs.txt");
    struct Case {
        const char* path;
        bool exists;
        bool is_folder;
    };
    // Case-blind lookup, a trailing backslash and a bare "c:" all reach the entry; a path
    // continuing through a file, a missing file and the empty path reach nothing.
    const Case cases[] = {
        {"c:\\games\\HS.TXT", true, false},
        {"c:\\GAMES", true, true},
        {"c:\\games\\", true, true},
        {"c:", true, true},
        {"c:\\games\\missing.txt", false, false},
        {"c:\\games\\hs.txt\\inner", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::file_exists(c.path), c.exists) << c.path;
        EXPECT_EQ(host::folder_exists(c.path), c.is_folder) << c.path;
    }
}

// Tests run as root, for whom access() allows every write; a file or folder without
// any write bit must still read as not writable.
TEST_F(HostFiles, ReadOnlyEntriesAreNotWritable) {
    write_file("plain.txt");
    write_file("readonly.txt");
    // Neither readonly.txt (0444) nor locked (0555) keeps any write bit, while plain.txt and the
    // drive's root keep theirs.
    std::filesystem::create_directories(drive_ / "locked");
    chmod(on_drive("readonly.txt").c_str(), 0444);
    chmod(on_drive("locked").c_str(), 0555);

    EXPECT_TRUE(host::is_readable("c:\\readonly.txt"));
    EXPECT_FALSE(host::is_writable("c:\\READONLY.TXT"));
    EXPECT_FALSE(host::is_writable("c:\\locked"));
    EXPECT_TRUE(host::is_readable("c:\\plain.txt"));
    EXPECT_TRUE(host::is_writable("c:\\plain.txt"));
    EXPECT_TRUE(host::is_writable("c:\\"));
    EXPECT_FALSE(host::is_readable("c:\\missing.txt"));
    EXPECT_FALSE(host::is_writable("c:\\missing.txt"));
    // Gives the folder its write bit back once the checks are done.
    chmod(on_drive("locked").c_str(), 0755);
}

TEST_F(HostFiles, CreateFolderOneLevel) {
    EXPECT_TRUE(host::create_folder("c:\\Out"));
    EXPECT_TRUE(std::filesystem::is_directory(drive_ / "Out"));
    EXPECT_FALSE(host::create_folder("c:\\out"));  // exists already, in another case
    // Only one level is made: a missing parent fails, as does a drive with no folder.
    EXPECT_FALSE(host::create_folder("c:\\out\\x\\y"));
    EXPECT_FALSE(host::create_folder("x:\\out"));
}

TEST_F(HostFiles, DeleteFile) {
    write_file("Old.bmp");
    std::filesystem::create_directories(drive_ / "folder");
    // The name matches in any case; a second delete finds nothing, and the folder is not removed.
    EXPECT_TRUE(host::delete_file("c:\\old.BMP"));
    EXPECT_FALSE(std::filesystem::exists(drive_ / "Old.bmp"));
    EXPECT_FALSE(host::delete_file("c:\\old.bmp"));
    EXPECT_FALSE(host::delete_file("c:\\folder"));
    EXPECT_TRUE(std::filesystem::is_directory(drive_ / "folder"));
}

TEST_F(HostFiles, CopyFileKeepsOrReplacesTarget) {
    write_file("cat.jpg", "new picture");
    write_file("games/cat.jpg", "old");
    // Without replacing, an existing target keeps its contents; with replacing, it is overwritten
    // even when named in another case. A missing source or target folder fails.
    EXPECT_FALSE(host::copy_file("c:\\CAT.JPG", "c:\\games\\cat.jpg", false));
    EXPECT_EQ(read_file(drive_ / "games/cat.jpg"), "old");
    EXPECT_TRUE(host::copy_file("c:\\CAT.JPG", "c:\\GAMES\\Cat.jpg", true));
    EXPECT_EQ(read_file(drive_ / "games/cat.jpg"), "new picture");
    EXPECT_TRUE(host::copy_file("c:\\cat.jpg", "c:\\games\\Dog.jpg", false));
    EXPECT_EQ(read_file(drive_ / "games/Dog.jpg"), "new picture");
    EXPECT_FALSE(host::copy_file("c:\\missing.jpg", "c:\\games\\m.jpg", true));
    EXPECT_FALSE(host::copy_file("c:\\cat.jpg", "c:\\nofolder\\cat.jpg", true));
}

TEST_F(HostFiles, OpenFileRefusesFolders) {
    std::filesystem::create_directories(drive_ / "games");
    // Even for reading, a folder gives no stream.
    EXPECT_EQ(host::open_file("c:\\games", "rb"), nullptr);
    EXPECT_EQ(host::open_file("c:\\missing.txt", "rb"), nullptr);
    EXPECT_EQ(host::open_file("c:\\nofolder\\new.txt", "wb"), nullptr);
}

// Opening for writing starts the file empty, whether it held something, nothing or was
// not there; "x" refuses a file that is there.
TEST_F(HostFiles, OpenForWritingStartsEmpty) {
    // A null before means no file and an empty string an empty file; only "wx" over an existing
    // file is expected to fail.
    const struct {
        const char* mode;
        const char* before;  // null: no file
        bool opens;
    } cases[] = {
        {"wb", "old contents", true}, {"wb", "", true},   {"wb", nullptr, true},
        {"w+b", "old contents", true}, {"wt", "old", true}, {"wx", "old", false},
        {"wx", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " over " + (c.before == nullptr ? "nothing" : c.before));
        std::filesystem::remove(on_drive("w.txt"));
        if (c.before != nullptr) write_file("w.txt", c.before);
        std::FILE* file = host::open_file("c:\\w.txt", c.mode);
        ASSERT_EQ(file != nullptr, c.opens);
        if (file == nullptr) {
            // The failed open leaves the file as it was.
            EXPECT_EQ(read_file(on_drive("w.txt")), c.before);
            continue;
        }
        // Close-on-exec keeps the stream out of any program started from this one.
        EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0);
        std::fputs("new", file);
        std::fclose(file);
        EXPECT_EQ(read_file(on_drive("w.txt")), "new");
    }
}

TEST_F(HostFiles, OpenFilesStayWithThisProgram) {
    // Appending in text mode sets close-on-exec too.
    std::FILE* file = host::open_file("c:\\batch.log", "at");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0);
    std::fclose(file);
}

TEST_F(HostFiles, LengthCountsBufferedWritesAndKeepsReadPosition) {
    std::FILE* file = host::open_file("c:\\length.bin", "w+b");
    ASSERT_NE(file, nullptr);
    std::fputs("0123456789", file);
    // The ten bytes may still sit in the stream's buffer, yet the length counts them.
    EXPECT_EQ(host::file_length(file), 10);

    std::rewind(file);
    EXPECT_EQ(std::fgetc(file), '0');
    // Asking for the length leaves the read position after '0', so the next read gives '1'.
    EXPECT_EQ(host::file_length(file), 10);
    EXPECT_EQ(std::fgetc(file), '1');

    struct stat info;
    ASSERT_EQ(stat(on_drive("length.bin").c_str(), &info), 0);
    // The modification time matches what stat reports for the same file.
    EXPECT_EQ(host::file_mod_time(file), info.st_mtime);
    std::fclose(file);

    // A null stream gives -1 for the length and 0 for the time.
    EXPECT_EQ(host::file_length(nullptr), -1);
    EXPECT_EQ(host::file_mod_time(nullptr), 0);
}

}  // namespace

namespace {

class HostResults : public TempDriveTest {};

// A result is written under a name of its own, then takes the final name: a link there is
// replaced, its target untouched.
TEST_F(HostResults, TemporaryFileReplacesALinkAtTheName) {
    // The link out/a.bmp points at a file outside the output folder, and the final write must not
    // reach it.
    write_file("elsewhere/victim.bmp", "precious");
    std::filesystem::create_directories(drive_ / "out");
    std::filesystem::create_symlink(drive_ / "elsewhere/victim.bmp", drive_ / "out/a.bmp");
    std::string reason;
    // Two calls give two different names, each spelled below the folder as the caller wrote it.
    const std::string first = host::create_temporary_file("c:\\OUT", &reason);
    const std::string second = host::create_temporary_file("c:\\OUT", &reason);
    ASSERT_FALSE(first.empty()) << reason;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with("c:\\OUT\\")) << first;
    ASSERT_TRUE(host::file_exists(first));
    std::FILE* file = host::open_file(first, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    // The target is named in another case than the link on disk and still replaces it.
    ASSERT_TRUE(host::replace_file(first, "c:\\out\\A.BMP", &reason)) << reason;
    EXPECT_FALSE(std::filesystem::is_symlink(drive_ / "out/a.bmp"));
    EXPECT_EQ(read_file(drive_ / "out/a.bmp"), "new");
    EXPECT_EQ(read_file(drive_ / "elsewhere/victim.bmp"), "precious");
    // same_file takes a Windows-form path on one side and a host path on the other.
    EXPECT_TRUE(host::same_file("c:\\out\\a.bmp", (drive_ / "out/a.bmp").string()));
    EXPECT_FALSE(host::same_file("c:\\out\\a.bmp", "c:\\elsewhere\\victim.bmp"));
}

// Without replacing, whatever stands at the host path keeps its place, a link included,
// and the file keeps its own name; with replacing, a link is replaced, not followed.
TEST_F(HostResults, MoveToHostPathKeepsOrReplacesWhatStandsThere) {
    write_file("elsewhere/victim.bmp", "precious");
    write_file("out/taken.bmp", "theirs");
    std::filesystem::create_symlink(drive_ / "elsewhere/victim.bmp", drive_ / "out/link.bmp");
    // A free name moves; a taken name or a link without replacing fails; with replacing both are
    // overwritten; a missing folder fails.
    const struct {
        const char* target;
        bool replace;
        bool moved;
    } cases[] = {
        {"out/free.bmp", false, true},  {"out/taken.bmp", false, false}, {"out/link.bmp", false, false},
        {"out/link.bmp", true, true},   {"out/taken.bmp", true, true},   {"missing/x.bmp", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.replace ? " replacing" : ""));
        // A fresh source each round, since a successful move consumes it.
        write_file("out/new.tmp", "new");
        // Records what stood at the target, "link", its contents or nothing, for the checks after
        // a refused move.
        const std::string before = std::filesystem::is_symlink(on_drive(c.target)) ? "link"
                                   : std::filesystem::exists(on_drive(c.target)) ? read_file(on_drive(c.target))
                                                                                 : "";
        std::string reason;
        EXPECT_EQ(host::move_to_host_path("c:\\out\\new.tmp", on_drive(c.target), c.replace, &reason), c.moved);
        if (c.moved) {
            EXPECT_FALSE(std::filesystem::is_symlink(on_drive(c.target)));
            EXPECT_EQ(read_file(on_drive(c.target)), "new");
            EXPECT_FALSE(std::filesystem::exists(on_drive("out/new.tmp")));
        } else {
            EXPECT_FALSE(reason.empty());
            // A refused move leaves the source in place with its contents.
            EXPECT_EQ(read_file(on_drive("out/new.tmp")), "new");
            if (before == "link") {
                EXPECT_TRUE(std::filesystem::is_symlink(on_drive(c.target)));
            } else if (!before.empty()) {
                EXPECT_EQ(read_file(on_drive(c.target)), before);
            }
        }
    }
    // No case, replacing or not, wrote through the link.
    EXPECT_EQ(read_file(drive_ / "elsewhere/victim.bmp"), "precious");

    // A file with a second name: the name replaced takes the new file, the other keeps the old.
    write_file("out/shared.bmp", "old");
    // The hard link gives the old file a second name outside out.
    std::filesystem::create_hard_link(drive_ / "out/shared.bmp", drive_ / "elsewhere/shared.bmp");
    write_file("out/new.tmp", "new");
    std::string reason;
    EXPECT_TRUE(host::move_to_host_path("c:\\out\\new.tmp", on_drive("out/shared.bmp"), true, &reason)) << reason;
    EXPECT_EQ(read_file(drive_ / "out/shared.bmp"), "new");
    EXPECT_EQ(read_file(drive_ / "elsewhere/shared.bmp"), "old");
    EXPECT_FALSE(std::filesystem::exists(on_drive("out/new.tmp")));
}

TEST_F(HostResults, FailuresCarryTheSystemsReason) {
    std::string reason;
    // Reasons are the system's own message texts, here for a folder that is not there.
    EXPECT_TRUE(host::create_temporary_file("c:\\missing", &reason).empty());
    EXPECT_EQ(reason, "No such file or directory");
    write_file("a.txt");
    std::filesystem::create_directories(drive_ / "folder/inner");
    // Replacing a folder, one that holds inner, with a file fails.
    EXPECT_FALSE(host::replace_file("c:\\a.txt", "c:\\folder", &reason));
    EXPECT_FALSE(reason.empty());
    ASSERT_EQ(mkfifo(on_drive("pipe").c_str(), 0644), 0);

    // An empty reason means the file can be read; "x:\a.txt" reads as missing.
    const std::pair<const char*, const char*> read_cases[] = {
        {"c:\\a.txt", ""},
        {"c:\\missing.txt", "No such file or directory"},
        {"c:\\folder", "Is a directory"},
        {"c:\\pipe", "not a regular file"},  // answered at once, never blocking
        {"x:\\a.txt", "No such file or directory"},
    };
    for (const auto& [path, expected] : read_cases) EXPECT_EQ(host::read_problem(path), expected) << path;

    // With the folder made 0555, inner keeps its own write bit while the folder itself has none.
    chmod(on_drive("folder").c_str(), 0555);
    // A path continuing through a file reports "Not a directory".
    const std::pair<const char*, const char*> write_cases[] = {
        {"c:\\folder\\inner", ""},
        {"c:\\folder", "Permission denied"},
        {"c:\\a.txt", "Not a directory"},
        {"c:\\missing", "No such file or directory"},
    };
    for (const auto& [path, expected] : write_cases) EXPECT_EQ(host::write_problem(path), expected) << path;
}

TEST_F(HostResults, SearchTellsRegularFilesFromTheRest) {
    write_file("a.bmp");
    std::filesystem::create_directories(drive_ / "sub");
    ASSERT_EQ(mkfifo(on_drive("pipe.bmp").c_str(), 0644), 0);
    std::filesystem::create_symlink(drive_ / "a.bmp", drive_ / "link.bmp");
    std::filesystem::create_symlink(drive_ / "gone.bmp", drive_ / "dangling.bmp");
    std::map<std::string, std::pair<bool, bool>> kinds;  // name: folder, file
    // The pattern "*" on the bare drive lists its root; each name maps to its folder and file
    // flags.
    for (const host::FoundEntry& entry : host::find_entries("c:", "*")) kinds[entry.name] = {entry.is_folder, entry.is_file};
    EXPECT_EQ(kinds["a.bmp"], std::make_pair(false, true));
    // A link to a file counts as a file, as the search looks through it.
    EXPECT_EQ(kinds["link.bmp"], std::make_pair(false, true));
    EXPECT_EQ(kinds["sub"], std::make_pair(true, false));
    // A pipe and a link to nothing are neither folder nor file.
    EXPECT_EQ(kinds["pipe.bmp"], std::make_pair(false, false));
    EXPECT_EQ(kinds["dangling.bmp"], std::make_pair(false, false));
}

}  // namespace
