// The converter on a folder holding one file of each qimg format: every file becomes a
// BMP file whose pixels are those of the independent decoding of its source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "plugins/qimg/tests/qimg_test_support.h"

namespace glib::qimg_test {
namespace {

using testing::TempDrive;

TEST(QimgConverter, ConvertsAFolderOfEveryFormatToBmp) {
    TempDrive drive;
    ASSERT_TRUE(host::create_folder("C:\\made"));
    ASSERT_TRUE(host::create_folder("C:\\in"));
    ASSERT_TRUE(host::create_folder("C:\\out"));
    const RgbPicture colour = TestPicture(61, 37);
    const RgbPicture few = FewColourPicture(33, 17);
    const RgbPicture mono = MonoPicture(48, 13);
    struct Source {
        const char* name;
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
        ASSERT_TRUE(WriteWith(source.writer, source.options, source.picture,
                              drive.HostPath(std::string("made/") + source.name)));
        ASSERT_TRUE(host::copy_file(std::string("C:\\made\\") + source.name,
                                    std::string("C:\\in\\") + source.name, false));
    }
    // CUT: 3 x 2 grey indices 10, 10, 10 / 200, 0, 90.
    ASSERT_TRUE(testing::WriteBytes(drive.HostPath("in/halo.cut"),
                                    {3, 0, 2, 0, 0, 0, 0, 0, 0x83, 10, 0, 5, 0, 3, 200, 0, 90, 0}));

    const int process = host::start_program(host::environment("SNAPDUEL_BIN") + "/picmill",
                                            {"s=C:\\in\\*.*", "d=C:\\out", "-ov", "-cd24", "-nodlg"});
    ASSERT_GE(process, 0);
    ASSERT_EQ(host::wait_for_exit(process), 0);
    EXPECT_EQ(host::find_entries("C:\\out", "*.bmp").size(), 8u);

    for (const Source& source : sources) {
        std::string bmp = std::string("out/") + source.name;
        bmp = bmp.substr(0, bmp.rfind('.')) + ".bmp";
        SCOPED_TRACE(bmp);
        RgbPicture written;
        ASSERT_TRUE(testing::DecodeWithMagick(drive.HostPath(bmp), written));
        ASSERT_EQ(written.width, source.picture.width);
        ASSERT_EQ(written.height, source.picture.height);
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

}  // namespace
}  // namespace glib::qimg_test
