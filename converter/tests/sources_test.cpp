/*
 * Checks the source side of the converter on its own routines. split_mask turns a mask into a
 * folder and a pattern; the folder is the working directory when the mask has no usable folder
 * part. find_files searches a folder, optionally recursing, in one of three orders. read_list_file
 * and build_masks gather masks from s= and a list file, and build_source_table splits and searches
 * each mask. The folder-search and list tests run on a temporary drive seen as c:\.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/sources.h"
#include "host/host.h"
#include "test_support/temp_drive_test.h"

namespace {

// Copies each gen::string's view into a std::string, so EXPECT_EQ can compare whole lists and
// print them when they differ.
std::vector<std::string> texts(const gen::array_ptr<gen::string>& list) {
    std::vector<std::string> result;
    for (const gen::string* text : list) result.emplace_back(text->view());
    return result;
}

// ---- splitting masks ---------------------------------------------------------------------

struct MaskCase {
    std::string mask;
    std::string folder;  // empty: the working directory
    // The name part; "*.*" when the mask ends in a separator.
    std::string pattern;
};

// Test names show the case's input.
void PrintTo(const MaskCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.mask); }

class ConverterSplitMask : public ::testing::TestWithParam<MaskCase> {};

// An empty expected folder is resolved at run time, since masks without a folder depend on the
// working directory.
TEST_P(ConverterSplitMask, GivesFolderAndPattern) {
    gen::string folder, pattern;
    split_mask(GetParam().mask, folder, pattern);
    const std::string expected_folder = GetParam().folder.empty() ? host::working_directory() : GetParam().folder;
    EXPECT_EQ(std::string(folder.view()), expected_folder);
    EXPECT_EQ(std::string(pattern.view()), GetParam().pattern);
}

// "c:\\*.jpg" keeps the root's separator. "c:*.gif" has no separator, so all of it is the pattern.
// "\\*.jpg" loses its leading separator and takes the working directory.
INSTANTIATE_TEST_SUITE_P(Masks, ConverterSplitMask,
                         ::testing::Values(MaskCase{"c:\\pics\\*.jpg", "c:\\pics", "*.jpg"},
                                           MaskCase{"c:\\pics\\", "c:\\pics", "*.*"},
                                           MaskCase{"c:\\*.jpg", "c:\\", "*.jpg"},
                                           MaskCase{"\\home\\me\\pics\\*.jpg", "\\home\\me\\pics", "*.jpg"},
                                           MaskCase{"*.png", "", "*.png"}, MaskCase{"c:*.gif", "", "c:*.gif"},
                                           MaskCase{"\\*.jpg", "", "*.jpg"}));

// ---- searching folders -------------------------------------------------------------------

class ConverterFindFiles : public TempDriveTest {
protected:
    void SetUp() override {
        TempDriveTest::SetUp();
        // Names mix case, and x.jpg is a folder whose name matches *.jpg. Searches never list that
        // folder as a file.
        for (const char* name : {"in/b.jpg", "in/A.jpg", "in/C.JPG", "in/d.png", "in/sub/y.jpg", "in/Sub2/z.jpg",
                                 "in/x.jpg/inner.jpg", "in/sub/deeper/w.jpg"}) {
            write_file(name);
        }
    }

    // Sort order 0 leaves the order open, 1 sorts ascending and 2 descending, as the tests below
    // show.
    std::vector<std::string> find(const std::string& folder, const std::string& pattern, int sort_order,
                                  bool recurse) {
        gen::array_ptr<gen::string> files;
        find_files(files, folder, pattern, sort_order, recurse);
        return texts(files);
    }
};

TEST_F(ConverterFindFiles, SortsWholePathsWithoutRegardToCase) {
    const std::vector<std::string> ascending{"c:\\in\\A.jpg", "c:\\in\\b.jpg", "c:\\in\\C.JPG"};
    // A, b, C shows that case is ignored; byte order would put C before b. d.png fails the
    // pattern.
    EXPECT_EQ(find("c:\\in", "*.jpg", 1, false), ascending);
    EXPECT_EQ(find("c:\\in", "*.jpg", 2, false), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    // Order 0 promises no order, so both lists are sorted before comparing.
    std::vector<std::string> unsorted = find("c:\\in", "*.jpg", 0, false);
    std::vector<std::string> expected = ascending;
    std::sort(unsorted.begin(), unsorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(unsorted, expected);
}

// The folder's own files come first, then each subfolder in case-blind order (sub, Sub2, x.jpg).
// Each subfolder is searched whole, deeper levels included, before the next one.
TEST_F(ConverterFindFiles, RecursesAfterTheFolderOwnFilesInSortedOrder) {
    EXPECT_EQ(find("c:\\in", "*.jpg", 1, true),
              (std::vector<std::string>{"c:\\in\\A.jpg", "c:\\in\\b.jpg", "c:\\in\\C.JPG", "c:\\in\\sub\\y.jpg",
                                        "c:\\in\\sub\\deeper\\w.jpg", "c:\\in\\Sub2\\z.jpg",
                                        "c:\\in\\x.jpg\\inner.jpg"}));
}

TEST_F(ConverterFindFiles, DriveRootGivesDoubledSeparator) {
    write_file("top.jpg");
    // Joining the root "c:\\" with a separator gives two backslashes before top.jpg.
    EXPECT_EQ(find("c:\\", "*.jpg", 1, false), std::vector<std::string>{"c:\\\\top.jpg"});
}

TEST_F(ConverterFindFiles, HostFormAndRelativeFolders) {
    const std::string host_folder = host::windows_form(on_drive("in"));
    // The pattern a.* matches A.jpg, so matching ignores case too, and the host form of the folder
    // is kept in the result.
    EXPECT_EQ(find(host_folder, "a.*", 0, false), std::vector<std::string>{host_folder + "\\A.jpg"});

    std::filesystem::current_path(drive_);
    const std::string before = host::working_directory();
    // Resolved against drive_: 7 counts all .jpg files at every depth, C.JPG among them and d.png
    // left out.
    EXPECT_EQ(find("in", "*.jpg", 1, true).size(), 7u);
    // Descending still puts a folder's own files before its subfolders', and results keep the
    // relative form given.
    EXPECT_EQ(find("in\\sub", "*.*", 2, true),
              (std::vector<std::string>{"in\\sub\\y.jpg", "in\\sub\\deeper\\w.jpg"}));
    // find_files leaves the working directory as it found it.
    EXPECT_EQ(host::working_directory(), before);
}

TEST_F(ConverterFindFiles, MissingFolderAndNamesHoldingSeparatorsFindNothing) {
    EXPECT_TRUE(find("c:\\nothing", "*.*", 1, true).empty());
    // An unmapped drive letter gives an empty list, just as a missing folder does.
    EXPECT_TRUE(find("q:\\unmapped", "*.*", 1, true).empty());
    write_file("odd/..\\..\\escape.jpg");
    EXPECT_TRUE(find("c:\\odd", "*.*", 0, false).empty());
}

// ---- list files and masks -----------------------------------------------------------------

class ConverterListFile : public TempDriveTest {};

TEST_F(ConverterListFile, TakesLinesOfTwoOrMoreCharactersWithoutTrailingControls) {
    const std::string long_line(600, 'm');
    write_file("list.txt", "c:\\a\\*.bmp\r\n\nx\nc:\\b\\*.gif\t\x01\n\t\n" + long_line +
                               "\nc:\\\xe9t\xe9\\*.jpg");
    gen::array_ptr<gen::string> masks;
    read_list_file("c:\\list.txt", masks);
    // Trailing CR, tab and the 0x01 byte are stripped, and lines under two characters ("", "x", a
    // lone tab) are dropped. The 600-character line is cut into 259 + 259 + 82. The last line
    // counts without a newline, its bytes above 127 kept.
    EXPECT_EQ(texts(masks), (std::vector<std::string>{"c:\\a\\*.bmp", "c:\\b\\*.gif", std::string(259, 'm'),
                                                      std::string(259, 'm'), std::string(82, 'm'),
                                                      "c:\\\xe9t\xe9\\*.jpg"}));
}

TEST_F(ConverterListFile, MissingFileAddsNothing) {
    gen::array_ptr<gen::string> masks;
    read_list_file("c:\\absent.txt", masks);
    // An unreadable file adds nothing and raises nothing.
    EXPECT_TRUE(masks.empty());
}

TEST_F(ConverterListFile, SourceTableHasOneSearchedEntryPerMask) {
    write_file("a/one.bmp");
    write_file("a/two.gif");
    write_file("b/three.gif");
    write_file("list.txt", "c:\\b\\*.gif\nc:\\missing\\*.*\n");
    BATCH_OPTIONS batch;
    batch.source_folder = "c:\\a\\*.bmp";
    batch.list_file = "c:\\list.txt";
    const gen::array_ptr<gen::string> masks = build_masks(batch);
    // The s= mask comes first, then the list file's masks in file order, even one whose folder is
    // missing.
    EXPECT_EQ(texts(masks), (std::vector<std::string>{"c:\\a\\*.bmp", "c:\\b\\*.gif", "c:\\missing\\*.*"}));

    // One entry per mask, in mask order: a missing folder still gets an entry with no files, and
    // *.bmp leaves two.gif out.
    const gen::array_ptr<SRC_TABLE> table = build_source_table(masks, batch);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(std::string(table[0]->folder.view()), "c:\\a");
    EXPECT_EQ(std::string(table[0]->pattern.view()), "*.bmp");
    EXPECT_EQ(texts(table[0]->files), std::vector<std::string>{"c:\\a\\one.bmp"});
    EXPECT_EQ(texts(table[1]->files), std::vector<std::string>{"c:\\b\\three.gif"});
    EXPECT_TRUE(table[2]->files.empty());
}

}  // namespace
