// The format libraries together: files written by ImageMagick and netpbm converted to
// BMP by the built picmill and compared with an independent reading of the source, and
// the progress callback stopping a load in every library that reports progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugins/support/tests/plugin_test_support.h"

namespace {

using glib::RGB32;

class FormatLibrariesTest : public ::testing::Test {
  protected:
    std::string HostPath(const std::string& name) const { return drive_.HostPath(name); }

    glib::testing::TempDrive drive_;
};

// The source as ImageMagick reads it, or as the named netpbm converter does (ImageMagick
// reads a bottom-up Targa file written by itself upside down).
std::vector<RGB32> IndependentReading(const std::string& reader, const std::string& hostPath) {
    return reader == "magick" ? plugin_test::DecodeRgbaWithMagick(hostPath)
                              : plugin_test::DecodeWithNetpbm(reader, hostPath);
}

TEST_F(FormatLibrariesTest, PicmillWritesWhatTheSourcesShow) {
    // A 37 by 23 reference picture is written first. The PPM and PGM files made from it are the
    // inputs for the netpbm-written cases below.
    ASSERT_TRUE(plugin_test::WritePam(HostPath("reference.pam"), 37, 23, plugin_test::ReferencePixels()));
    const std::string reference = HostPath("reference.pam");
    ASSERT_TRUE(glib::testing::Convert({reference, HostPath("reference.ppm")}));
    // Quantised copies at 16, 2 and 200 colours feed the palette cases, whose BMP depths of 4, 1
    // and 8 bits follow from those colour counts.
    ASSERT_TRUE(glib::testing::Convert({reference, "-colors", "16", HostPath("colours16.ppm")}));
    ASSERT_TRUE(glib::testing::Convert({reference, "-colors", "2", HostPath("colours2.ppm")}));
    ASSERT_TRUE(glib::testing::Convert({reference, "-colors", "200", HostPath("colours200.ppm")}));
    ASSERT_TRUE(glib::testing::Convert({reference, "-colorspace", "Gray", HostPath("grey.pgm")}));
    struct Case {
        const char* name;
        const char* extension;
        std::string program;                 // "convert" or a netpbm tool
        std::vector<std::string> arguments;  // ImageMagick's end with the output coder
        bool keepDepth;                      // else -cd24
        int bmpBits;
        std::string reader;                  // "magick" or a netpbm converter
        int tolerance;
    };
    // The tolerance is 1 only for the two sources deeper than 8 bits per channel, the 16-bit PNG
    // and the PPM of maximum 1000, and 0 for all others.
    const Case cases[] = {
        {"PNG colour", "png", "convert", {reference, "png24:"}, false, 24, "magick", 0},
        {"PNG colour 16 bits", "png", "convert", {reference, "-depth", "16", "png48:"}, false, 24, "magick", 1},
        {"PNG grey", "png", "convert", {reference, "-colorspace", "Gray", "-define", "png:color-type=0", "png:"},
         true, 8, "magick", 0},
        {"PNG palette", "png", "convert", {reference, "-colors", "16", "png8:"}, true, 8, "magick", 0},
        {"PNG interlaced", "png", "convert", {reference, "-interlace", "PNG", "png24:"}, false, 24, "magick", 0},
        {"raw PBM", "pbm", "convert", {reference, "-monochrome", "pbm:"}, true, 1, "magick", 0},
        {"plain PBM", "pbm", "convert", {reference, "-monochrome", "-compress", "none", "pbm:"}, true, 1, "magick", 0},
        {"raw PGM", "pgm", "convert", {reference, "-colorspace", "Gray", "pgm:"}, true, 8, "magick", 0},
        {"plain PGM", "pgm", "convert", {reference, "-colorspace", "Gray", "-compress", "none", "pgm:"},
         true, 8, "magick", 0},
        {"raw PPM", "ppm", "convert", {reference, "ppm:"}, false, 24, "magick", 0},
        {"plain PPM", "ppm", "convert", {reference, "-compress", "none", "ppm:"}, false, 24, "magick", 0},
        {"netpbm plain PPM", "ppm", "pnmtoplainpnm", {HostPath("colours200.ppm")}, false, 24, "magick", 0},
        {"netpbm PPM of maximum 1000", "ppm", "pamdepth", {"1000", HostPath("reference.ppm")}, false, 24, "magick", 1},
        {"PCX 24 bits", "pcx", "convert", {reference, "pcx:"}, false, 24, "pcxtoppm", 0},
        {"PCX 8 bits", "pcx", "ppmtopcx", {"-8bit", HostPath("colours200.ppm")}, true, 8, "pcxtoppm", 0},
        {"PCX 16 colours", "pcx", "ppmtopcx", {HostPath("colours16.ppm")}, true, 4, "pcxtoppm", 0},
        {"PCX two colours", "pcx", "ppmtopcx", {HostPath("colours2.ppm")}, true, 1, "pcxtoppm", 0},
        {"TGA 24 bits", "tga", "convert", {reference, "-compress", "None", "tga:"}, false, 24, "tgatoppm", 0},
        {"TGA 24 bits run-length", "tga", "convert", {reference, "-compress", "RLE", "tga:"}, false, 24,
         "tgatoppm", 0},
        {"TGA colour map", "tga", "convert", {HostPath("colours200.ppm"), "-type", "Palette", "tga:"}, true, 8,
         "tgatoppm", 0},
        {"netpbm TGA grey run-length", "tga", "pamtotga", {"-mono", HostPath("grey.pgm")}, true, 8, "tgatoppm", 0},
    };
    ASSERT_TRUE(std::filesystem::create_directory(HostPath("out")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array names its files, so each case writes and converts a source
        // of its own.
        const std::string stem = "case-" + std::to_string(&c - cases);
        const std::string source = HostPath(stem + "." + c.extension);
        ASSERT_TRUE(plugin_test::WriteWith(c.program, c.arguments, source));
        std::vector<std::string> arguments{"s=c:\\" + stem + "." + c.extension, "d=c:\\out", "-ov", "-nodlg"};
        // Cases marked keepDepth let the library's own depth reach the BMP, where BmpBits checks
        // it. The others are forced to 24 bits.
        if (!c.keepDepth) arguments.push_back("-cd24");
        ASSERT_EQ(plugin_test::RunPicmill(arguments), 0);
        const std::string bmp = HostPath("out/" + stem + ".bmp");
        EXPECT_EQ(plugin_test::BmpBits(bmp), c.bmpBits);
        // The BMP is decoded by ImageMagick and compared with the source as the case's reader
        // decodes it, so the library's reading is checked against a second decoder. The 37 is the
        // picture's width.
        EXPECT_TRUE(plugin_test::SamePixels(plugin_test::DecodeRgbaWithMagick(bmp),
                                            IndependentReading(c.reader, source), 37, c.tolerance));
    }
}

// A load from a file whose progress callback says stop at its third call.
struct StoppedLoad {
    StoppedLoad(const plugin_test::BoundLibrary& library, const std::string& windowsPath,
                std::int32_t formatId) {
        // calls is static so that the captureless callback can count, and it is reset for each
        // library's load.
        calls = 0;
        exchange.formatId = formatId;
        exchange.allocPixels = &glib::AllocPixels;
        exchange.freePixels = &glib::FreePixels;
        // The callback returns true on its first two calls and false from the third on, unless
        // info->current is negative.
        exchange.progress = [](glib::ProgressInfo* info) { return ++calls < 3 || info->current < 0; };
        // A default BMPSave is passed as the description argument, which the shared LoadImageData
        // leaves unused.
        glib::BMPSave options;
        result = library.loadImageData(windowsPath.c_str(), &exchange, &options);
    }
    ~StoppedLoad() {
        // Pages the load appended do not own their blocks, and they are marked as owning them
        // before the exchange goes.
        for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }

    static inline int calls;
    glib::ImageDataExchange exchange;
    glib::ResultCode result;
};

// qtif hands the whole picture to libtiff's RGBA reader and reports no progress.
TEST_F(FormatLibrariesTest, ProgressMayStopALoad) {
    struct Case { const char* library; std::int32_t formatId; const char* target; };
    const Case cases[] = {
        {"qjpg", 0x00000004, "jpg:large.jpg"},
        {"qpng", 0x20000010, "png:large.png"},
        {"qgif", 0x30000003, "gif:large.gif"},
        {"qpcx", 0x08, "pcx:large.pcx"},
        {"qppm", 0x0C, "ppm:large.ppm"},
        {"qtga", 0x2000000D, "tga:large.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const plugin_test::BoundLibrary& library = plugin_test::Library(c.library);
        // A library that was not built stops the test here, before its null module is used.
        ASSERT_NE(library.module, nullptr) << "library not built";
        const std::string target = c.target;
        // The target is coder:name. For "jpg:large.jpg", name is "large.jpg", and ImageMagick is
        // given "jpg:" followed by that file's host path.
        const std::string name = target.substr(target.find(':') + 1);
        // An 800 by 600 gradient gives each library a picture large enough for the third progress
        // call the test expects.
        ASSERT_TRUE(glib::testing::Convert({"-size", "800x600", "gradient:red-blue",
                                            target.substr(0, target.find(':') + 1) + HostPath(name)}));
        const std::string path = glib::testing::TempDrive::WindowsPath(name);
        // A load without a callback must succeed first, so a USRA below comes from the stop and
        // not from a bad file.
        EXPECT_EQ(plugin_test::LoadCall(library, path, c.formatId).result, glib::RCOK);  // no callback

        StoppedLoad load(library, path, c.formatId);
        EXPECT_EQ(load.result, glib::USRA);
        // A stopped load leaves no page appended to the exchange.
        EXPECT_EQ(load.exchange.pages.size(), 0u);
        // The callback reached its third call, the one that answers stop.
        EXPECT_GE(StoppedLoad::calls, 3);
    }
}

}  // namespace
