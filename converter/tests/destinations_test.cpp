/*
 * Tests the converter's path and destination helpers on Windows-style names. Tables of cases drive
 * replace_extension and sanitize_path, and fixture tests drive ensure_folder, OutputNames,
 * delete_file and delete_matching against real files on the temporary drive that c: maps to. Files
 * are laid down through on_drive paths and the same places are handed to the code in their c:
 * form, so each check compares the helper's decision with what is on disk. Within a test one
 * OutputNames object is kept across calls, so its answers depend on earlier claims and on the
 * files present at each call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "converter/destinations.h"
#include "converter/output_names.h"
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

// One table row: the path handed to the helper and the exact text it must give back.
struct PathCase {
    std::string input;
    std::string expected;
};

// Test names show the case's input.
void PrintTo(const PathCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.input); }

class ConverterReplaceExtension : public ::testing::TestWithParam<PathCase> {};

// Only a dot in the last component counts: "a.b.c" loses ".c", "my.dir" is left alone, and a
// leading dot as in ".profile" belongs to the name, so ".bmp" is added after it; an empty path
// becomes just ".bmp".
TEST_P(ConverterReplaceExtension, ReplacesOnlyTheFileNameExtension) {
    EXPECT_EQ(std::string(replace_extension(GetParam().input, ".bmp").view()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ConverterReplaceExtension,
                         ::testing::Values(PathCase{"sub\\photo.jpg", "sub\\photo.bmp"},
                                           PathCase{"README", "README.bmp"}, PathCase{".profile", ".profile.bmp"},
                                           PathCase{"c:\\out\\.x", "c:\\out\\.x.bmp"},
                                           PathCase{"c:\\my.dir\\README", "c:\\my.dir\\README.bmp"},
                                           PathCase{"a.b.c", "a.b.bmp"}, PathCase{"", ".bmp"}));

class ConverterSanitizePath : public ::testing::TestWithParam<PathCase> {};

// In the table ?, *, ", <, > and | each become "_", and two or four backslashes after a drive
// prefix fold to one. A colon inside a folder name, a control character and doubled backslashes in
// a path without a drive prefix are kept as given.
TEST_P(ConverterSanitizePath, ReplacesForbiddenCharacters) {
    gen::string path(GetParam().input.c_str());
    sanitize_path(path);
    EXPECT_EQ(std::string(path.view()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, ConverterSanitizePath,
                         ::testing::Values(PathCase{"c:\\out\\what?.bmp", "c:\\out\\what_.bmp"},
                                           PathCase{"a*b\"c<d>e|f", "a_b_c_d_e_f"},
                                           PathCase{"c:\\\\a.bmp", "c:\\a.bmp"},
                                           PathCase{"c:\\\\\\\\a.bmp", "c:\\a.bmp"},
                                           PathCase{"c:\\a:b\\\x01.bmp", "c:\\a:b\\\x01.bmp"},
                                           PathCase{"x\\\\y", "x\\\\y"}));

class ConverterDestinations : public TempDriveTest {
protected:
    bool exists(const std::string& relative) const { return std::filesystem::exists(on_drive(relative)); }
    // Mode 0444 leaves the owner unable to write the file, the case the delete helpers must
    // refuse.
    void make_read_only(const std::string& relative) const { chmod(on_drive(relative).c_str(), 0444); }
};

// Drive letters in either case, the host's Windows form of a drive path, and names relative to the
// working directory all resolve onto the drive. Several missing levels are made in one call, and a
// folder that already exists also succeeds.
TEST_F(ConverterDestinations, EnsureFolderMakesEveryMissingLevel) {
    std::filesystem::create_directories(on_drive("out"));
    EXPECT_TRUE(ensure_folder("c:\\out"));
    EXPECT_TRUE(ensure_folder("c:\\out\\x\\y"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("out/x/y")));
    EXPECT_TRUE(ensure_folder("C:\\new"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("new")));
    EXPECT_TRUE(ensure_folder(host::windows_form(on_drive("deep/er"))));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("deep/er")));

    // Relative names resolve against the process's working directory, so it is moved onto the
    // drive first.
    std::filesystem::current_path(drive_);
    EXPECT_TRUE(ensure_folder("rel"));
    EXPECT_TRUE(ensure_folder("rel2\\inner"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("rel2/inner")));
}

// Refused cases: an empty path, a level below an existing file, a drive letter with no mapping,
// and a folder that mode 0555 leaves unwritable. The mode is set back afterwards so the folder is
// writable again.
TEST_F(ConverterDestinations, EnsureFolderFailsWhereNothingCanBeWritten) {
    EXPECT_FALSE(ensure_folder(""));
    write_file("file.txt");
    EXPECT_FALSE(ensure_folder("c:\\file.txt\\sub"));
    EXPECT_FALSE(ensure_folder("q:\\unmapped\\x"));
    std::filesystem::create_directories(on_drive("locked"));
    chmod(on_drive("locked").c_str(), 0555);
    EXPECT_FALSE(ensure_folder("c:\\locked"));
    chmod(on_drive("locked").c_str(), 0755);
}

// The folder is read at the first name asked for: files made, removed or renamed by
// others after that must still count as a look at the folder would count them.
TEST_F(ConverterDestinations, FreeNameCountsPastTakenNames) {
    OutputNames names;
    std::filesystem::create_directories(on_drive("out"));
    write_file("out/B(1).BMP");
    write_file("out/gone.bmp");
    const auto free_name = [&](const char* path, const char* ext) {
        return std::string(names.free_name(path, ext).view());
    };
    EXPECT_EQ(free_name("c:\\out\\a.bmp", ".bmp"), "c:\\out\\a.bmp");
    write_file("out/a.bmp");
    write_file("out/a(1).bmp");
    EXPECT_EQ(free_name("c:\\out\\a.bmp", ".bmp"), "c:\\out\\a(2).bmp");
    write_file("out/b.bmp");
    // b.bmp is on disk and B(1).BMP counts against b(1) despite its case, so the count reaches 2.
    // Asking again through C:\OUT gives the same b(2), because a name that was only proposed is
    // not held.
    EXPECT_EQ(free_name("c:\\out\\b.bmp", ".bmp"), "c:\\out\\b(2).bmp");
    EXPECT_EQ(free_name("C:\\OUT\\b.bmp", ".bmp"), "C:\\OUT\\b(2).bmp");
    std::filesystem::remove(on_drive("out/gone.bmp"));
    EXPECT_EQ(free_name("c:\\out\\GONE.bmp", ".bmp"), "c:\\out\\GONE.bmp");
    std::filesystem::rename(on_drive("out/a.bmp"), on_drive("out/moved.bmp"));
    EXPECT_EQ(free_name("c:\\out\\a.bmp", ".bmp"), "c:\\out\\a.bmp");
    write_file("my.dir/x");
    // With an empty extension the counter goes after the whole name x; the dot in my.dir is not
    // taken as the start of an extension.
    EXPECT_EQ(free_name("c:\\my.dir\\x", ""), "c:\\my.dir\\x(1)");
    std::filesystem::current_path(drive_);
    EXPECT_EQ(free_name("my.dir\\x", ""), "my.dir\\x(1)");
}

// A temporary file takes the name claimed for it; without -ov a file someone made under
// that name meanwhile is kept and the result takes the next free name.
TEST_F(ConverterDestinations, GivenNameNeverOverwritesWithoutReplace) {
    std::filesystem::create_directories(on_drive("out"));
    write_file("out/Kept.bmp", "old");
    // Each row claims a name, may have someone else's file appear there, then moves a freshly
    // written temporary file onto it with give_name.
    const struct {
        const char* label;
        bool replace;
        const char* claimed;
        const char* made_meanwhile;  // by someone else, after the claim; null: none
        const char* expected_path;
        const char* expected_file;
    } cases[] = {
        {"free_name", false, "c:\\out\\new.bmp", nullptr, "c:\\out\\new.bmp", "out/new.bmp"},
        {"made_meanwhile", false, "c:\\out\\race.bmp", "out/race.bmp", "c:\\out\\race(1).bmp", "out/race(1).bmp"},
        {"replaced_in_its_case", true, "c:\\out\\KEPT.BMP", nullptr, "c:\\out\\KEPT.BMP", "out/Kept.bmp"},
        {"replaced_when_made_meanwhile", true, "c:\\out\\over.bmp", "out/over.bmp", "c:\\out\\over.bmp",
         "out/over.bmp"},
    };
    OutputNames names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gen::string path(c.claimed);
        // A claimed name may come back only when replacing; this precondition keeps each row's
        // expectations independent of the rows before it.
        ASSERT_FALSE(names.taken(c.claimed) && !c.replace);
        if (c.made_meanwhile != nullptr) write_file(c.made_meanwhile, "theirs");
        std::string reason;
        // The temporary file is made in the result's own folder and filled through its host path,
        // so give_name has real content to place.
        const std::string temporary = host::create_temporary_file("c:\\out", &reason);
        ASSERT_FALSE(temporary.empty()) << reason;
        test_support::write_file(host::map_path(temporary), "result");
        // give_name may rewrite path to the name it finally used and returns the host path of the
        // file; both are checked.
        const std::string result = names.give_name(temporary, path, ".bmp", c.replace, reason);
        EXPECT_EQ(result, on_drive(c.expected_file)) << reason;
        EXPECT_EQ(std::string(path.view()), c.expected_path);
        EXPECT_EQ(read_file(on_drive(c.expected_file)), "result");
        if (c.made_meanwhile != nullptr && !c.replace) {
            EXPECT_EQ(read_file(on_drive(c.made_meanwhile)), "theirs");
        }
        EXPECT_TRUE(names.taken(c.expected_path));
    }
    // Replacing KEPT.BMP wrote into the existing Kept.bmp under its on-disk spelling, rather than
    // making a second, upper-case file.
    EXPECT_FALSE(exists("out/KEPT.BMP"));
}

TEST_F(ConverterDestinations, DeleteFileLeavesReadOnlyFiles) {
    // An absent file counts as deleted, the name matches regardless of case, and a read-only file
    // is reported and kept.
    EXPECT_TRUE(delete_file("c:\\absent.bmp"));
    write_file("a.bmp");
    EXPECT_TRUE(delete_file("C:\\A.BMP"));
    EXPECT_FALSE(exists("a.bmp"));
    write_file("r.bmp");
    make_read_only("r.bmp");
    EXPECT_FALSE(delete_file("c:\\r.bmp"));
    EXPECT_TRUE(exists("r.bmp"));
}

TEST_F(ConverterDestinations, DeleteMatchingTakesOnlyWritableMatchingFiles) {
    for (const char* name : {"t/a.tmp", "t/b.TMP", "t/c.jpg", "t/r.tmp", "t/sub.tmp/inner.tmp"}) write_file(name);
    make_read_only("t/r.tmp");
    // The pattern matches extensions in either case but takes only plain files directly in the
    // folder, so the folder sub.tmp and the file inside it stay. The last call names a folder that
    // does not exist, and the test asks only that it return.
    delete_matching("c:\\t", "*.tmp");
    EXPECT_FALSE(exists("t/a.tmp"));
    EXPECT_FALSE(exists("t/b.TMP"));
    EXPECT_TRUE(exists("t/c.jpg"));
    EXPECT_TRUE(exists("t/r.tmp"));
    EXPECT_TRUE(exists("t/sub.tmp/inner.tmp"));
    delete_matching("c:\\missing", "*.*");
}

}  // namespace
