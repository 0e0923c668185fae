// The real picmill program on real files, loading and saving through the real qbmp.so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <utility>

#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

// A process exit status keeps only its low eight bits, so the program's -1 comes back as 255.
TEST_F(ConverterProgram, WithoutArgumentsShowsBannerAndHelp) {
    const RunResult run = picmill({});
    EXPECT_EQ(run.exit_code, 255);  // -1
    // The banner comes first, starting with its newline and top border, and the help follows it.
    EXPECT_TRUE(run.output.starts_with("\n//" + std::string(73, '=') + "//\n"));
    EXPECT_NE(run.output.find("Tallowmere Software"), std::string::npos);
    EXPECT_NE(run.output.find("The Tallowmere Software team\n"), std::string::npos);
    EXPECT_NE(run.output.find("\n  -ov "), std::string::npos);
}

// Every way of asking prints the notice and the options, and converts nothing.
TEST_F(ConverterProgram, HelpRequestShowsTheOptionsAndConvertsNothing) {
    write_bmp("in/a.bmp");
    // With a source mask given, each help form still stops the run before any search: no
    // files-found line, and the input folder is left as it was.
    for (const char* form : {"-?", "-h", "--help", "/?"}) {
        const RunResult run = picmill({"s=c:\\in\\*.*", form});
        EXPECT_EQ(run.exit_code, 0) << form;
        // Help requested by an option starts with the notice, with no banner in front of it.
        EXPECT_TRUE(run.output.starts_with(" Do you have any troubles or questions?\n")) << form;
        EXPECT_NE(run.output.find("\n  -cd<n> "), std::string::npos) << form;
        EXPECT_EQ(run.output.find("graphic files found"), std::string::npos) << form;
        EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.bmp"}) << form;
    }
}

TEST_F(ConverterProgram, ManualPageIsBuiltBesideTheProgram) {
    // The manual page is a built file next to the program, and its options are written with
    // troff's "\-" escape.
    const std::string page = read_file(built("picmill.1"));
    EXPECT_TRUE(page.starts_with(".TH PICMILL 1")) << page.substr(0, 40);
    EXPECT_NE(page.find(".B \\-cd<n>"), std::string::npos);
}

TEST_F(ConverterProgram, NoSourceFoundStartsNoLog) {
    // The source folder exists but holds nothing matching *.jpg.
    fs::create_directories(drive_ / "in");
    const RunResult run = picmill({"s=c:\\in\\*.jpg", "d=c:\\out", "-log"});
    // Exit status 254 is the program's -2 after the eight-bit cut.
    EXPECT_EQ(run.exit_code, 254);  // -2
    EXPECT_EQ(run.output, " 0 graphic files found\n\n");
    // With -log and a destination, no folder is made when nothing is found, so the log starts only
    // once there are files.
    EXPECT_FALSE(exists("out"));
}

TEST_F(ConverterProgram, MessagesOfAGoodAndABadFile) {
    write_bmp("in/a.bmp");
    // Four bytes starting "BM" are too short to be a bitmap, so b.bmp fails its load.
    write_bytes("in/b.bmp", {'B', 'M', 'n', 'o'});
    write_bmp("in/c.bmp");
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-sortlstaz"});
    EXPECT_EQ(run.exit_code, 0);
    // -sortlstaz puts the files in name order, so the messages come a, b, c; "\.*" lets a step
    // print any number of progress dots, even none, before its closing "..Ok" or "..Ready".
    const std::regex expected(" 3 graphic files found\n\n"
                              "\n a\\.bmp\\.*\\.\\.Ok\n   Processing\\.*\\.\\.Ok\n   Saving\\.*\\.\\.Ready\n"
                              "\n b\\.bmp\\.*\\.\\.Loading failed\n"
                              "\n c\\.bmp\\.*\\.\\.Ok\n   Processing\\.*\\.\\.Ok\n   Saving\\.*\\.\\.Ready\n"
                              "Task finished\n");
    EXPECT_TRUE(std::regex_match(run.output, expected)) << run.output;
    // The film reports while loading and while saving.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("a\\.bmp\\.+\\.\\.Ok")));
    EXPECT_TRUE(std::regex_search(run.output, std::regex("Saving\\.+\\.\\.Ready")));
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a.bmp", "c.bmp"}));
}

TEST_F(ConverterProgram, WritesThePicture) {
    // A 5 by 3 picture whose pixels carry the three colour values 10, 200 and 30.
    write_bmp("in/a.bmp", Picture{5, 3, 10, 200, 30});
    ASSERT_EQ(picmill({"s=c:\\in\\a.bmp", "d=c:\\out"}).exit_code, 0);
    const std::vector<std::uint8_t> bytes = bytes_of("out/a.bmp");
    // 54 header bytes plus three rows: 5 pixels at 3 bytes make 15, padded to 16 because BMP rows
    // end on a four-byte boundary.
    ASSERT_GE(bytes.size(), 54u + 16 * 3);
    // In the BMP header, width is at offset 18, height at 22, bits per pixel at 28 and the offset
    // of the pixel data at 10.
    EXPECT_EQ(get_le(bytes, 18, 4), 5u);
    EXPECT_EQ(get_le(bytes, 22, 4), 3u);
    EXPECT_EQ(get_le(bytes, 28, 2), 24u);
    const std::size_t first = get_le(bytes, 10, 4);
    // The first pixel's bytes are the values reversed, as 24-bit BMP stores each pixel blue,
    // green, red.
    EXPECT_EQ(std::vector<int>({bytes[first], bytes[first + 1], bytes[first + 2]}), std::vector<int>({30, 200, 10}));
}

TEST_F(ConverterProgram, SecondRunWithoutOverwriteTakesANumberedName) {
    write_bmp("in/a.bmp");
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\out"}).exit_code, 0);
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\out"}).exit_code, 0);
    // Without -ov the second run finds a.bmp taken and writes a(1).bmp; files_in lists names
    // sorted.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a(1).bmp", "a.bmp"}));
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov"}).exit_code, 0);
    // With -ov the third run replaces a.bmp instead of making a(2).bmp.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a(1).bmp", "a.bmp"}));
}

TEST_F(ConverterProgram, ReadOnlyOutputIsSkippedSilentlyAndKeepsItsSource) {
    write_bmp("in/a.bmp", Picture{6, 2});
    write_bytes("out/a.bmp", {'o', 'l', 'd'});
    // The old output is made read-only, so even with -ov it cannot be replaced.
    chmod((drive_ / "out/a.bmp").c_str(), 0444);
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-remsrc"});
    EXPECT_EQ(run.exit_code, 0);
    // Only the load's line and the final line appear: no Processing, Saving or failure message for
    // the file that cannot be written.
    EXPECT_TRUE(std::regex_match(run.output, std::regex(" 1 graphic files found\n\n\n a\\.bmp\\.*\\.\\.Ok\nTask finished\n")))
        << run.output;
    EXPECT_EQ(read_file(drive_ / "out/a.bmp"), "old");
    // The source stays because -remsrc removes only files that were converted.
    EXPECT_TRUE(exists("in/a.bmp"));
}

TEST_F(ConverterProgram, RemoveSourcesTakesOnlyConvertedFiles) {
    write_bmp("in/a.bmp");
    // A one-byte file fails its load, so -remsrc leaves it in place.
    write_bytes("in/bad.bmp", {'x'});
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "d=c:\\out", "-remsrc"}).exit_code, 0);
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"bad.bmp"});
    EXPECT_EQ(files_in("out"), std::vector<std::string>{"a.bmp"});
}

TEST_F(ConverterProgram, WithoutDestinationResultsLieNextToTheirSources) {
    write_bmp("one/a.bmp");
    write_bmp("two/b.bmp");
    std::ofstream(drive_ / "list.txt") << "c:\\one\\*.bmp\nc:\\two\\*.bmp\n";
    ASSERT_EQ(picmill({"srclst=c:\\list.txt", "-storeext", "-log"}).exit_code, 0);
    // With no destination each result is written beside its source; -storeext keeps the .bmp
    // extension, so the name collides with the source and takes "(1)".
    EXPECT_EQ(files_in("one"), (std::vector<std::string>{"a(1).bmp", "a.bmp", "batch.log"}));
    EXPECT_EQ(files_in("two"), (std::vector<std::string>{"b(1).bmp", "b.bmp", "batch.log"}));
    const std::string log = read_file(drive_ / "two/batch.log");
    EXPECT_NE(log.find(" -----------  start log  -----------"), std::string::npos);
    EXPECT_NE(log.find("\n b.bmp"), std::string::npos);
    // The log in "two" holds b.bmp but not a.bmp, so each source folder's log covers only that
    // folder's files.
    EXPECT_EQ(log.find("\n a.bmp"), std::string::npos);
    // The final messages land in the last folder's log, just before its end line.
    EXPECT_TRUE(log.ends_with("Task finished\n\n -----------  end log  -----------\n"));
}

TEST_F(ConverterProgram, SubfoldersAreKeptAndMadeUnderTheDestination) {
    write_bmp("in/x.bmp");
    write_bmp("in/sub/deeper/y.bmp");
    const std::string host_mask = drive_.string() + "/in/*.bmp";  // the host's own form
    ASSERT_EQ(picmill({"s=" + host_mask, "d=c:\\out", "-ov", "-sf"}).exit_code, 0);
    // -sf keeps each file's place below the source folder and makes the missing folders under the
    // destination; files_in lists paths relative to the folder.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"sub/deeper/y.bmp", "x.bmp"}));
}

TEST_F(ConverterProgram, OneDestinationFileTakesNumberedNames) {
    for (const char* name : {"in/a.bmp", "in/b.bmp", "in/c.bmp"}) write_bmp(name);
    // df= names one output file for every source, so the second and third results take x(1) and
    // x(2).
    ASSERT_EQ(picmill({"s=c:\\in\\*.*", "df=c:\\out\\x.bmp"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"x(1).bmp", "x(2).bmp", "x.bmp"}));
}

TEST_F(ConverterProgram, FolderThatCannotBeMadeIsReported) {
    write_bmp("in/a.bmp");
    // A plain file named "blocked" stands where the destination's parent folder must go.
    write_bytes("blocked", {'f'});
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\blocked\\out"});
    // A folder that cannot be made fails that file's conversion but not the run, which still exits
    // 0.
    EXPECT_EQ(run.exit_code, 0);
    // The folder message comes after the load's Ok, in place of Processing and Saving, and the run
    // still prints Task finished.
    EXPECT_NE(run.output.find("..Ok\n\nCannot create folder c:\\blocked\\out\n or it is not available for writing\n"
                              "Converting failed\nTask finished\n"),
              std::string::npos)
        << run.output;
}

struct DepthCase {
    int source_bits;
    bool grey;
    std::vector<std::string> options;
    int written_bits;
};

// Test names show the case's input.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << std::to_string(c.source_bits) + (c.grey ? " grey " : " colour ") + ::testing::PrintToString(c.options); }

class ConverterDepthRule : public ConverterProgram, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(ConverterDepthRule, WritesTheDepthTheSourceNeeds) {
    Picture picture;
    picture.grey_ramp = GetParam().grey;
    write_bmp("in/a.bmp", picture, GetParam().source_bits);
    std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    ASSERT_EQ(picmill(arguments).exit_code, 0);
    EXPECT_EQ(bits_of("out/a.bmp"), GetParam().written_bits);
}

// An 8-bit source stays 8-bit and a coloured 24-bit one stays 24-bit; a 24-bit source holding only
// greys is written at 8, as is anything with -g; -cd24 keeps 24 bits even for greys.
INSTANTIATE_TEST_SUITE_P(Sources, ConverterDepthRule,
                         ::testing::Values(DepthCase{8, false, {}, 8}, DepthCase{24, false, {}, 24},
                                           DepthCase{24, true, {}, 8}, DepthCase{24, false, {"-g"}, 8},
                                           DepthCase{8, false, {"-g"}, 8}, DepthCase{24, true, {"-cd24"}, 24}));

TEST_F(ConverterProgram, FrontEndCallWrites128By128SixteenBitPictures) {
    // A 100 by 60 picture of one colour with the values 255, 0, 0.
    write_bmp("tallowmere/games/tobeconverted/cat.bmp", Picture{100, 60, 255, 0, 0});
    ASSERT_EQ(picmill({"s=C:\\tallowmere\\games\\tobeconverted\\*.*", "d=C:\\tallowmere\\games\\", "-ov",
                       "-cd16565", "-w128", "-h128", "-nodlg"})
                  .exit_code,
              0);
    const std::vector<std::uint8_t> bytes = bytes_of("tallowmere/games/cat.bmp");
    // 66 = 54 header bytes plus the three 4-byte colour masks; each of the 128 rows of 128 pixels
    // takes 2 bytes.
    ASSERT_GE(bytes.size(), 66u + 128 * 128 * 2);
    EXPECT_EQ(get_le(bytes, 18, 4), 128u);
    EXPECT_EQ(get_le(bytes, 22, 4), 128u);
    EXPECT_EQ(get_le(bytes, 28, 2), 16u);
    EXPECT_EQ(get_le(bytes, 30, 4), 3u);  // bit fields
    // The masks give red the top five bits, green the middle six and blue the low five.
    EXPECT_EQ(get_le(bytes, 54, 4), 0xF800u);
    EXPECT_EQ(get_le(bytes, 58, 4), 0x07E0u);
    EXPECT_EQ(get_le(bytes, 62, 4), 0x001Fu);
    // The first pixel, read at the pixel data offset, is 0xF800: all five red bits set and nothing
    // else.
    EXPECT_EQ(get_le(bytes, get_le(bytes, 10, 4), 2), 0xF800u);  // red
}

struct GeometryCase {
    std::vector<std::string> options;
    std::uint32_t width;
    std::uint32_t height;
};

// Test names show the case's input.
void PrintTo(const GeometryCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.options); }

class ConverterStepOrder : public ConverterProgram, public ::testing::WithParamInterface<GeometryCase> {};

// The resize runs where the first size option stands, every other step where it stands.
TEST_P(ConverterStepOrder, StepsRunInCommandLineOrder) {
    write_bmp("in/a.bmp", Picture{5, 3});
    std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    ASSERT_EQ(picmill(arguments).exit_code, 0);
    const std::vector<std::uint8_t> bytes = bytes_of("out/a.bmp");
    ASSERT_GE(bytes.size(), 54u);
    // Only the width options and crops change between cases, and a percentage width leaves the
    // height at 3 except where a crop cuts it.
    EXPECT_EQ(get_le(bytes, 18, 4), GetParam().width);
    EXPECT_EQ(get_le(bytes, 22, 4), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Steps, ConverterStepOrder,
                         ::testing::Values(GeometryCase{{"-cropm(0;0;1;0)", "-w%200"}, 8, 3},
                                           GeometryCase{{"-w%200", "-cropm(0;0;1;0)"}, 9, 3},
                                           GeometryCase{{"-w%200", "-cropm(0;0;1;0)", "-w%100"}, 4, 3},
                                           GeometryCase{{"-crop(1,1,4,3)"}, 3, 2}));

TEST_F(ConverterProgram, ImageReportFollowsOk) {
    write_bmp("in/a.bmp", Picture{64, 48});
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\out", "-imginfo"});
    // The report follows the load's Ok and comes before Processing; the file length 9270 = 54 + 48
    // rows of 64 * 3 = 192 bytes, which needs no padding.
    EXPECT_NE(run.output.find("..Ok\n file format = BMP - Windows Bitmap, file lenght = 9270 bytes;\n"
                              " width = 64 pixels, height = 48 pixels\n color depth = 24 bpp;\n"
                              " image resolution: horizontal = 72 dpi, vertical = 72 dpi;\n pages number = 1\n"
                              "  - - - - - - - - - \n   Processing"),
              std::string::npos)
        << run.output;
}

class ConverterPages : public PagedConverterProgram,
                       public ::testing::WithParamInterface<std::pair<std::string, std::vector<std::string>>> {};

TEST_P(ConverterPages, WritesTheSelectedPages) {
    // Every case uses a file of three pages, written for the paged library.
    write_pages("in/a.png", 3);
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", GetParam().first}).exit_code, 0);
    // When no page is written the output folder is not made at all, hence the exists check.
    EXPECT_EQ(exists("out") ? files_in("out") : std::vector<std::string>{}, GetParam().second);
}

// "-sep(2" runs from page 2 to the end; a start past the end, "-sep(5", still gives the last page;
// "(1;0)" gives none; a negative start, "-sep(-4", gives all three.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ConverterPages,
    ::testing::Values(std::pair<std::string, std::vector<std::string>>{"-sep", {"a_p1.bmp", "a_p2.bmp", "a_p3.bmp"}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(2", {"a_p2.bmp", "a_p3.bmp"}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(3", {"a_p3.bmp"}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(5", {"a_p3.bmp"}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(1;2)", {"a_p1.bmp", "a_p2.bmp"}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(1;0)", {}},
                      std::pair<std::string, std::vector<std::string>>{"-sep(-4", {"a_p1.bmp", "a_p2.bmp", "a_p3.bmp"}}));

TEST_F(ConverterPages, PagesFollowTheNameTakenForTheFile) {
    write_pages("in/a.png", 2);
    // a.bmp is already taken, so the file's name becomes a(1) and its pages follow as a(1)_p1 and
    // a(1)_p2.
    write_bytes("out/a.bmp", {'o'});
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-sep"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a(1)_p1.bmp", "a(1)_p2.bmp", "a.bmp"}));
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-sep", "-ov"}).exit_code, 0);
    // With -ov the pages take a_p1 and a_p2, and a.bmp is no longer in the folder.
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a(1)_p1.bmp", "a(1)_p2.bmp", "a_p1.bmp", "a_p2.bmp"}));
    EXPECT_EQ(bits_of("out/a_p2.bmp"), 24);
}

TEST_F(ConverterPages, StoreExtensionKeepsTheSourceExtension) {
    write_pages("in/a.png", 1);
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-storeext"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), std::vector<std::string>{"a.png"});
    // The output keeps the .png extension, but its bytes start with "BM", the BMP signature.
    EXPECT_EQ(read_file(drive_ / "out/a.png").substr(0, 2), "BM");
}

// A library that does not declare that several threads may enter it at once is entered
// by one at a time, however many workers convert its files; one that declares it is
// entered by several (so the count sees them). The stand-in waits inside each call for a
// second thread and notes the most it saw. Several pages on -sep: written in their turn.
// What a library without the flag writes on the error stream comes in its file's turn,
// as on one core.
TEST_F(PagedConverterProgram, LibraryWithoutTheFlagIsEnteredByOneThreadAtATime) {
    // Pages per file are 1 + i % 3, that is 1, 2, 3, 1, 2, 3: twelve pages over six files, which
    // the final count checks.
    for (int i = 0; i < 6; ++i) write_pages("in/p" + std::to_string(i) + ".png", 1 + i % 3);
    const std::string most_inside = (drive_ / "most-inside.txt").string();
    const struct {
        bool declared;
        std::vector<std::string> options;
        bool several_inside;
    } cases[] = {
        {false, {"-ov"}, false},
        {false, {"-ov", "-sep", "-w2"}, false},
        {true, {"-ov"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.declared ? "declared " : "not declared ") + c.options.back());
        // Each case starts without the count file and the output of the case before it.
        fs::remove(most_inside);
        fs::remove_all(drive_ / "out");
        std::vector<std::string> arguments{"s=c:\\in\\*.*", "d=c:\\out"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // For a library without the flag, the first run is on one core with the library writing
        // its messages, giving the output the worker run must match.
        if (!c.declared) {
            setenv("PAGED_LIBRARY_SAYS", "1", 1);
            setenv("PICMILL_ONE_CORE", "1", 1);
        }
        // Only undeclared cases need the one-core output.
        const RunResult one_core = c.declared ? RunResult{} : paged_picmill(arguments, true);
        unsetenv("PICMILL_ONE_CORE");
        fs::remove_all(drive_ / "out");
        setenv("PICMILL_WORKERS", "4", 1);
        setenv("PAGED_LIBRARY_MOST_INSIDE", most_inside.c_str(), 1);
        if (c.declared) setenv("PAGED_LIBRARY_SEVERAL_THREADS", "1", 1);
        // The worker run always uses four workers; the count file receives the most threads seen
        // inside the library at once.
        const RunResult run = paged_picmill(arguments, true);
        unsetenv("PICMILL_WORKERS");
        unsetenv("PAGED_LIBRARY_MOST_INSIDE");
        unsetenv("PAGED_LIBRARY_SEVERAL_THREADS");
        unsetenv("PAGED_LIBRARY_SAYS");
        EXPECT_EQ(run.exit_code, 0) << run.output;
        // std::atoi yields 0 if the file was never written, which fails both checks.
        const int most = std::atoi(read_file(most_inside).c_str());
        if (c.several_inside) {
            EXPECT_GE(most, 2);
        } else {
            EXPECT_EQ(most, 1);
            // The one-core text must contain the library's own message, so the equality below also
            // checks where that message falls.
            EXPECT_NE(one_core.output.find("paged library: 3 pages"), std::string::npos) << one_core.output;
            EXPECT_EQ(run.output, one_core.output);
        }
        // Without -sep six files are written, one per source; with -sep all twelve pages are.
        EXPECT_EQ(files_in("out").size(), c.options.size() == 1 ? 6u : 12u);
    }
}

// A name that another program makes in the output folder during the run, after the run
// has looked at the folder, is not overwritten: the file that wants it takes the next
// free name, on one core and on workers.
TEST_F(PagedConverterProgram, NameMadeDuringTheRunIsKept) {
    // Three one-page files; the library creates the file named in PAGED_LIBRARY_MAKES, with the
    // text "theirs", during the run.
    for (const char* name : {"a", "b-makes", "c"}) write_pages("in/" + std::string(name) + ".png", 1);
    for (const char* workers : {"1", "3"}) {
        SCOPED_TRACE(std::string(workers) + " workers");
        fs::remove_all(drive_ / "out");
        // The output folder exists before the run starts.
        fs::create_directories(drive_ / "out");
        setenv("PICMILL_WORKERS", workers, 1);
        setenv("PAGED_LIBRARY_MAKES", (drive_ / "out/c.bmp").c_str(), 1);
        const RunResult run = paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-sortlstaz"});
        unsetenv("PICMILL_WORKERS");
        unsetenv("PAGED_LIBRARY_MAKES");
        EXPECT_EQ(run.exit_code, 0) << run.output;
        // The file made during the run keeps its content.
        EXPECT_EQ(read_file(drive_ / "out/c.bmp"), "theirs");
        // In name order a and b-makes take their own names, while c finds c.bmp taken and becomes
        // c(1).bmp.
        const std::vector<std::string> expected{"a.bmp", "b-makes.bmp", "c(1).bmp", "c.bmp"};
        EXPECT_EQ(files_in("out"), expected);
    }
}

// The large pages of the files on the workers stay within PICMILL_WORKER_MIB a worker:
// pages of 1600 x 1600 (9.8 MiB, above the size of blocks kept for reuse) on 4 workers
// of 3 MiB: one fits, and the earliest file's goes in beside it; with room for all, the
// stand-in sees four loads holding a large page at once (each load waits inside for
// four). Pages larger than the whole budget go one at a time, also where the films wait
// for their turns (-sep, a folder the run makes) and for a file of two such pages. The
// console text and the results are those of one core.
TEST_F(PagedConverterProgram, LargePagesWaitForTheWorkersBudget) {
    const std::string large_page = "-1 0 0 1 1600 1600 0 20 0 255 -\n";
    for (int i = 0; i < 8; ++i) {
        // Each file is the PNG signature followed by page lines for the paged library; p5 gets two
        // large pages, the file of two such pages the cases need.
        const std::string text = "\x89PNG\r\n\x1A\n" + large_page + (i == 5 ? large_page : "");
        write_bytes("in/p" + std::to_string(i) + ".png", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    const std::string most_pages = (drive_ / "most-pages.txt").string();
    // Takes every file on the drive except the page count, so the output of the two runs can be
    // compared file by file.
    const auto results = [&] {
        std::map<std::string, std::string> files;
        for (const std::string& name : files_in(""))
            if (name != "most-pages.txt") files[name] = read_file(drive_ / name);
        return files;
    };
    const struct {
        const char* label;
        const char* workers;
        const char* mib;
        std::vector<std::string> options;
        int fewest;  // of the most large pages held at once
        int most;
    } cases[] = {
        {"room_for_one", "4", "3", {"d=c:\\out", "-ov"}, 1, 2},
        {"room_for_all", "4", "1024", {"d=c:\\out", "-ov"}, 3, 4},
        {"larger_than_the_budget", "3", "1", {"d=c:\\out", "-ov"}, 1, 1},
        {"larger_than_the_budget_sep", "3", "1", {"d=c:\\out", "-ov", "-sep"}, 1, 1},
        {"larger_than_the_budget_new_folder", "4", "1", {"d=c:\\new\\deeper", "-ov"}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // -w16 and -h16 make each written result small; -sortlstaz fixes the order, so the two
        // runs print the same lines.
        std::vector<std::string> arguments{"s=c:\\in\\*.*", "-w16", "-h16", "-sortlstaz"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        fs::remove_all(drive_ / "out");
        fs::remove_all(drive_ / "new");
        setenv("PICMILL_ONE_CORE", "1", 1);
        // The one-core run gives the console text and files that the worker run must match
        // exactly.
        const RunResult one_core = paged_picmill(arguments, true);
        unsetenv("PICMILL_ONE_CORE");
        const std::map<std::string, std::string> one_core_files = results();
        fs::remove_all(drive_ / "out");
        fs::remove_all(drive_ / "new");
        fs::remove(most_pages);
        // Set just for the worker run and unset right after it, so no variable leaks into the next
        // case's one-core run.
        const std::pair<const char*, std::string> environment[] = {
            {"PICMILL_WORKERS", c.workers},
            {"PICMILL_WORKER_MIB", c.mib},
            {"PAGED_LIBRARY_SEVERAL_THREADS", "1"},
            {"PAGED_LIBRARY_MOST_PAGES", most_pages},
        };
        for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
        const RunResult run = paged_picmill(arguments, true);
        for (const auto& [name, value] : environment) unsetenv(name);
        EXPECT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output, one_core.output);
        // Within the case's bounds: with room for one large page, at most two are held, the second
        // being the earliest file's.
        const int most = std::atoi(read_file(most_pages).c_str());
        EXPECT_GE(most, c.fewest);
        EXPECT_LE(most, c.most);
        // Apart from the count file, the drive must hold the same files with the same bytes as
        // after the one-core run.
        EXPECT_EQ(results(), one_core_files);
    }
}

// A library that answers success with no page: the file failed to load, says why, and
// -remsrc keeps it; the files around it convert, on one worker and on three.
TEST_F(ConverterPages, ASuccessWithoutAPageIsAFailedLoad) {
    for (const char* workers : {"1", "3"}) {
        SCOPED_TRACE(std::string(workers) + " workers");
        setenv("PICMILL_WORKERS", workers, 1);
        // The inputs are written again on each pass because -remsrc removed a.png and c.png on the
        // pass before.
        write_pages("in/a.png", 1);
        // A file of zero pages: the library answers success but gives no picture.
        write_pages("in/b.png", 0);
        write_pages("in/c.png", 1);
        const RunResult run = paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-sortlstaz", "-remsrc"});
        EXPECT_EQ(run.exit_code, 0);
        // The failed load is reported in b's turn, and c's line still follows it.
        EXPECT_TRUE(std::regex_search(run.output, std::regex("\n b\\.png\\.*\\.\\.Loading failed\n\n c\\.png")))
            << run.output;
        // The error stream holds exactly one line, naming b.png by its host path.
        EXPECT_EQ(run.errors, "picmill: " + (drive_ / "in/b.png").string() +
                                  ": the format library answered success but gave no picture\n");
        EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a.bmp", "c.bmp"}));
        // Only b.png stays, as -remsrc removes only the converted files.
        EXPECT_EQ(files_in("in"), std::vector<std::string>{"b.png"});
        fs::remove_all(drive_ / "out");
    }
    // Unset once after both passes; each pass sets its own count before running.
    unsetenv("PICMILL_WORKERS");
}

}  // namespace
