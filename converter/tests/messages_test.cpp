#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "converter/command_line.h"
#include "converter/help.h"
#include "converter/image_report.h"
#include "converter/log.h"
#include "converter/messages.h"
#include "test_support/temp_drive_test.h"

namespace {

// A real file standing for the console.
class Console {
public:
    // The unique_ptr owns the temporary file and closes it with fclose when the Console goes, and
    // a file from std::tmpfile is deleted on closing, so no test leaves a file behind.
    Console() : file_(std::tmpfile(), std::fclose) {}
    std::FILE* file() const { return file_.get(); }
    std::string text() const {
        // Rewinding first makes the result everything written since the Console was made, wherever
        // the writer left the position.
        std::rewind(file_.get());
        std::string result;
        // Reads byte by byte up to EOF, so embedded characters of any value come back as written.
        for (int c; (c = std::fgetc(file_.get())) != EOF;) result += static_cast<char>(c);
        return result;
    }

private:
    // The deleter is a function pointer, so fclose can be handed in by the constructor instead of
    // needing a deleter type.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// std::getline drops each newline and a final newline makes no extra entry, so "\na\n\n" gives
// {"", "a", ""}; the banner test counts its nine lines this way.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// One numbered message: the code, the text and number passed to report, and the exact console text
// that must come out.
struct MessageCase {
    MessageCode code;
    std::string text;
    int number;
    std::string expected;
};

// Test names show the case's input.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << ::testing::PrintToString(static_cast<int>(c.code)); }

class ConverterNumberedMessage : public ::testing::TestWithParam<MessageCase> {};

// Compares the whole console text, so a missing or extra newline or space around a message fails
// the case.
TEST_P(ConverterNumberedMessage, HasItsExactText) {
    Console console;
    MessageWriter writer(console.file());
    // Every case passes a text and a number; codes whose wording uses neither must ignore them.
    writer.report(GetParam().code, GetParam().text, GetParam().number);
    EXPECT_EQ(console.text(), GetParam().expected);
}

// The last case feeds 5000 characters ending in "%s%n" and expects them back unchanged, so the
// writer must print the text as given, neither reading it as a printf-style format nor cutting it
// to a fixed length.
INSTANTIATE_TEST_SUITE_P(
    Codes, ConverterNumberedMessage,
    ::testing::Values(MessageCase{kMessageProcessing, "", 0, "   Processing"},
                      MessageCase{kMessageSaving, "", 0, "   Saving"}, MessageCase{kMessageProgress, "", 0, "."},
                      MessageCase{kMessageFileStart, "cat.jpg", 0, "\n cat.jpg"},
                      MessageCase{kMessageLoaded, "", 0, "..Loaded\n"}, MessageCase{kMessageReady, "", 0, "..Ready\n"},
                      MessageCase{kMessageTaskFinished, "", 0, "Task finished\n"},
                      MessageCase{kMessageLoadingFailed, "", 0, "..Loading failed\n"},
                      MessageCase{kMessageConvertingFailed, "", 0, "..Converting failed\n"},
                      MessageCase{kMessageCannotCreateFolder, "c:\\out", 0,
                                  "\nCannot create folder c:\\out\n or it is not available for writing\n"
                                  "Converting failed\n"},
                      MessageCase{kMessageOk, "", 0, "..Ok\n"},
                      MessageCase{kMessageFilesFound, "", 3, " 3 graphic files found\n\n"},
                      MessageCase{kMessageFileStart, std::string(5000, 'n') + "%s%n", 0,
                                  "\n " + std::string(5000, 'n') + "%s%n"}));

TEST(ConverterBanner, SevenFramedLinesThenAnEmptyLine) {
    Console console;
    MessageWriter writer(console.file());
    print_banner(writer);
    const std::string text = console.text();
    const std::vector<std::string> lines = lines_of(text);
    // The banner starts and ends with a newline, so lines_of sees an empty first line and an empty
    // ninth line around the seven framed ones.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "");
    // The top border holds 73 '=' between the "//" marks while the bottom one holds 75, so the top
    // line is two characters shorter than the other framed lines.
    EXPECT_EQ(lines[1], "//" + std::string(73, '=') + "//");
    const std::string blank = "//" + std::string(75, ' ') + "//";
    EXPECT_EQ(lines[2], blank);
    EXPECT_EQ(lines[4], blank);
    EXPECT_EQ(lines[6], blank);
    EXPECT_EQ(lines[7], "//" + std::string(75, '=') + "//");
    EXPECT_EQ(lines[8], "");
    for (int i : {3, 5}) {
        ASSERT_EQ(lines[i].size(), 79u);
        const std::string inner = lines[i].substr(2, 75);
        const std::size_t left = inner.find_first_not_of(' ');
        const std::size_t right = 75 - 1 - inner.find_last_not_of(' ');
        EXPECT_LE(left > right ? left - right : right - left, 1u) << lines[i];
    }
    // The two text lines are checked only for the names they must contain, not for their whole
    // wording.
    EXPECT_NE(lines[3].find("Tallowmere Software"), std::string::npos);
    EXPECT_NE(lines[5].find("tallowmere.example"), std::string::npos);
}

TEST(ConverterHelp, NamesTheSupportAddressAndSigns) {
    Console console;
    MessageWriter writer(console.file());
    print_help(writer);
    // The notice and its signature come first, the signature lines indented by 47 spaces, followed
    // by options_text() unchanged, so the help is those fixed lines plus the option list.
    EXPECT_EQ(console.text(), " Do you have any troubles or questions?\n"
                              " Feel free to ask us in: support@tallowmere.example\n"
                              "\n" +
                                  std::string(47, ' ') + "With best regards,\n" + std::string(47, ' ') +
                                  "The Tallowmere Software team\n" + options_text());
}

// The manual page with troff's escapes for "-" and "\\" undone.
std::string manual_text() {
    // Undoes troff's escapes: "\-" becomes "-" and "\e" becomes a backslash, so ".B \-cd<n>" on
    // the page reads ".B -cd<n>"; the i + 1 bound keeps a backslash at the very end as it is.
    std::string manual;
    const std::string page = manual_page();
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == '\\' && i + 1 < page.size() && (page[i + 1] == '-' || page[i + 1] == 'e')) {
            manual += page[i + 1] == '-' ? '-' : '\\';
            ++i;
        } else {
            manual += page[i];
        }
    }
    return manual;
}

// The help and the manual page list every option the command line knows; "/?" is how the
// user types the "\\?" the argument rules make of it.
TEST(ConverterHelp, ListsEveryOptionOfTheCommandLine) {
    const std::string help = options_text();
    const std::string manual = manual_text();
    // Each name from the command line's own table must appear in both texts, so an option added to
    // the parser without help or manual entry fails here.
    for (const std::string_view name : option_names()) {
        const std::string typed = name == "\\?" ? "/?" : std::string(name);
        EXPECT_NE(help.find(typed), std::string::npos) << typed;
        EXPECT_NE(manual.find(typed), std::string::npos) << typed;
    }
    // The full example command, matched verbatim, is the call ConverterProgram's front-end test
    // runs.
    EXPECT_NE(help.find("-ov -cd16565 -w128 -h128 -nodlg"), std::string::npos);
}

// The text with every run of spaces and line ends made one space.
std::string single_spaced(std::string_view text) {
    // Spaces and newlines only; tabs stay as they are. A leading run is dropped because out is
    // still empty, and a trailing run leaves one space, so "a  \n b\n" becomes "a b ".
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

// Every option whose numbers each mean something lists every value with what it does,
// in the help and as a tagged paragraph of the manual page; an option of that kind added
// to the command line without its values fails here.
TEST(ConverterHelp, ListsWhatEveryNumberOfAnOptionDoes) {
    // The help is single-spaced because its wrapping may split a value's meaning over lines; the
    // manual page is matched as written.
    const std::string help = single_spaced(options_text());
    const std::string manual = manual_text();
    const std::vector<std::string_view> numbered = numbered_option_names();
    // Without this check an empty list would let the loop below pass with nothing checked.
    EXPECT_FALSE(numbered.empty());
    for (const std::string_view name : numbered) {
        const std::span<const ValueHelp> values = value_help(name);
        EXPECT_FALSE(values.empty()) << name;
        for (const ValueHelp& value : values) {
            // The spaces on both sides make the value match only as a whole word directly followed
            // by its meaning, not inside a longer number.
            EXPECT_NE(help.find(" " + single_spaced(value.value) + " " + single_spaced(value.meaning) + " "),
                      std::string::npos)
                << name << " " << value.value;
            // Matches the tagged paragraph form: a ".B value" line, then the meaning on the next
            // line, each ended by a newline.
            EXPECT_NE(manual.find(".B " + std::string(value.value) + "\n" + value.meaning + "\n"), std::string::npos)
                << name << " " << value.value;
        }
    }
    // -ov takes no numbers, so value_help answers an empty list for it.
    EXPECT_TRUE(value_help("-ov").empty());
}

// Help lines end before column 100, so that a terminal shows them whole.
TEST(ConverterHelp, LinesFitATerminal) {
    std::istringstream lines(options_text());
    for (std::string line; std::getline(lines, line);) {
        // The example command is one unbroken line, so it alone may run past the width.
        if (line.find("picmill 's=") != std::string::npos) continue;  // the example, one command
        // A line of exactly 100 characters still passes.
        EXPECT_LE(line.size(), 100u) << line;
    }
}

TEST(ConverterImageReport, FormatsTheInformationRecord) {
    // Fills every field the report prints; the record is built by hand, so no file or format
    // library is involved.
    glib::ImageInfo info(2);
    info.SetFormatName("BMP - Windows Bitmap");
    info.fileSize = 921654;
    info.width = 640;
    info.height = 480;
    info.bitsPerPixel = 24;
    info.dpiX = 72.0;
    info.dpiY = 71.6;
    info.pageCount = 1;
    // dpiY = 71.6 is printed as 72, so the report rounds to the nearest whole dpi rather than
    // cutting the fraction, which would give 71.
    EXPECT_EQ(image_report_text(info),
              " file format = BMP - Windows Bitmap, file lenght = 921654 bytes;\n"
              " width = 640 pixels, height = 480 pixels\n"
              " color depth = 24 bpp;\n"
              " image resolution: horizontal = 72 dpi, vertical = 72 dpi;\n"
              " pages number = 1\n"
              "  - - - - - - - - - \n");
}

struct VersionCase {
    std::string system;
    std::string expected;
};

// Test names show the case's input.
void PrintTo(const VersionCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.system); }

class ConverterWindowsVersionText : public ::testing::TestWithParam<VersionCase> {};

// The version text is derived only from the system string passed in, so the test is the same on
// any host.
TEST_P(ConverterWindowsVersionText, DescribesTheHost) { EXPECT_EQ(windows_version_text(GetParam().system), GetParam().expected); }

// "Linux 6.1.0-18-amd64 x86_64" gives major 6 and minor 1 from its second field and quotes the
// whole string as CSD; an empty string, or one whose second field has no numbers, gives the single
// unknown-version line.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ConverterWindowsVersionText,
    ::testing::Values(VersionCase{"Linux 6.1.0-18-amd64 x86_64",
                                  " Major Version = 6\n Minor Version = 1\n CSD Version = Linux 6.1.0-18-amd64 x86_64\n"},
                      VersionCase{"", " Unknown version: GetVersionEx(...) returned error\n"},
                      VersionCase{"Linux unknown x86_64", " Unknown version: GetVersionEx(...) returned error\n"}));

struct LogPathCase {
    std::string folder;
    std::string path;
};

// Test names show the case's input.
void PrintTo(const LogPathCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.folder); }

class ConverterLogPath : public ::testing::TestWithParam<LogPathCase> {};

// view() is compared as a std::string, so the whole path text is checked.
TEST_P(ConverterLogPath, LiesInTheDestination) { EXPECT_EQ(std::string(log_path_for(GetParam().folder).view()), GetParam().path); }

// A separator is added only when the folder lacks one: "c:\" gives "c:\batch.log", not a doubled
// backslash.
INSTANTIATE_TEST_SUITE_P(Folders, ConverterLogPath,
                         ::testing::Values(LogPathCase{"c:\\out", "c:\\out\\batch.log"},
                                           LogPathCase{"c:\\", "c:\\batch.log"}));

class ConverterBatchLog : public TempDriveTest {
protected:
    // on_drive maps the path below the temporary drive, where the "c:\out" log lands.
    std::string log_text() const { return read_file(on_drive("out/batch.log")); }

    // The third argument holds a space; the log's command-line line joins the arguments with
    // single spaces, so it reads back as one line.
    const char* argv_[3] = {"/opt/picmill", "s=c:\\in\\*.*", "d=c:\\out -log"};
};

TEST_F(ConverterBatchLog, StartBlockMessagesAndEndLine) {
    Console console;
    MessageWriter writer(console.file());
    // argc is 3, so all three arguments appear in the log's command-line section.
    start_log(writer, "c:\\out\\batch.log", "c:\\out", 3, argv_);
    writer.report(kMessageFilesFound, {}, 1);
    end_log(writer);
    // The start block, the reported message and the end line all go to the log, in the order
    // written.
    EXPECT_EQ(log_text(), "\n -----------  start log  -----------"
                          "\n  Windows version:"
                          "\n" + windows_version_text() +
                          "\n  Application version info:"
                          "\n Original Filename = picmill"
                          "\n FileVersion = 2.0.0.1"
                          "\n SpecialBuild = "
                          "\n"
                          "\n  Command line syntax:\n"
                          " /opt/picmill s=c:\\in\\*.* d=c:\\out -log\n\n"
                          " 1 graphic files found\n\n"
                          "\n -----------  end log  -----------\n");
    // The start block and end line go to the log only; the console gets just the message reported
    // between them.
    EXPECT_EQ(console.text(), " 1 graphic files found\n\n");
}

TEST_F(ConverterBatchLog, EveryStartReplacesTheLog) {
    Console console;
    MessageWriter writer(console.file());
    start_log(writer, "c:\\out\\batch.log", "c:\\out", 3, argv_);
    writer.report(kMessageTaskFinished);
    // The second start passes argc 1, so its command-line section holds only "/opt/picmill".
    start_log(writer, "c:\\out\\batch.log", "c:\\out", 1, argv_);
    writer.report(kMessageOk);
    const std::string text = log_text();
    // The first start's message is gone and "start log" appears once, so starting again truncates
    // the log rather than appending: the file ends with " /opt/picmill\n\n..Ok\n".
    EXPECT_EQ(text.find("Task finished"), std::string::npos);
    EXPECT_EQ(text.find("start log"), text.rfind("start log"));
    EXPECT_TRUE(text.ends_with(" /opt/picmill\n\n..Ok\n"));
}

TEST_F(ConverterBatchLog, FolderThatCannotBeMadeWritesNoLogButKeepsThePath) {
    Console console;
    MessageWriter writer(console.file());
    // A plain file sits where the log folder should be, so the folder cannot be made.
    write_file("file.txt", "keep");
    start_log(writer, "c:\\file.txt\\batch.log", "c:\\file.txt", 1, argv_);
    writer.report(kMessageOk);
    end_log(writer);
    // The writer still holds the path it was given even though no log was opened.
    EXPECT_EQ(std::string(writer.log_path.view()), "c:\\file.txt\\batch.log");
    // The file in the way keeps its content, so the failed start neither replaced nor removed it.
    EXPECT_EQ(read_file(on_drive("file.txt")), "keep");
    EXPECT_EQ(console.text(), "..Ok\n");
}

TEST_F(ConverterBatchLog, NoLogPathWritesOnlyTheConsole) {
    Console console;
    MessageWriter writer(console.file());
    // With an empty log path no log is started, and start_log does not make the destination folder
    // either.
    start_log(writer, "", "c:\\out", 1, argv_);
    writer.report(kMessageReady);
    end_log(writer);
    EXPECT_FALSE(std::filesystem::exists(on_drive("out")));
    EXPECT_EQ(console.text(), "..Ready\n");
}

}  // namespace
