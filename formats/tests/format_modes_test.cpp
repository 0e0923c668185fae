// The format manager gets its table either built in or from the libraries' own
// registration; both detect real files, written by ImageMagick and netpbm, the same way,
// and the library chosen reads each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/filter_manager.h"
#include "formats/format_ids.h"
#include "host/host.h"
#include "test_support/files.h"
#include "test_support/programs.h"
#include "test_support/temp_drive_test.h"

namespace {

using namespace glib;

// Pairs a file name written on the temporary drive with the format id that detection must report
// for it.
struct RealFile {
    const char* name;
    std::int32_t formatId;
};

// Fixture on the temporary drive: WriteRealFiles fills drive_ with files made by external programs
// and returns each name with its expected id, so both table modes are compared against one list.
class FormatsTableModes : public TempDriveTest {
protected:
    // Pictures of every format the built libraries serve, one file each.
    std::vector<RealFile> WriteRealFiles() {
        // Each entry becomes one -write in a single ImageMagick run, so every file holds the same
        // 16 x 16 gradient and the extension picks the output format.
        const std::vector<RealFile> magick = {
            {"x.bmp", format_id::kBmp},      {"x.gif", format_id::kGif},    {"x.jpg", format_id::kJpeg},
            {"x.pcx", format_id::kPcx},      {"x.pbm", format_id::kPbm},    {"x.pgm", format_id::kPgm},
            {"x.ppm", format_id::kPpm},      {"x.tif", format_id::kTiff},   {"x.png", format_id::kPng},
            {"x.tga", format_id::kTarga},    {"x.ras", format_id::kSunRaster}, {"x.sgi", format_id::kSgi},
            {"x.xbm", format_id::kXbm},      {"x.xpm", format_id::kXpm},
        };
        std::vector<std::string> arguments{"-size", "16x16", "gradient:red-blue"};
        for (const RealFile& file : magick) arguments.insert(arguments.end(), {"-write", file.name});
        // After the listed writes, source.ppm is kept as colour input and, once -monochrome
        // applies, source.pbm as bilevel input for the netpbm converters; null: discards the final
        // image.
        arguments.insert(arguments.end(), {"-write", "source.ppm", "-monochrome", "-write", "source.pbm", "null:"});
        // EXPECT rather than ASSERT because gtest's ASSERT macros can only return from void
        // functions; if the run fails, detection then fails file by file.
        EXPECT_TRUE(test_support::run_imagemagick(arguments, drive_.string())) << "convert failed";

        struct NetpbmFile {
            RealFile file;
            const char* program;
            const char* source;
        };
        // xpm, xbm, ras and sgi appear again so these formats are also detected in a second
        // writer's output; the PAM file is expected to be detected as kPpm.
        const std::vector<NetpbmFile> netpbm = {
            {{"netpbm.iff", format_id::kIff}, "ppmtoilbm", "source.ppm"},
            {{"netpbm.img", format_id::kGemImg}, "pbmtogem", "source.pbm"},
            {{"netpbm.rle", format_id::kUtahRle}, "pnmtorle", "source.ppm"},
            {{"netpbm.xpm", format_id::kXpm}, "ppmtoxpm", "source.ppm"},
            {{"netpbm.xbm", format_id::kXbm}, "pbmtoxbm", "source.pbm"},
            {{"netpbm.ras", format_id::kSunRaster}, "pnmtorast", "source.ppm"},
            {{"netpbm.sgi", format_id::kSgi}, "pnmtosgi", "source.ppm"},
            {{"netpbm.pam", format_id::kPpm}, "pamchannel", "source.ppm"},
        };
        // The returned list starts with the ImageMagick files and grows by each netpbm output and
        // the hand-written file.
        std::vector<RealFile> files = magick;
        for (const NetpbmFile& made : netpbm) {
            // pamchannel names its input by an option and makes a PAM of the planes given.
            const std::vector<std::string> arguments =
                std::string(made.program) == "pamchannel"
                    ? std::vector<std::string>{"-infile=" + on_drive(made.source), "-tupletype=RGB", "0", "1", "2"}
                    : std::vector<std::string>{on_drive(made.source)};
            // A failed conversion is reported by program name, but its entry is still added, so
            // the missing file also fails detection.
            EXPECT_TRUE(test_support::run_to_file(made.program, arguments, on_drive(made.file.name))) << made.program;
            files.push_back(made.file);
        }
        // No tool writes Dr. Halo CUT: a 16 x 1 picture of one run, found by its extension.
        test_support::write_bytes(drive_ / "x.cut", {16, 0, 1, 0, 0, 0, 3, 0, 0x90, 7, 0, 0, 0});
        files.push_back({"x.cut", format_id::kCut});
        return files;
    }
};

TEST_F(FormatsTableModes, BuiltInTableAndLibraryRegistrationDetectEveryRealFileAlike) {
    const std::vector<RealFile> files = WriteRealFiles();
    const std::string libraries = host::windows_form(test_support::built_folder());
    // One manager is given no folder and true, the other the built library folder in Windows form
    // and false; the test treats these as the built-in table and library registration.
    FilterManager builtIn(nullptr, true);
    FilterManager registered(libraries.c_str(), false);
    // Without this guard an empty registration would make every file below fail separately rather
    // than give one clear message.
    ASSERT_GT(registered.Table().size(), 0u) << "no format library found in " << libraries;
    for (const RealFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = test_support::TempDrive::windows_path(file.name);
        FilterFormatDesc* fromTable = builtIn.DetectFile(path.c_str());
        FilterFormatDesc* fromLibraries = registered.DetectFile(path.c_str());
        ASSERT_NE(fromTable, nullptr);
        ASSERT_NE(fromLibraries, nullptr);
        EXPECT_EQ(fromTable->formatId, file.formatId);
        EXPECT_EQ(fromLibraries->formatId, file.formatId);
        // Both modes must also name the same library, so they agree on which library reads the
        // file.
        EXPECT_EQ(std::string(fromTable->library.c_str()), std::string(fromLibraries->library.c_str()));
        for (FilterManager* manager : {&builtIn, &registered}) {
            ImageDataExchange exchange;
            ImageInfo* info = nullptr;
            EXPECT_EQ(manager->QueryImage(path.c_str(), &exchange, &info), RCOK);
            // Taking ownership before the null check frees the record on every path after
            // QueryImage returns; every written picture, including the hand-made 16 x 1 one, is 16
            // pixels wide.
            const std::unique_ptr<ImageInfo> record(info);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->width, 16u);
        }
    }
}

}  // namespace
