/*
 * Checks, through googletest, how the converter turns argument strings into a BMPSave record and a
 * BATCH_OPTIONS batch. Each helper builds an argv whose first entry is the program name and passes
 * it to split_arguments. It then either reads back the split strings or hands them to
 * parse_command_line along with a fresh Parsed pair. Parameterised suites list input forms with
 * their expected fields, and plain tests cover step order, defaults, resets and long values. Step
 * parameters are read by casting each task's params to a record type, so every cast relies on the
 * StepKind the test has just asserted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "converter/arguments.h"
#include "converter/command_line.h"

namespace {

// Holds both outputs of parse_command_line on the heap so their addresses stay fixed; a palette
// step's save_options is expected to point at save, so the Parsed must outlive any look at the
// steps.
struct Parsed {
    glib::BMPSave save;
    BATCH_OPTIONS batch;
};

// Runs only the splitting stage. argv[0] is the program name and is not returned, as the empty
// case expecting an empty list shows. The elements must outlive the split_arguments call, because
// argv holds their c_str pointers.
std::vector<std::string> split(const std::vector<std::string>& elements) {
    std::vector<const char*> argv{"picmill"};
    for (const std::string& element : elements) argv.push_back(element.c_str());
    const gen::array_ptr<gen::string> arguments = split_arguments(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> result;
    // Each argument is copied into a std::string through view(), so the returned list does not
    // depend on the lifetime of arguments.
    for (const gen::string* argument : arguments) result.emplace_back(argument->view());
    return result;
}

// Builds argv the same way as split, then parse_command_line fills save and batch in place from
// the split list.
std::unique_ptr<Parsed> parse(const std::vector<std::string>& elements) {
    auto parsed = std::make_unique<Parsed>();
    std::vector<const char*> argv{"picmill"};
    for (const std::string& element : elements) argv.push_back(element.c_str());
    const gen::array_ptr<gen::string> arguments = split_arguments(static_cast<int>(argv.size()), argv.data());
    parse_command_line(parsed->save, parsed->batch, arguments);
    return parsed;
}

// Gives the step kinds in task order, a comparable summary of which steps were added and in what
// sequence.
std::vector<StepKind> kinds(const BATCH_OPTIONS& batch) {
    std::vector<StepKind> result;
    for (const TASK* task : batch.tasks) result.push_back(task->kind);
    return result;
}

// The static_cast checks nothing, so the caller must first assert that index exists and that the
// task's kind matches Params.
template <typename Params>
const Params& params_of(const BATCH_OPTIONS& batch, std::uint32_t index) {
    return *static_cast<const Params*>(batch.tasks[index]->params);
}

// Widens four bytes to int so gtest prints numbers rather than characters; the tests read them as
// red, green, blue and then an opacity byte.
std::vector<int> colour_bytes(const std::uint8_t* bytes) { return {bytes[0], bytes[1], bytes[2], bytes[3]}; }

// ---- splitting ------------------------------------------------------------------------

struct SplitCase {
    // The raw argv entries after the program name; arguments is the list split_arguments should
    // produce from them.
    std::vector<std::string> elements;
    std::vector<std::string> arguments;
};

// Test names show the case's input.
void PrintTo(const SplitCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.elements); }

class ConverterSplitArguments : public ::testing::TestWithParam<SplitCase> {};

// Checks the exact list, so both the number of pieces and the text of each piece matter.
TEST_P(ConverterSplitArguments, NormalisesAndSplitsElements) {
    EXPECT_EQ(split(GetParam().elements), GetParam().arguments);
}

// Expected behaviour: forward slashes and '>' become backslashes. Spaces survive only in the value
// after the keys shown (s=, d=, D=, df=, srclst=, -srclist=, -unite:, -palfileN=). Other elements
// are cut at whitespace with the blanks dropped, so "-dest=a b" becomes two pieces and "-ov
// df=..." splits before the key. An empty element stays as one empty argument.
INSTANTIATE_TEST_SUITE_P(
    Elements, ConverterSplitArguments,
    ::testing::Values(SplitCase{{"d=c:/out/new"}, {"d=c:\\out\\new"}},
                      // A path keeps its spaces: each element arrives whole on this host.
                      SplitCase{{"s=c:\\My Pictures\\*.jpg"}, {"s=c:\\My Pictures\\*.jpg"}},
                      SplitCase{{"D=C:\\My Output"}, {"D=C:\\My Output"}},
                      SplitCase{{"-ov df=c:\\a b\\x y.bmp"}, {"-ov", "df=c:\\a b\\x y.bmp"}},
                      SplitCase{{"srclst=my list.txt", "-srclist=c:\\a list"}, {"srclst=my list.txt", "-srclist=c:\\a list"}},
                      SplitCase{{"-unite:all pages.bmp"}, {"-unite:all pages.bmp"}},
                      SplitCase{{"-palfile2=c:\\my pal.act", "-palfile=x y"}, {"-palfile2=c:\\my pal.act", "-palfile=x y"}},
                      SplitCase{{"-palfile2 x", "-dest=a b"}, {"-palfile2", "x", "-dest=a", "b"}},
                      SplitCase{{"-ov -w128"}, {"-ov", "-w128"}},
                      SplitCase{{"  -ov   -sf  ", "-log"}, {"-ov", "-sf", "-log"}},
                      SplitCase{{"s=/home/me/pics/*.jpg"}, {"s=\\home\\me\\pics\\*.jpg"}},
                      SplitCase{{"a>b", ""}, {"a\\b", ""}},
                      SplitCase{{}, {}}));

// ---- destinations and sources -----------------------------------------------------------

struct FolderCase {
    // The option as typed, with the dest_folder and dest_file the batch should hold after parsing.
    std::string argument;
    std::string dest_folder;
    std::string dest_file;
};

// Test names show the case's input.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterDestinationOption : public ::testing::TestWithParam<FolderCase> {};

// Both fields are compared in every case, so an option that sets only the folder must leave
// dest_file empty.
TEST_P(ConverterDestinationOption, NormalisesTheFolder) {
    const auto parsed = parse({GetParam().argument});
    EXPECT_EQ(std::string(parsed->batch.dest_folder.view()), GetParam().dest_folder);
    EXPECT_EQ(std::string(parsed->batch.dest_file.view()), GetParam().dest_file);
}

// A trailing backslash is dropped except after a drive, a bare drive gains one (c: gives c:\), and
// case is kept. df= stores the whole path as dest_file and takes the folder from before the last
// backslash, so c:\x.bmp gives c:\. A name with no backslash, x.bmp, becomes both folder and file.
INSTANTIATE_TEST_SUITE_P(
    Folders, ConverterDestinationOption,
    ::testing::Values(FolderCase{"d=c:\\out\\", "c:\\out", ""}, FolderCase{"d=c:\\", "c:\\", ""},
                      FolderCase{"d=c:", "c:\\", ""}, FolderCase{"d=", "", ""},
                      FolderCase{"-d=C:\\Out\\New", "C:\\Out\\New", ""},
                      FolderCase{"df=c:\\Out\\x.bmp", "c:\\Out", "c:\\Out\\x.bmp"},
                      FolderCase{"-df=c:\\x.bmp", "c:\\", "c:\\x.bmp"},
                      FolderCase{"df=x.bmp", "x.bmp", "x.bmp"}, FolderCase{"df=", "", ""}));

// Repeated s= options overwrite each other, so only c:\Pics\*.JPG remains. srclst= and -srclist=
// both set list_file, and -unite: sets unite to 1 and keeps the name's case.
TEST(ConverterCommandLine, SourceAndListKeepTheirCaseAndTheLastSourceWins) {
    const auto parsed = parse({"s=c:\\first\\*.*", "S=c:\\Pics\\*.JPG", "srclst=C:\\Lists\\A.txt", "-unite:Big.BMP"});
    EXPECT_EQ(std::string(parsed->batch.source_folder.view()), "c:\\Pics\\*.JPG");
    EXPECT_EQ(std::string(parsed->batch.list_file.view()), "C:\\Lists\\A.txt");
    EXPECT_EQ(parsed->batch.unite, 1);
    EXPECT_EQ(std::string(parsed->batch.unite_name.view()), "Big.BMP");

    EXPECT_EQ(std::string(parse({"-srclist=D:\\L.txt"})->batch.list_file.view()), "D:\\L.txt");
    EXPECT_EQ(std::string(parse({"-s=c:\\A\\*.gif"})->batch.source_folder.view()), "c:\\A\\*.gif");
}

// ---- the resize step ------------------------------------------------------------------------

struct SizeCase {
    // The Measure the resize step should hold, and the integer parse_command_line copies into
    // BMPSave.width.
    std::string argument;
    Measure width;
    std::uint32_t save_width;
};

// Test names show the case's input.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterWidthOption : public ::testing::TestWithParam<SizeCase> {};

// Every case, readable or not, is expected to add exactly one Resize step.
TEST_P(ConverterWidthOption, ReadsTheWidth) {
    const auto parsed = parse({GetParam().argument});
    ASSERT_EQ(kinds(parsed->batch), std::vector<StepKind>{StepKind::Resize});
    const ResizeParams& resize = params_of<ResizeParams>(parsed->batch, 0);
    EXPECT_EQ(resize.width.percent, GetParam().width.percent);
    EXPECT_FLOAT_EQ(resize.width.value, GetParam().width.value);
    EXPECT_EQ(parsed->save.width, GetParam().save_width);
}

// -w12,5 reads the comma as a decimal point, giving 12.5 and a truncated save width of 12. A %
// marks a percentage and leaves save.width at 0. 1e30 is kept as a float but save.width is clamped
// to INT_MAX. The letter cases and the 5000-digit number are unreadable and leave 0.
INSTANTIATE_TEST_SUITE_P(Values, ConverterWidthOption,
                         ::testing::Values(SizeCase{"-w128", {0, 128.0f}, 128}, SizeCase{"-W128", {0, 128.0f}, 128},
                                           SizeCase{"-w12,5", {0, 12.5f}, 12}, SizeCase{"-w=128", {0, 128.0f}, 128},
                                           SizeCase{"-w%50", {1, 50.0f}, 0}, SizeCase{"-w=%50", {1, 50.0f}, 0},
                                           SizeCase{"-w1e30", {0, 1e30f}, INT_MAX},
                                           // unreadable values leave the width as it was
                                           SizeCase{"-wx", {0, 0.0f}, 0}, SizeCase{"-winf", {0, 0.0f}, 0},
                                           SizeCase{"-w" + std::string(5000, '9'), {0, 0.0f}, 0}));

// "-help" is matched as the height option with the text "elp", not as a help form, so help stays 0
// and a Resize step is recorded.
TEST(ConverterCommandLine, HelpIsTheHeightOption) {
    const auto parsed = parse({"-help"});
    EXPECT_EQ(parsed->batch.help, 0);
    EXPECT_EQ(kinds(parsed->batch), std::vector<StepKind>{StepKind::Resize});
}

// The forms a user types to ask for help; "-h" alone adds no resize.
TEST(ConverterCommandLine, HelpForms) {
    // Each form, after a source option, sets help to 1 and adds no step. Extra characters after a
    // form, or a number after -h, make it something other than help.
    for (const char* form : {"-?", "-h", "-H", "--help", "--HELP", "/?"}) {
        const auto parsed = parse({"s=c:\\in\\*.*", form});
        EXPECT_EQ(parsed->batch.help, 1) << form;
        EXPECT_TRUE(kinds(parsed->batch).empty()) << form;
    }
    for (const char* not_help : {"-h128", "--helper", "/?x"}) EXPECT_EQ(parse({not_help})->batch.help, 0) << not_help;
}

// Only one resize step exists. It sits where the first -w or -h appears, and later -w, -h, -prop,
// -sm and -scust values overwrite it. So -w200, which comes after -rot90, still ends up in step 0.
// -prop&fill sets both keep_proportions and fill.
TEST(ConverterCommandLine, ResizeRunsWhereTheFirstSizeStandsWithTheLastValues) {
    const auto parsed = parse({"-prop&fill", "-w100", "-h50", "-rot90", "-w200", "-sm1", "-scust2"});
    ASSERT_EQ(kinds(parsed->batch), (std::vector<StepKind>{StepKind::Resize, StepKind::Rotate}));
    const ResizeParams& resize = params_of<ResizeParams>(parsed->batch, 0);
    EXPECT_FLOAT_EQ(resize.width.value, 200.0f);
    EXPECT_FLOAT_EQ(resize.height.value, 50.0f);
    EXPECT_EQ(resize.keep_proportions, 1);
    EXPECT_EQ(resize.fill, 1);
    EXPECT_EQ(resize.smooth, 1);
    EXPECT_EQ(resize.size_condition, 2);
    EXPECT_EQ(parsed->save.width, 200u);
    EXPECT_EQ(parsed->save.height, 50u);

    // Here the first size follows -rot90, so Resize comes second. The -prop given after it still
    // reaches that step, while fill stays 0.
    const auto rotate_first = parse({"-rot90", "-h%25", "-prop"});
    ASSERT_EQ(kinds(rotate_first->batch), (std::vector<StepKind>{StepKind::Rotate, StepKind::Resize}));
    const ResizeParams& later = params_of<ResizeParams>(rotate_first->batch, 1);
    EXPECT_EQ(later.height.percent, 1);
    EXPECT_FLOAT_EQ(later.height.value, 25.0f);
    EXPECT_EQ(later.keep_proportions, 1);
    EXPECT_EQ(later.fill, 0);
}

// Modifiers alone never create the step; a width or height option is required.
TEST(ConverterCommandLine, ResizeFlagsWithoutASizeAddNoStep) {
    EXPECT_TRUE(kinds(parse({"-prop", "-sm1", "-scust1"})->batch).empty());
}

// ---- other steps --------------------------------------------------------------------------------

struct StepsCase {
    // The argv entries and the step kinds expected in order; an empty steps list means nothing was
    // added.
    std::vector<std::string> arguments;
    std::vector<StepKind> steps;
};

// Test names show the case's input.
void PrintTo(const StepsCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.arguments); }

class ConverterStepOptions : public ::testing::TestWithParam<StepsCase> {};

// Compares only kinds, so these cases settle whether and where a step is added, not its parameter
// values.
TEST_P(ConverterStepOptions, AddStepsOnlyWhenTheirConditionHolds) {
    EXPECT_EQ(kinds(parse(GetParam().arguments)->batch), GetParam().steps);
}

// Expected behaviour: a zero or unreadable angle, a mirror with both flags 0, and the crop
// (50;50;10;10) add nothing. A filter of -1 or an unreadable filter adds nothing, while 0 adds
// one. An unclosed colour effect, a palette option with no path, and a colour step with no
// readable colour add nothing. Several valid options add steps in command-line order.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConverterStepOptions,
    ::testing::Values(StepsCase{{"-rot0"}, {}}, StepsCase{{"-rotx"}, {}}, StepsCase{{"-rotnan"}, {}},
                      StepsCase{{"-roti45"}, {StepKind::Rotate}}, StepsCase{{"-mirror(0;0)"}, {}},
                      StepsCase{{"-mirror(0;1)"}, {StepKind::Mirror}}, StepsCase{{"-crop(50;50;10;10)"}, {}},
                      StepsCase{{"-crop(10,10,100,100)"}, {StepKind::Crop}},
                      StepsCase{{"-cropm(0;0;0;0)"}, {StepKind::Crop}}, StepsCase{{"-filter-1"}, {}},
                      StepsCase{{"-filterx"}, {}}, StepsCase{{"-filter0"}, {StepKind::Filter}},
                      StepsCase{{"-coleff("}, {}}, StepsCase{{"-palfile2="}, {}}, StepsCase{{"-palfile"}, {}},
                      StepsCase{{"-totransp"}, {}}, StepsCase{{"-totransp("}, {}}, StepsCase{{"-acropx"}, {}},
                      StepsCase{{"-notransp"}, {StepKind::NoTransparency}},
                      StepsCase{{"-acrop0", "-filter2", "-totransph00ff00", "-coleff(5)", "-palfile1=a.act"},
                                {StepKind::AutoCrop, StepKind::Filter, StepKind::ToTransparent,
                                 StepKind::ColorEffect, StepKind::PaletteFile}},
                      // no option matches: ignored
                      StepsCase{{"Pictures\\*.jpg", "-zzz", "-gx", "ov"}, {}}));

// -roti sets interpolate to 1 and plain -rot sets it to 0. -12,5 reads the comma as a decimal
// point. The mirror's first number goes to vertical and the second to horizontal.
TEST(ConverterCommandLine, RotateAndMirrorRecords) {
    const auto parsed = parse({"-roti45", "-rot-12,5", "-mirror(0,1)"});
    ASSERT_EQ(parsed->batch.tasks.size(), 3u);
    EXPECT_FLOAT_EQ(params_of<RotateParams>(parsed->batch, 0).angle, 45.0f);
    EXPECT_EQ(params_of<RotateParams>(parsed->batch, 0).interpolate, 1);
    EXPECT_FLOAT_EQ(params_of<RotateParams>(parsed->batch, 1).angle, -12.5f);
    EXPECT_EQ(params_of<RotateParams>(parsed->batch, 1).interpolate, 0);
    EXPECT_EQ(params_of<MirrorParams>(parsed->batch, 2).vertical, 0);
    EXPECT_EQ(params_of<MirrorParams>(parsed->batch, 2).horizontal, 1);
}

struct CropCase {
    // The option as typed; percent and margins are the flags expected on all four measures and on
    // the record.
    std::string argument;
    int percent;
    int margins;
};

// Test names show the case's input.
void PrintTo(const CropCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterCropOption : public ::testing::TestWithParam<CropCase> {};

// The four numbers map in order to left, top, right and bottom, each expected to share one percent
// flag.
TEST_P(ConverterCropOption, FillsFourMeasuresAndTheMarginsFlag) {
    const auto parsed = parse({GetParam().argument});
    ASSERT_EQ(kinds(parsed->batch), std::vector<StepKind>{StepKind::Crop});
    const CropParams& crop = params_of<CropParams>(parsed->batch, 0);
    const Measure expected[4] = {{GetParam().percent, 10.0f}, {GetParam().percent, 20.0f},
                                 {GetParam().percent, 30.0f}, {GetParam().percent, 40.0f}};
    const Measure* actual[4] = {&crop.left, &crop.top, &crop.right, &crop.bottom};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(actual[i]->percent, expected[i].percent) << i;
        EXPECT_FLOAT_EQ(actual[i]->value, expected[i].value) << i;
    }
    EXPECT_EQ(crop.margins, GetParam().margins);
}

// A % after the name makes all four values percentages and an m sets margins. Semicolons and
// commas both separate values, and the name is read without regard to case.
INSTANTIATE_TEST_SUITE_P(Forms, ConverterCropOption,
                         ::testing::Values(CropCase{"-crop(10;20;30;40)", 0, 0}, CropCase{"-crop%(10,20,30,40)", 1, 0},
                                           CropCase{"-cropm(10;20;30;40)", 0, 1},
                                           CropCase{"-CROPM%(10;20;30;40)", 1, 1}));

// Every number of -coleff is stored as a double in the order given, and the slot after the last
// one holds 0.0.
TEST(ConverterCommandLine, ColourEffectHoldsEveryNumberThenZeros) {
    const auto parsed = parse({"-coleff(4,10.5;-20;30;7)", "-coleff(0)"});
    ASSERT_EQ(parsed->batch.tasks.size(), 2u);
    const double* numbers = static_cast<const double*>(parsed->batch.tasks[0]->params);
    const std::vector<double> expected{4.0, 10.5, -20.0, 30.0, 7.0, 0.0};
    EXPECT_EQ(std::vector<double>(numbers, numbers + expected.size()), expected);

    // An effect given fewer values than it reads finds zeros.
    const double* short_list = static_cast<const double*>(parsed->batch.tasks[1]->params);
    EXPECT_EQ(std::vector<double>(short_list, short_list + kColourEffectMinValues),
              std::vector<double>(kColourEffectMinValues, 0.0));
}

// 3000 semicolons make 3001 fields. The stored array still reaches index 3000, where the final 2
// lands, and index 3001 reads zero, so its size follows the field count.
TEST(ConverterCommandLine, ColourEffectWithManyFieldsIsBoundedByItsValue) {
    const auto parsed = parse({"-coleff(1" + std::string(3000, ';') + "2"});
    ASSERT_EQ(parsed->batch.tasks.size(), 1u);
    const double* numbers = static_cast<const double*>(parsed->batch.tasks[0]->params);
    EXPECT_EQ(numbers[0], 1.0);
    EXPECT_EQ(numbers[3000], 2.0);
    EXPECT_EQ(numbers[3001], 0.0);
}

struct PaletteCase {
    // The option as typed, with the lower-cased path and numeric mode the palette step should
    // hold.
    std::string argument;
    std::string path;
    int mode;
};

// Test names show the case's input.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterPaletteFileOption : public ::testing::TestWithParam<PaletteCase> {};

// Besides path and mode, the step must point at the same BMPSave that parse_command_line filled,
// which is why Parsed is kept on the heap.
TEST_P(ConverterPaletteFileOption, TakesModeAndLowerCasePath) {
    const auto parsed = parse({GetParam().argument});
    ASSERT_EQ(kinds(parsed->batch), std::vector<StepKind>{StepKind::PaletteFile});
    const PaletteFileParams& palette = params_of<PaletteFileParams>(parsed->batch, 0);
    EXPECT_STREQ(palette.path, GetParam().path.c_str());
    EXPECT_EQ(palette.mode, GetParam().mode);
    EXPECT_EQ(palette.save_options, &parsed->save);
}

// Digits after palfile become the mode, 0 when there are none and 12 for "12". The path starts
// after the first '=', is lower-cased, and keeps any later '='.
INSTANTIATE_TEST_SUITE_P(Values, ConverterPaletteFileOption,
                         ::testing::Values(PaletteCase{"-palfile2=c:\\pal\\web.act", "c:\\pal\\web.act", 2},
                                           PaletteCase{"-PalFile1=C:\\Pal\\Web.ACT", "c:\\pal\\web.act", 1},
                                           PaletteCase{"-palfile=c:\\x.act", "c:\\x.act", 0},
                                           PaletteCase{"-palfile12=a=b.act", "a=b.act", 12}));

// ---- colours --------------------------------------------------------------------------------------

struct ColourCase {
    // The option as typed and the four bytes expected, compared as ints.
    std::string argument;
    std::vector<int> bytes;
};

// Test names show the case's input.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterBackColourOption : public ::testing::TestWithParam<ColourCase> {};

// Only back_colour is read, so these cases do not check whether a step is added.
TEST_P(ConverterBackColourOption, StoresRedGreenBlueAndOpaque) {
    EXPECT_EQ(colour_bytes(parse({GetParam().argument})->batch.back_colour), GetParam().bytes);
}

// -bcm takes decimals as red, green, blue, with 256 wrapping to 0, -1 to 255, and a missing blue
// giving 0. -bch reads hex with the byte order reversed, so 0000FF gives red 255. -bc takes one
// decimal, so 16711680 (0xFF0000) gives blue 255 and -1 gives all 255. An unreadable value keeps
// white with a zero last byte.
INSTANTIATE_TEST_SUITE_P(Forms, ConverterBackColourOption,
                         ::testing::Values(ColourCase{"-bcm(255;0;0)", {255, 0, 0, 255}},
                                           ColourCase{"-bcm(256,-1)", {0, 255, 0, 255}},
                                           ColourCase{"-bch0000FF", {255, 0, 0, 255}},
                                           ColourCase{"-bch00FF00", {0, 255, 0, 255}},
                                           ColourCase{"-bc16711680", {0, 0, 255, 255}},
                                           ColourCase{"-bc-1", {255, 255, 255, 255}},
                                           ColourCase{"-bcx", {255, 255, 255, 0}},
                                           ColourCase{"-bchzz", {255, 255, 255, 0}}));

// Reuses ColourCase for colour-carrying steps, where the bytes live in the step's StepColour
// record rather than in the batch.
class ConverterStepColourOption : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ConverterStepColourOption, StoresRedGreenBlueAndOpaque) {
    const auto parsed = parse({GetParam().argument});
    ASSERT_EQ(parsed->batch.tasks.size(), 1u);
    EXPECT_EQ(colour_bytes(params_of<StepColour>(parsed->batch, 0).bytes), GetParam().bytes);
}

// The same decimal, hex and m forms as the background colour, with bare or parenthesised lists. A
// single value of 255 fills red, and -acropm(7) fills the missing green and blue with 0.
INSTANTIATE_TEST_SUITE_P(Forms, ConverterStepColourOption,
                         ::testing::Values(ColourCase{"-totransp255", {255, 0, 0, 255}},
                                           ColourCase{"-totransp(1;2;3)", {1, 2, 3, 255}},
                                           ColourCase{"-totransp1,2,3", {1, 2, 3, 255}},
                                           ColourCase{"-totranspm(4;5;6)", {4, 5, 6, 255}},
                                           ColourCase{"-totransph00ff00", {0, 255, 0, 255}},
                                           ColourCase{"-acrop16711680", {0, 0, 255, 255}},
                                           ColourCase{"-acroph0000ff", {255, 0, 0, 255}},
                                           ColourCase{"-acropm(7)", {7, 0, 0, 255}}));

// ---- pages, sizes and flags ----------------------------------------------------------------------

struct PagesCase {
    // The option as typed, with the firstSlide and slideCount expected in the save record.
    std::string argument;
    int first_slide;
    int slide_count;
};

// Test names show the case's input.
void PrintTo(const PagesCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterSeparatePagesOption : public ::testing::TestWithParam<PagesCase> {};

// Every form sets separate_pages to 1, whether or not a range follows.
TEST_P(ConverterSeparatePagesOption, SelectsThePages) {
    const auto parsed = parse({GetParam().argument});
    EXPECT_EQ(parsed->batch.separate_pages, 1);
    EXPECT_EQ(parsed->save.firstSlide, GetParam().first_slide);
    EXPECT_EQ(parsed->save.slideCount, GetParam().slide_count);
}

// The first number is a 1-based page stored one lower (3 gives 2), and the second is the count,
// which defaults to -1. A first value of 0 stays 0, and INT_MIN stays INT_MIN instead of wrapping.
// A missing closing bracket is accepted.
INSTANTIATE_TEST_SUITE_P(Ranges, ConverterSeparatePagesOption,
                         ::testing::Values(PagesCase{"-sep", 0, -1}, PagesCase{"-sep(3", 2, -1},
                                           PagesCase{"-sep(2;2)", 1, 2}, PagesCase{"-sep(2,2)", 1, 2},
                                           PagesCase{"-sep(0;4)", 0, 4}, PagesCase{"-sep(1;0)", 0, 0},
                                           PagesCase{"-sep(-2147483648", INT_MIN, -1}));

// The option as typed and the byte count expected in max_size.
struct MaxCase {
    std::string argument;
    int bytes;
};

// Test names show the case's input.
void PrintTo(const MaxCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.argument); }

class ConverterMaxSizeOption : public ::testing::TestWithParam<MaxCase> {};

// Only max_size is read, so these cases say nothing about steps or save options.
TEST_P(ConverterMaxSizeOption, AppliesTheUnit) { EXPECT_EQ(parse({GetParam().argument})->batch.max_size, GetParam().bytes); }

// k or kb multiply by 1024, m by 1048576 and g by 1073741824, in either case, and no unit means
// bytes. 3gb saturates to INT_MAX and -3gb to INT_MIN, while a unit with no digits gives 0.
INSTANTIATE_TEST_SUITE_P(Units, ConverterMaxSizeOption,
                         ::testing::Values(MaxCase{"-max100kb", 102400}, MaxCase{"-max100K", 102400},
                                           MaxCase{"-max2m", 2097152}, MaxCase{"-max1g", 1073741824},
                                           MaxCase{"-max500", 500}, MaxCase{"-max3gb", INT_MAX},
                                           MaxCase{"-max-3gb", INT_MIN}, MaxCase{"-maxkb", 0}));

// A full invocation: d= loses its trailing backslash, -ov sets overwrite, and -nodlg clears
// confirm. The -cd value is copied unchanged into bitsPerPixel. -w and -h share one resize step,
// and keep_proportions stays 0 without -prop.
TEST(ConverterCommandLine, FrontEndCall) {
    const auto parsed = parse({"s=C:\\tallowmere\\games\\tobeconverted\\*.*", "d=C:\\tallowmere\\games\\", "-ov",
                               "-cd16565", "-w128", "-h128", "-nodlg"});
    EXPECT_EQ(std::string(parsed->batch.source_folder.view()), "C:\\tallowmere\\games\\tobeconverted\\*.*");
    EXPECT_EQ(std::string(parsed->batch.dest_folder.view()), "C:\\tallowmere\\games");
    EXPECT_EQ(parsed->batch.overwrite, 1);
    EXPECT_EQ(parsed->batch.confirm, 0);
    EXPECT_EQ(parsed->save.bitsPerPixel, 16565u);
    ASSERT_EQ(kinds(parsed->batch), std::vector<StepKind>{StepKind::Resize});
    const ResizeParams& resize = params_of<ResizeParams>(parsed->batch, 0);
    EXPECT_FLOAT_EQ(resize.width.value, 128.0f);
    EXPECT_FLOAT_EQ(resize.height.value, 128.0f);
    EXPECT_EQ(resize.keep_proportions, 0);
}

// An empty command line resets bitsPerPixel, ditherFlag, quantizeValue and slideCount. It leaves
// firstSlide alone, so a value the caller set earlier survives the call.
TEST(ConverterCommandLine, SaveOptionsAreResetAndSetByTheirOptions) {
    Parsed parsed;
    parsed.save.bitsPerPixel = 24;
    parsed.save.firstSlide = 3;
    const std::vector<const char*> argv{"picmill"};
    gen::array_ptr<gen::string> none = split_arguments(1, argv.data());
    parse_command_line(parsed.save, parsed.batch, none);
    EXPECT_EQ(parsed.save.bitsPerPixel, 0u);
    EXPECT_EQ(parsed.save.ditherFlag, 0);
    EXPECT_EQ(parsed.save.quantizeValue, 0);
    EXPECT_EQ(parsed.save.firstSlide, 3);  // kept
    EXPECT_EQ(parsed.save.slideCount, -1);

    // -dpiver goes to dpiY and -dpihor to dpiX, both accepting a comma decimal. -g counts only
    // when it stands alone, so -gx leaves greyFlag at 0.
    const auto set = parse({"-g", "-dither", "-quantize256", "-dpiver72,5", "-dpihor96", "-cd8"});
    EXPECT_EQ(set->save.greyFlag, 1);
    EXPECT_EQ(set->save.ditherFlag, 1);
    EXPECT_EQ(set->save.quantizeValue, 256);
    EXPECT_DOUBLE_EQ(set->save.dpiY, 72.5);
    EXPECT_DOUBLE_EQ(set->save.dpiX, 96.0);
    EXPECT_EQ(set->save.bitsPerPixel, 8u);
    EXPECT_EQ(parse({"-gx"})->save.greyFlag, 0);
}

// Checks that all of these batch flags can be set together in one command line.
TEST(ConverterCommandLine, BatchFlags) {
    const auto parsed = parse({"-ov", "-sf", "-?", "-log", "-nodlg", "-remsrc", "-remexif", "-imginfo",
                               "-storeext", "-sortlstza", "-collage(3,2;4;5;6)"});
    const BATCH_OPTIONS& batch = parsed->batch;
    EXPECT_EQ(batch.overwrite, 1);
    EXPECT_EQ(batch.subfolders, 1);
    EXPECT_EQ(batch.help, 1);
    EXPECT_EQ(batch.log, 1);
    EXPECT_EQ(batch.confirm, 0);
    EXPECT_EQ(batch.remove_sources, 1);
    EXPECT_EQ(batch.remove_exif, 1);
    EXPECT_EQ(batch.image_info, 1);
    EXPECT_EQ(batch.keep_ext, 1);
    // -sortlstza gives sort_order 2, while -sortlstaz gives 1.
    EXPECT_EQ(batch.sort_order, 2);
    EXPECT_EQ(batch.collage, 1);
    // -collage reads columns, rows, pictures per file, horizontal gap and vertical gap in that
    // order, with commas and semicolons both accepted.
    EXPECT_EQ(std::vector<int>({batch.collage_columns, batch.collage_rows, batch.collage_per_file,
                                batch.collage_hgap, batch.collage_vgap}),
              std::vector<int>({3, 2, 4, 5, 6}));
    EXPECT_EQ(parse({"-sortlstaz"})->batch.sort_order, 1);
    // A zero column count leaves collage off.
    EXPECT_EQ(parse({"-collage(0;5)"})->batch.collage, 0);

    // With no options, confirm defaults to 1 and back_colour to white with a zero last byte.
    const auto defaults = parse({});
    EXPECT_EQ(defaults->batch.confirm, 1);
    EXPECT_EQ(colour_bytes(defaults->batch.back_colour), std::vector<int>({255, 255, 255, 0}));
}

// A 4000-character source keeps every character after the two-character "s=" prefix, and a
// 3000-character palette path is stored in full.
TEST(ConverterCommandLine, LongValuesAreKeptWhole) {
    const std::string folder = "s=c:\\" + std::string(4000, 'a') + "\\*.jpg";
    EXPECT_EQ(parse({folder})->batch.source_folder.length(), folder.size() - 2);
    const auto palette = parse({"-palfile1=" + std::string(3000, 'p')});
    ASSERT_EQ(palette->batch.tasks.size(), 1u);
    EXPECT_EQ(std::string(params_of<PaletteFileParams>(palette->batch, 0).path), std::string(3000, 'p'));
}

}  // namespace
