/*
 * Tests loading BMP files into a LoadedBitmap. Each file is built byte by byte with make_bmp,
 * written into the game folder and loaded through its drive-C path. Successful loads are checked
 * for row order, for finding the pixels behind a longer header, for 24-bit pictures packed to 16
 * bits, and for the exact debug-log text. Failed loads must return 0 and leave no pixel block.
 * TearDown unloads the bitmap whether or not a test loaded one.
 */
#include "game/bitmap.h"

#include "game/debug_log.h"
#include "game_test_support.h"

namespace {

using namespace game_test;

class GameBitmap : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        debug_log_open();
    }
    void TearDown() override
    {
        unload_bitmap(&bitmap);
        debug_log_close();
        GameFolder::TearDown();
    }

    int load(const Bytes& file)
    {
        write_file(games / "picture.bmp", file);
        return load_bitmap(&bitmap, "C:\\tallowmere\\games\\picture.bmp");
    }

    LoadedBitmap bitmap{};
};

// A 16-bit 128 by 128 picture whose stored rows (bottom first) are filled with the
// byte 1, 2, ... 128: after loading the top row holds 128.
Bytes row_numbered_picture(std::size_t extra_header = 0)
{
    // There are 128 stored rows of 256 bytes each: 128 pixels at two bytes per pixel.
    Bytes stored(BITMAP_PIXEL_BYTES);
    for (int row = 0; row < 128; ++row)
        std::fill_n(stored.begin() + row * 256, 256, static_cast<std::uint8_t>(row + 1));
    return make_bmp(128, 128, 16, stored, extra_header);
}

TEST_F(GameBitmap, SixteenBitPictureComesInTopRowFirst)
{
    ASSERT_EQ(load(row_numbered_picture()), 1);
    ASSERT_EQ(bitmap.pixel_bytes, static_cast<std::size_t>(BITMAP_PIXEL_BYTES));
    for (int row = 0; row < 128; ++row) {
        // Stored row 127 holds byte 128 and must become row 0, so loaded row r holds 128 - r. Both
        // ends of each row are checked.
        EXPECT_EQ(bitmap.pixels[row * 256], 128 - row) << "row " << row;
        EXPECT_EQ(bitmap.pixels[row * 256 + 255], 128 - row) << "row " << row;
    }
    EXPECT_EQ(bitmap.info_header.image_size, 32768u);
    // The whole log is compared, so a single added or changed character fails the test, including
    // the missing final newline after impcolors.
    EXPECT_EQ(debug_log_text(),
              "\nloading bitmaps.......\n"
              "\nfilename:C:\\tallowmere\\games\\picture.bmp \nsize=32768 \nwidth=128 "
              "\nheight=128 \nbitsperpixel=16 \ncolors=0 \nimpcolors=0");
}

TEST_F(GameBitmap, PixelsAreTheLastBytesWhateverTheHeaderSays)
{
    // Colour masks between the headers and the pixels.
    ASSERT_EQ(load(row_numbered_picture(12)), 1);
    EXPECT_EQ(bitmap.pixels[0], 128);
    EXPECT_EQ(bitmap.pixels[127 * 256], 1);
}

TEST_F(GameBitmap, TwentyFourBitPictureIsPackedToSixteenBits)
{
    // Stored bottom row first: the last stored row is the top row, made red; the
    // rest is cyan.
    Bytes stored;
    for (int row = 0; row < 128; ++row) {
        for (int x = 0; x < 128; ++x) {
            const bool top = row == 127;
            // Each pixel is stored blue, green, red. The top row is 0,0,255 (red) and every other
            // row is 255,255,0 (cyan).
            stored.insert(stored.end(), {std::uint8_t(top ? 0 : 255), std::uint8_t(top ? 0 : 255),
                                         std::uint8_t(top ? 255 : 0)});
        }
    }
    ASSERT_EQ(load(make_bmp(128, 128, 24, stored)), 1);
    EXPECT_EQ(bitmap.info_header.bits_per_pixel, 16);
    // 49206 is 54 header bytes plus 128 × 128 × 3 stored bytes. The test expects this size even
    // though the depth now reads 16.
    EXPECT_EQ(bitmap.info_header.image_size, 49206u);
    // Two bytes are joined low byte first into one 16-bit pixel at (x, y), counted from the top
    // row. Red must pack to 0xF800 and cyan to 0x07FF.
    const auto pixel = [&](int x, int y) {
        return bitmap.pixels[(y * 128 + x) * 2] | bitmap.pixels[(y * 128 + x) * 2 + 1] << 8;
    };
    EXPECT_EQ(pixel(0, 0), 0xF800);
    EXPECT_EQ(pixel(127, 0), 0xF800);
    EXPECT_EQ(pixel(0, 1), 0x07FF);
    EXPECT_EQ(pixel(127, 127), 0x07FF);
    EXPECT_NE(debug_log_text().find("\n4converting 24 bit image..."), std::string::npos);
}

TEST_F(GameBitmap, MissingFileIsLogged)
{
    EXPECT_EQ(load_bitmap(&bitmap, "C:\\tallowmere\\games\\nothing.bmp"), 0);
    EXPECT_EQ(debug_log_text(), "File could not be opened in Load Bitmap\n");
}

TEST_F(GameBitmap, FileNotStartingWithBmIsRefused)
{
    Bytes file = row_numbered_picture();
    // Only the first byte is changed, so the file is refused for that alone and no pixel block is
    // allocated.
    file[0] = 'G';
    EXPECT_EQ(load(file), 0);
    EXPECT_EQ(debug_log_text(), "not a bitmap\n");
    EXPECT_EQ(bitmap.pixels, nullptr);
}

struct BadPicture {
    const char* name;
    Bytes file;
};

// Lets the test framework print a case's name in place of its bytes.
void PrintTo(const BadPicture& c, std::ostream* out)
{
    *out << c.name;
}

class GameBadBitmap : public GameBitmap, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(GameBadBitmap, IsRefusedWithoutPixels)
{
    EXPECT_EQ(load(GetParam().file), 0);
    EXPECT_EQ(bitmap.pixels, nullptr);
    EXPECT_EQ(bitmap.pixel_bytes, 0u);
}

// The cases are a pixel block shorter than its picture, a header claiming more rows than the block
// holds, 24 bits with too few bytes, a 32-bit depth, and a file of four bytes. The lambda names
// each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameBadBitmap,
    ::testing::Values(
        BadPicture{"ShorterThanThePixelBlock", make_bmp(10, 10, 16, Bytes(200, 7))},
        BadPicture{"HeaderClaimsMoreRowsThanTheBlock", make_bmp(200, 200, 16, Bytes(32768, 7))},
        BadPicture{"TwentyFourBitsBeyondTheFile", make_bmp(128, 128, 24, Bytes(1000, 7))},
        BadPicture{"DepthWithoutPixels", make_bmp(64, 64, 32, Bytes(32768, 7))},
        BadPicture{"OnlyPartOfTheHeader", Bytes{'B', 'M', 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
