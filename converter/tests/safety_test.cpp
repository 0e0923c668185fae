// What picmill leaves on disk when things go wrong, and what it tells the user: results
// never lost to a failed save, sources removed only when their result stands, links and
// special files, paths with spaces and wildcards, and the reason behind each failure.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

class ConverterSafety : public ConverterProgram {
protected:
    // Every char of the text becomes one byte. A string built with an explicit length, like
    // kBadBmp, keeps its zero bytes.
    void write_text(const std::string& relative, const std::string& text) const {
        write_bytes(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // The pixel at column 0, row 0, as channel values comparable with the colour given to Picture,
    // e.g. {0, 0, 255} for Picture{4, 3, 0, 0, 255}.
    std::vector<int> first_pixel(const std::string& relative) const { return pixel_at(relative, 0, 0); }
    int width_of(const std::string& relative) const { return size_of(relative).first; }

    // fs::is_symlink does not follow the link. A result that replaced a link therefore reads false
    // here, whatever the link pointed to.
    bool is_link(const std::string& relative) const { return fs::is_symlink(drive_ / relative); }

    // The line picmill writes on standard error for a path of the drive.
    std::string reason_line(const std::string& relative, const std::string& reason) const {
        return "picmill: " + (drive_ / relative).string() + ": " + reason + "\n";
    }
};

// Standard output of one file that loads and then fails to be written: unchanged by the
// reasons, which go to standard error.
const std::regex kOneFileNotWritten(" 1 graphic files found\n\n\n a\\.bmp\\.*\\.\\.Ok\n   Processing\\.*\\.\\.Ok\n"
                                    "   Saving\\.*\\.\\.Converting failed\nTask finished\n");

// ---- results are never lost ------------------------------------------------------------

struct FailedSaveCase {
    // Used for the test's name suffix and, through PrintTo, in failure messages.
    const char* name;
    std::vector<std::string> arguments;
    // In the OldResult case this is the earlier result in out. In both in-place cases it is the
    // source, which is also where the result would go.
    std::string kept;  // the file that must stay byte for byte
};

// gtest prints this name instead of the struct's bytes when a case fails.
void PrintTo(const FailedSaveCase& c, std::ostream* out) { *out << c.name; }

class ConverterFailedSave : public ConverterSafety, public ::testing::WithParamInterface<FailedSaveCase> {};

// No BMP has 7 bits per pixel: the save fails where the old result used to be deleted
// first.
TEST_P(ConverterFailedSave, LeavesWhatWasThere) {
    write_bmp("in/a.bmp", Picture{5, 3, 1, 2, 3});
    // In the in-place cases this file is unrelated, and the check that out holds only a.bmp shows
    // nothing was written beside it.
    write_text("out/a.bmp", "the previous result");
    // Snapshot taken before the run and compared byte for byte after it.
    const std::vector<std::uint8_t> kept_before = bytes_of(GetParam().kept);
    const RunResult run = picmill(GetParam().arguments);
    // A file that cannot be saved does not fail the batch: the exit code stays 0.
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(std::regex_match(run.output, kOneFileNotWritten)) << run.output;
    EXPECT_EQ(bytes_of(GetParam().kept), kept_before);
    // Only a.bmp is left in in, so no temporary file remains. Under -remsrc the source also stays,
    // because its result was never written.
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.bmp"});  // no temporary file left
    EXPECT_EQ(files_in("out"), std::vector<std::string>{"a.bmp"});
    // The folder is the part of kept before its first '/', "out" or "in". The reason names a.bmp
    // in that folder, the place the result was to be saved.
    const std::string folder = GetParam().kept.substr(0, GetParam().kept.find('/'));
    EXPECT_EQ(run.errors, reason_line(folder + "/a.bmp", "this depth or size cannot be written (7 bits per pixel)"));
}

// The three cases cover a result in another folder, a conversion in place, and a conversion in
// place with -remsrc.
INSTANTIATE_TEST_SUITE_P(
    Overwrite, ConverterFailedSave,
    ::testing::Values(FailedSaveCase{"OldResult", {"s=c:\\in\\a.bmp", "d=c:\\out", "-ov", "-cd7"}, "out/a.bmp"},
                      FailedSaveCase{"SourceConvertedInPlace", {"s=c:\\in\\a.bmp", "-ov", "-cd7"}, "in/a.bmp"},
                      FailedSaveCase{"InPlaceRemovingSources", {"s=c:\\in\\a.bmp", "-ov", "-cd7", "-remsrc"}, "in/a.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without d= each source is its own result, so -remsrc must keep both. The files stay and are now
// 20 wide.
TEST_F(ConverterSafety, SourceConvertedInPlaceIsNotRemovedWithItsResult) {
    write_bmp("in/a.bmp", Picture{40, 3});
    write_bmp("in/b.bmp", Picture{50, 3});
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "-w20", "-ov", "-remsrc"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(files_in("in"), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_EQ(width_of("in/a.bmp"), 20);
    EXPECT_EQ(width_of("in/b.bmp"), 20);
}

// pic.bmp and pic.dib both become out\pic.bmp: the second wins, and the first source,
// whose result is gone, stays.
TEST_F(ConverterSafety, SourceWhoseResultWasWrittenOverStays) {
    write_bmp("in/pic.bmp", Picture{4, 3, 255, 0, 0});
    write_bmp("in/pic.dib", Picture{4, 3, 0, 0, 255});
    // With -sortlstaz, pic.bmp is handled before pic.dib, as the pixels show: out\pic.bmp ends up
    // with pic.dib's blue.
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-remsrc", "-sortlstaz"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(files_in("out"), std::vector<std::string>{"pic.bmp"});
    EXPECT_EQ(first_pixel("out/pic.bmp"), (std::vector<int>{0, 0, 255}));
    // pic.dib is removed because its result stands. pic.bmp's result was written over, so it stays
    // red.
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"pic.bmp"});
    EXPECT_EQ(first_pixel("in/pic.bmp"), (std::vector<int>{255, 0, 0}));
}

// df= naming a source: that source holds the last result and is not removed.
TEST_F(ConverterSafety, SourceThatIsTheDestinationFileStays) {
    write_bmp("in/a.bmp", Picture{4, 3, 255, 0, 0});
    write_bmp("in/b.bmp", Picture{4, 3, 0, 255, 0});
    // Sorted, b.bmp comes last and its green ends in a.bmp. b.bmp is then removed, while a.bmp,
    // the destination itself, is kept.
    ASSERT_EQ(picmill({"s=c:\\in\\*.bmp", "df=c:\\in\\a.bmp", "-ov", "-remsrc", "-sortlstaz"}).exit_code, 0);
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.bmp"});
    EXPECT_EQ(first_pixel("in/a.bmp"), (std::vector<int>{0, 255, 0}));
}

// ---- nothing is written elsewhere --------------------------------------------------------

struct LinkCase {
    const char* name;
    // Whether elsewhere/victim.bmp exists before the run, which decides whether out/a.bmp is a
    // dangling link or a link to a file.
    bool target_exists;
    std::vector<std::string> options;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class ConverterLinkAtResult : public ConverterSafety, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ConverterLinkAtResult, IsReplacedNotFollowed) {
    write_bmp("in/a.bmp", Picture{5, 3});
    fs::create_directories(drive_ / "out");
    fs::create_directories(drive_ / "elsewhere");
    if (GetParam().target_exists) write_text("elsewhere/victim.bmp", "precious");
    // out/a.bmp points outside out, at a file that may not exist.
    fs::create_symlink(drive_ / "elsewhere/victim.bmp", drive_ / "out/a.bmp");
    std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    ASSERT_EQ(picmill(arguments).exit_code, 0);
    // Nothing is created through a dangling link, and an existing target keeps its content.
    EXPECT_EQ(files_in("elsewhere"),
              GetParam().target_exists ? std::vector<std::string>{"victim.bmp"} : std::vector<std::string>{});
    if (GetParam().target_exists) {
        EXPECT_EQ(read_file(drive_ / "elsewhere/victim.bmp"), "precious");
    }
    // Only an existing target without -ov makes a.bmp count as taken, so the result becomes
    // a(1).bmp. In every other case the link itself gives way to the result, the dangling one even
    // without -ov.
    const std::string result = GetParam().target_exists && GetParam().options.empty() ? "out/a(1).bmp" : "out/a.bmp";
    // In the ToAFile case out/a.bmp is still the link, so the file checked is a(1).bmp, and it
    // must be a plain file.
    EXPECT_FALSE(is_link(result));
    EXPECT_EQ(width_of(result), 5);
}

INSTANTIATE_TEST_SUITE_P(Links, ConverterLinkAtResult,
                         ::testing::Values(LinkCase{"DanglingOverwrite", false, {"-ov"}},
                                           LinkCase{"Dangling", false, {}},
                                           LinkCase{"ToAFileOverwrite", true, {"-ov"}},
                                           LinkCase{"ToAFile", true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe would block the batch on its open; a link to a picture is converted.
TEST_F(ConverterSafety, SearchPassesOverWhatIsNotAFile) {
    // The folder holds a plain picture (a), a pipe (b), a link to a picture (c) and a dangling
    // link (d). Only a and c count: " 2 graphic files found".
    write_bmp("in/a.bmp");
    // mkfifo returns 0 on success; the pipe gets mode 0644.
    ASSERT_EQ(mkfifo((drive_ / "in/b.bmp").c_str(), 0644), 0);
    write_bmp("elsewhere/c.bmp");
    fs::create_symlink(drive_ / "elsewhere/c.bmp", drive_ / "in/c.bmp");
    fs::create_symlink(drive_ / "elsewhere/missing.bmp", drive_ / "in/d.bmp");
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-sf"});
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.output.starts_with(" 2 graphic files found\n")) << run.output;
    // The link's picture is converted under the link's name, c.bmp.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a.bmp", "c.bmp"}));
}

// Each argument arrives whole here: paths keep their spaces; an element of several
// options still splits.
TEST_F(ConverterSafety, PathsKeepTheirSpaces) {
    write_bmp("my pics/a.bmp", Picture{8, 3});
    // The two paths arrive whole with their spaces, while "-ov -w4", one element, still acts as
    // two options.
    ASSERT_EQ(picmill({"s=C:\\my pics\\*.bmp", "d=C:\\My Output", "-ov -w4"}).exit_code, 0);
    EXPECT_EQ(files_in("My Output"), std::vector<std::string>{"a.bmp"});
    // Width 4 shows that -w4 took effect from the shared element.
    EXPECT_EQ(width_of("My Output/a.bmp"), 4);
    // No folder "My" exists, so d= was not cut at its space.
    EXPECT_FALSE(exists("My"));
}

TEST_F(ConverterSafety, LogGoesWhereThePicturesGo) {
    write_bmp("in/a.bmp");
    // The d= path holds ?, | and *, characters a host folder name is kept from.
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\what?|*", "-log"}).exit_code, 0);
    // Each of the three characters becomes '_', and batch.log lands beside the picture in that
    // folder.
    EXPECT_EQ(files_in("what___"), (std::vector<std::string>{"a.bmp", "batch.log"}));
    // files_in("") lists every file on the drive by its relative path, so nothing was written
    // anywhere else.
    EXPECT_EQ(files_in(""), (std::vector<std::string>{"in/a.bmp", "what___/a.bmp", "what___/batch.log"}));
}

// ---- reasons -------------------------------------------------------------------------------

struct ReasonCase {
    const char* name;
    // Written in order with write_text before the run.
    std::vector<std::pair<std::string, std::string>> files;  // relative path, content
    std::vector<std::string> arguments;
    std::string output;                     // standard output, dots of progress removed
    std::string reason_path;                // relative to the drive; empty: none
    // The text after "picmill: " and the optional path.
    std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class ConverterFailureReason : public ConverterSafety, public ::testing::WithParamInterface<ReasonCase> {};

// The explicit length 18 keeps the header's zero bytes, at which a plain C string would stop.
const std::string kBadBmp = std::string("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) + std::string(36, '\xff');

TEST_P(ConverterFailureReason, NamesTheFileAndTheReason) {
    for (const auto& [path, content] : GetParam().files) write_text(path, content);
    const RunResult run = picmill(GetParam().arguments);
    // Progress dots depend on the library; everything else stands as it was.
    std::string output = std::regex_replace(run.output, std::regex("([a-z])\\.+\\.\\."), "$1..");
    output = std::regex_replace(output, std::regex("(Processing|Saving)\\.+"), "$1");
    EXPECT_EQ(output, GetParam().output);
    // An empty reason_path gives "picmill: <reason>\n" with no path part, as NoSourceGiven
    // expects.
    const std::string line =
        "picmill: " + (GetParam().reason_path.empty() ? "" : (drive_ / GetParam().reason_path).string() + ": ") +
        GetParam().reason + "\n";
    // Standard error must hold exactly this one line.
    EXPECT_EQ(run.errors, line);
}

// Built once, before the tests run, by an immediately called lambda; held as a string so it fits
// ReasonCase's text contents.
const std::string kGoodBmp = [] {
    const std::vector<std::uint8_t> bytes = bmp_file(Picture{}, 24);
    return std::string(bytes.begin(), bytes.end());
}();

// Standard output as far as a loaded a.bmp, shared by cases whose failure comes later.
const std::string kLoaded = " 1 graphic files found\n\n\n a.bmp..Ok\n";

// FolderCannotBeMade makes "blocked" a plain file, so c:\blocked\out cannot be made and the
// system's "Not a directory" follows the reason. NothingMatches gives a.bmp the content "x", which
// no check reads, since *.jpg never matches it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConverterFailureReason,
    ::testing::Values(
        ReasonCase{"NotAPicture",
                   {{"in/a.xyz", "just some words"}},
                   {"s=c:\\in\\*.*", "d=c:\\out"},
                   " 1 graphic files found\n\n\n a.xyz..Loading failed\nTask finished\n",
                   "in/a.xyz",
                   "not a picture in any known format, or a kind of it that cannot be read"},
        ReasonCase{"Damaged",
                   {{"in/a.bmp", kBadBmp}},
                   {"s=c:\\in\\*.*", "d=c:\\out"},
                   " 1 graphic files found\n\n\n a.bmp..Loading failed\nTask finished\n",
                   "in/a.bmp",
                   "damaged or unsupported picture data"},
        ReasonCase{"FolderCannotBeMade",
                   {{"in/a.bmp", kGoodBmp},
                    {"blocked", "a file"}},
                   {"s=c:\\in\\*.*", "d=c:\\blocked\\out"},
                   kLoaded + "\nCannot create folder c:\\blocked\\out\n or it is not available for writing\n"
                             "Converting failed\nTask finished\n",
                   "blocked/out",
                   "folder cannot be made: Not a directory"},
        ReasonCase{"MissingFolder",
                   {},
                   {"s=c:\\nowhere\\*.bmp"},
                   " 0 graphic files found\n\n",
                   "nowhere",
                   "folder does not exist"},
        ReasonCase{"NothingMatches",
                   {{"in/a.bmp", "x"}},
                   {"s=c:\\in\\*.jpg"},
                   " 0 graphic files found\n\n",
                   "in",
                   "no file matches *.jpg"},
        ReasonCase{"MissingListFile",
                   {},
                   {"srclst=c:\\list.txt"},
                   " 0 graphic files found\n\n",
                   "list.txt",
                   "list file cannot be read: No such file or directory"},
        ReasonCase{"NoSourceGiven",
                   {},
                   {"-ov"},
                   " 0 graphic files found\n\n",
                   "",
                   "no source given: name the pictures with s=<mask> or srclst=<list file>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterSafety, ReadOnlyResultInTheWayIsExplained) {
    write_bmp("in/a.bmp");
    write_text("out/a.bmp", "old");
    // 0444 makes the old result read-only for everyone; chmod's result is not checked.
    chmod((drive_ / "out/a.bmp").c_str(), 0444);
    // -ov is given, yet the read-only file must stay "old", and the reason says why.
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov"});
    EXPECT_EQ(read_file(drive_ / "out/a.bmp"), "old");
    EXPECT_EQ(run.errors, reason_line("out/a.bmp", "a read-only file or a folder of this name is in the way; left as it is"));
}

}  // namespace
