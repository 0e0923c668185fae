// The converter on a folder holding one file of each qimg format, and on the files of
// the variants that other writers make: every file becomes a BMP file whose pixels are
// those of the independent decoding of its source.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "plugins/qimg/tests/qimg_test_support.h"
#include "test_support/programs.h"

namespace glib::qimg_test {
namespace {

using testing::TempDrive;

// Each picture is written by an external netpbm writer into C:\made and copied to C:\in, and a
// hand-built CUT file joins them. One run of picmill converts the whole folder, and every BMP is
// then decoded with ImageMagick and must match its source picture pixel for pixel.
TEST(QimgConverter, ConvertsAFolderOfEveryFormatToBmp) {
    TempDrive drive;
    ASSERT_TRUE(host::create_folder("C:\\made"));
    ASSERT_TRUE(host::create_folder("C:\\in"));
    ASSERT_TRUE(host::create_folder("C:\\out"));
    // The widths are odd, so formats that pad rows must pad here; a 24-bit SUN row of 61 pixels,
    // for example, is 183 bytes and is stored as 184.
    const RgbPicture colour = TestPicture(61, 37);
    const RgbPicture few = FewColourPicture(33, 17);
    const RgbPicture mono = MonoPicture(48, 13);
    struct Source {
        const char* name;
        // A reference, so each entry points at one of the three local pictures above, which live
        // until the test ends.
        const RgbPicture& picture;
        std::string writer;
        std::vector<std::string> options;
    };
    const Source sources[] = {
        {"gem.img", mono, "pbmtogem", {}},
        {"amiga.iff", few, "ppmtoilbm", {}},
        {"sun.ras", colour, "pnmtorast", {}},
        {"sgi.rgb", colour, "pnmtosgi", {}},
        {"bitmap.xbm", mono, "pbmtoxbm", {}},
        {"pixmap.xpm", few, "ppmtoxpm", {"-hexonly"}},
        {"utah.rle", colour, "pnmtorle", {}},
    };
    for (const Source& source : sources) {
        // WriteWith runs the named writer with its options on the picture and leaves the output at
        // the host path; a writer that fails stops the test here.
        ASSERT_TRUE(WriteWith(source.writer, source.options, source.picture,
                              drive.HostPath(std::string("made/") + source.name)));
        ASSERT_TRUE(host::copy_file(std::string("C:\\made\\") + source.name,
                                    std::string("C:\\in\\") + source.name, false));
    }
    // CUT: 3 x 2 grey indices 10, 10, 10 / 200, 0, 90.
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("in/halo.cut"),
                                    {3, 0, 2, 0, 0, 0, 0, 0, 0x83, 10, 0, 5, 0, 3, 200, 0, 90, 0}));

    // One run converts every file matching C:\in\*.* into C:\out; the process must start and exit
    // with code 0 before any output is inspected.
    const int process = host::start_program(test_support::built_path("picmill"),
                                            {"s=C:\\in\\*.*", "d=C:\\out", "-ov", "-cd24", "-nodlg"});
    ASSERT_GE(process, 0);
    ASSERT_EQ(host::wait_for_exit(process), 0);
    // Seven written sources plus halo.cut give eight BMP files.
    EXPECT_EQ(host::find_entries("C:\\out", "*.bmp").size(), 8u);

    for (const Source& source : sources) {
        std::string bmp = std::string("out/") + source.name;
        // The output keeps the source's base name and swaps the part from the last dot, so
        // out/sun.ras is looked for as out/sun.bmp.
        bmp = bmp.substr(0, bmp.rfind('.')) + ".bmp";
        SCOPED_TRACE(bmp);
        RgbPicture written;
        ASSERT_TRUE(testing::DecodeWithMagick(drive.HostPath(bmp), written));
        ASSERT_EQ(written.width, source.picture.width);
        ASSERT_EQ(written.height, source.picture.height);
        // Exact equality of the RGB bytes, so any colour change in reading or writing fails, not
        // only a wrong size.
        EXPECT_EQ(written.rgb, source.picture.rgb);
    }
    RgbPicture halo;
    ASSERT_TRUE(testing::DecodeWithMagick(drive.HostPath("out/halo.bmp"), halo));
    ASSERT_EQ(halo.width, 3);
    ASSERT_EQ(halo.height, 2);
    const std::uint8_t expected[6] = {10, 10, 10, 200, 0, 90};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(halo.At(i % 3, i / 3), Rgb(expected[i], expected[i], expected[i])) << i;
}

// The reference here is not a known picture but the decoding of each input by its netpbm reader or
// by ImageMagick, so the inputs can be variants whose exact pixels the test does not compute:
// 16-bit samples, runs, alpha, a tall SGI, named greys.
TEST(QimgConverter, ConvertsTheVariantsOtherWritersMake) {
    TempDrive drive;
    ASSERT_TRUE(host::create_folder("C:\\in"));
    ASSERT_TRUE(host::create_folder("C:\\out"));
    const RgbPicture colour = TestPicture(61, 37);
    const std::string source = drive.HostPath("colour.ppm");
    ASSERT_TRUE(testing::WritePpm(source, colour));
    // A 16-bit-per-sample copy of the source, read later by pnmtosgi -rle for two_bytes_runs.sgi.
    ASSERT_TRUE(testing::Convert({source, "-depth", "16", drive.HostPath("colour16.ppm")}));
    const RgbPicture photo = TestPicture(160, 120);
    ASSERT_TRUE(testing::WritePpm(drive.HostPath("photo.ppm"), photo));
    // 4 x 16000, plain: three planes of 64000 bytes (ImageMagick reads at most 16K rows).
    std::vector<std::uint8_t> tall(512, 0);
    const std::uint8_t tallHeader[20] = {0x01, 0xDA, 0, 1, 0, 3, 0, 4, 16000 >> 8, 16000 & 0xFF,
                                         0, 3, 0, 0, 0, 0, 0, 0, 0, 255};
    // The 20 header bytes go at the start of the 512 zero bytes; the plane data is appended after
    // them, from offset 512.
    std::copy(tallHeader, tallHeader + 20, tall.begin());
    // Each byte is i * 7 + i / 4096 truncated to 8 bits, so neighbouring bytes always differ.
    for (int i = 0; i < 3 * 4 * 16000; ++i) tall.push_back(static_cast<std::uint8_t>(i * 7 + i / 4096));
    const std::string greyNames =
        "/* XPM */\nstatic char *g[] = {\n\"4 1 4 1\",\n\"a c Gray\",\n\"b c grey\",\n"
        "\"c c gray1\",\n\"d c grey49\",\n\"abcd\"\n};\n";
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        std::string reader;  // netpbm reader, or "magick"
    };
    const Case cases[] = {
        {"rgb_type.ras", [&](const std::string& out) { return testing::Convert({source, "ras:" + out}); },
         "rasttopnm"},
        {"rgb_type_32.ras",
         [&](const std::string& out) { return testing::Convert({source, "-alpha", "set", "ras:" + out}); },
         "rasttopnm"},
        {"two_bytes.sgi",
         [&](const std::string& out) { return testing::Convert({source, "-depth", "16", "sgi:" + out}); },
         "sgitopnm"},
        {"two_bytes_runs.sgi",
         [&](const std::string& out) {
             return RunToFile("pnmtosgi", {"-rle", drive.HostPath("colour16.ppm")}, out);
         },
         "sgitopnm"},
        {"tall.sgi", [&](const std::string& out) { return testing::WriteBytes(out, tall); }, "sgitopnm"},
        {"photo.xpm",
         [&](const std::string& out) {
             return RunToFile("ppmtoxpm", {"-hexonly", drive.HostPath("photo.ppm")}, out);
         },
         "xpmtoppm"},
        {"grey_names.xpm",
         [&](const std::string& out) {
             return testing::WriteBytes(out, std::vector<std::uint8_t>(greyNames.begin(), greyNames.end()));
         },
         "magick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every input is written before the single converter run, so a failed write stops the test
        // before picmill starts.
        ASSERT_TRUE(c.write(drive.HostPath(std::string("in/") + c.name)));
    }
    // GEM IMG whose header claims 400 bytes: the lines of 8 black and 8 white pixels
    // behind its 16 bytes are no line data.
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("in/far_header.img"),
                                    {0, 1, 0, 200, 0, 1, 0, 1, 0, 0x55, 0, 0x55, 0, 16, 0, 2,
                                     0x81, 0x01, 0x81, 0x01}));

    const int process = host::start_program(test_support::built_path("picmill"),
                                            {"s=C:\\in\\*.*", "d=C:\\out", "-ov", "-cd24", "-nodlg"});
    ASSERT_GE(process, 0);
    ASSERT_EQ(host::wait_for_exit(process), 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = drive.HostPath(std::string("in/") + c.name);
        RgbPicture theirs;
        // The reference pixels come from the reader named in the case, or from ImageMagick when it
        // is "magick".
        ASSERT_TRUE(c.reader == "magick" ? testing::DecodeWithMagick(input, theirs)
                                         : DecodeWithNetpbm(c.reader, input, theirs));
        std::string bmp = std::string("out/") + c.name;
        bmp = bmp.substr(0, bmp.rfind('.')) + ".bmp";
        RgbPicture written;
        // A missing BMP counts as one failure for this case; continue lets the other cases still
        // be compared.
        if (!testing::DecodeWithMagick(drive.HostPath(bmp), written)) {
            ADD_FAILURE() << "no BMP written";
            continue;
        }
        EXPECT_EQ(written.width, theirs.width);
        EXPECT_EQ(written.height, theirs.height);
        // EXPECT_TRUE on the whole vector reports only that the pixels differ, without printing
        // both vectors.
        EXPECT_TRUE(written.rgb == theirs.rgb);
    }
    RgbPicture far;
    ASSERT_TRUE(testing::DecodeWithMagick(drive.HostPath("out/far_header.bmp"), far));
    ASSERT_EQ(far.width, 16);
    ASSERT_EQ(far.height, 2);
    // Every pixel must equal the first: the bytes after the 16-byte header lie inside the 400
    // bytes the header claims, so they give no varying line data.
    EXPECT_EQ(far.rgb, std::vector<std::uint8_t>(16 * 2 * 3, far.rgb[0]));
}

}  // namespace
}  // namespace glib::qimg_test
