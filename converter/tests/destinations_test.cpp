#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "converter/destinations.h"
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

struct PathCase {
    std::string input;
    std::string expected;
};

// Test names show the case's input.
void PrintTo(const PathCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.input); }

class ConverterReplaceExtension : public ::testing::TestWithParam<PathCase> {};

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
    void make_read_only(const std::string& relative) const { chmod(on_drive(relative).c_str(), 0444); }
};

TEST_F(ConverterDestinations, EnsureFolderMakesEveryMissingLevel) {
    std::filesystem::create_directories(on_drive("out"));
    EXPECT_TRUE(ensure_folder("c:\\out"));
    EXPECT_TRUE(ensure_folder("c:\\out\\x\\y"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("out/x/y")));
    EXPECT_TRUE(ensure_folder("C:\\new"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("new")));
    EXPECT_TRUE(ensure_folder(host::windows_form(on_drive("deep/er"))));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("deep/er")));

    std::filesystem::current_path(drive_);
    EXPECT_TRUE(ensure_folder("rel"));
    EXPECT_TRUE(ensure_folder("rel2\\inner"));
    EXPECT_TRUE(std::filesystem::is_directory(on_drive("rel2/inner")));
}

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

TEST_F(ConverterDestinations, UniqueNameCountsPastTakenNames) {
    EXPECT_EQ(std::string(unique_name("c:\\a.bmp", ".bmp").view()), "c:\\a.bmp");
    write_file("a.bmp");
    write_file("a(1).bmp");
    EXPECT_EQ(std::string(unique_name("c:\\a.bmp", ".bmp").view()), "c:\\a(2).bmp");
    write_file("my.dir/x");
    EXPECT_EQ(std::string(unique_name("c:\\my.dir\\x", "").view()), "c:\\my.dir\\x(1)");
}

TEST_F(ConverterDestinations, DeleteFileLeavesReadOnlyFiles) {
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
    delete_matching("c:\\t", "*.tmp");
    EXPECT_FALSE(exists("t/a.tmp"));
    EXPECT_FALSE(exists("t/b.TMP"));
    EXPECT_TRUE(exists("t/c.jpg"));
    EXPECT_TRUE(exists("t/r.tmp"));
    EXPECT_TRUE(exists("t/sub.tmp/inner.tmp"));
    delete_matching("c:\\missing", "*.*");
}

}  // namespace
