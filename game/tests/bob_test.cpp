/*
 * Tests blitter objects: making them, filling their frames from a loaded sheet, animating, moving
 * and drawing them. Sheets are 8-bit BMPs of seeded random bytes, so every byte copied into a
 * frame shows where in the sheet it came from. Frames and screens are read and written through
 * Pixels, which locks the surface for as long as it lives. TearDown destroys the object and
 * unloads the sheet, whatever state a test left them in. The drawing fixture adds a 640 by 480
 * surface filled with 0x1111, so that drawn pixels of 0x2222 can be counted.
 */
#include "game/bob.h"

#include "game/debug_log.h"
#include "game/platform.h"
#include "game_test_support.h"

namespace {

using namespace game_test;

class GameBob : public GameFolder {
protected:
    void SetUp() override
    {
        GameFolder::SetUp();
        debug_log_open();
    }
    void TearDown() override
    {
        destroy_bob(&bob);
        unload_bitmap(&picture);
        debug_log_close();
        GameFolder::TearDown();
    }

    void load_picture(const Bytes& file)
    {
        write_file(games / "sheet.bmp", file);
        ASSERT_EQ(load_bitmap(&picture, "C:\\tallowmere\\games\\sheet.bmp"), 1);
    }

    // An 8-bit sheet of random bytes, so that every byte of a frame tells where it
    // was copied from.
    void load_random_sheet(int width, int height)
    {
        load_picture(make_bmp(width, height, 8, random_bytes(BITMAP_PIXEL_BYTES, 7)));
    }

    // The frame image's bytes follow the picture's bytes from (cx, cy) on, the
    // picture's width serving as its row length.
    void expect_frame_copied_from(int frame, int cx, int cy)
    {
        // The comparison steps source rows by the sheet's width and frame rows by width + row_pad
        // bytes.
        Pixels frame_pixels(bob.frames[frame]);
        const int source_row = picture.info_header.width;
        for (int row = 0; row < bob.height; ++row) {
            const std::uint8_t* source = picture.pixels.get() + (cy + row) * source_row + cx;
            const std::uint8_t* dest = frame_pixels.bytes + row * (bob.width + bob.row_pad);
            ASSERT_TRUE(std::equal(source, source + bob.width, dest)) << "row " << row;
        }
    }

    Bob bob{};
    LoadedBitmap picture{};
};

TEST_F(GameBob, RowPadMakesFrameImagesAMultipleOfEightWide)
{
    const struct {
        int width, pad;
    } cases[] = {{44, 4}, {42, 6}, {18, 6}, {128, 0}, {8, 0}, {1, 7}};
    for (const auto& c : cases) {
        Bob made{};
        ASSERT_EQ(create_bob(&made, 0, 0, c.width, 4, 1, BOB_SINGLE_FRAME), 1);
        EXPECT_EQ(made.row_pad, c.pad) << "width " << c.width;
        {
            Pixels frame(made.frames[0]);
            // The pitch is checked against two bytes per pixel across the padded width.
            EXPECT_GE(frame.pitch, (c.width + c.pad) * 2) << "width " << c.width;
        }
        destroy_bob(&made);
    }
}

TEST_F(GameBob, RefusesFrameCountsOutsideOneToSixtyFour)
{
    // Frame counts of 0 and 65 are refused, and so is a null object.
    EXPECT_EQ(create_bob(&bob, 0, 0, 8, 8, 0, BOB_SINGLE_FRAME), 0);
    EXPECT_EQ(create_bob(&bob, 0, 0, 8, 8, 65, BOB_MULTI_FRAME), 0);
    EXPECT_EQ(create_bob(nullptr, 0, 0, 8, 8, 1, BOB_SINGLE_FRAME), 0);
}

TEST_F(GameBob, ShotCellFiveStartsAt226And1)
{
    load_random_sheet(271, 34);
    // The expected origins in this test and the next fit x = 1 + column × (width + 1) and y = 1 +
    // row × (height + 1). Here column 5 at width 44 gives 226, and row 0 gives 1.
    ASSERT_EQ(create_bob(&bob, 0, 0, 44, 32, 6, BOB_MULTI_FRAME | BOB_VISIBLE), 1);
    ASSERT_EQ(load_bob_frame(&bob, &picture, 5, 5, 0, BOB_CELL_MODE), 1);
    expect_frame_copied_from(5, 226, 1);
    EXPECT_TRUE(bob.attr & BOB_LOADED);
}

TEST_F(GameBob, ExplosionCellThirteenStartsAt44And75)
{
    load_random_sheet(259, 112);
    ASSERT_EQ(create_bob(&bob, 0, 0, 42, 36, 14, BOB_MULTI_FRAME | BOB_VISIBLE), 1);
    // Frame 13 is in column 13 % 6 = 1 and row 13 / 6 = 2. That gives x = 1 + 43 = 44 and y = 1 +
    // 2 × 37 = 75.
    ASSERT_EQ(load_bob_frame(&bob, &picture, 13, 13 % 6, 13 / 6, BOB_CELL_MODE), 1);
    expect_frame_copied_from(13, 44, 75);
}

TEST_F(GameBob, AbsoluteModeTakesByteCoordinates)
{
    load_random_sheet(200, 160);
    ASSERT_EQ(create_bob(&bob, 0, 0, 18, 18, 1, BOB_SINGLE_FRAME | BOB_VISIBLE), 1);
    // In absolute mode, 3 and 5 are taken as the start position itself, not as cell numbers.
    ASSERT_EQ(load_bob_frame(&bob, &picture, 0, 3, 5, BOB_ABSOLUTE_MODE), 1);
    expect_frame_copied_from(0, 3, 5);
}

TEST_F(GameBob, SixteenBitPictureFillsTheTopHalfOfA128By256Frame)
{
    std::vector<std::uint16_t> top_first(128 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            top_first[y * 128 + x] = static_cast<std::uint16_t>(y << 8 | x);
    load_picture(make_bmp16(128, 128, top_first));
    ASSERT_EQ(create_bob(&bob, 0, 0, 128, 256, 1, BOB_SINGLE_FRAME | BOB_VISIBLE), 1);
    ASSERT_EQ(load_bob_frame(&bob, &picture, 0, 0, 0, BOB_ABSOLUTE_MODE), 1);

    Pixels frame(bob.frames[0]);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The frame is 256 rows tall, so rows 128 to 255 have no source and must stay 0.
            const std::uint16_t expected = y < 128 ? top_first[y * 128 + x] : 0;
            ASSERT_EQ(frame.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(GameBob, CellOutsideThePictureLeavesTheFrameBlank)
{
    load_random_sheet(271, 34);
    ASSERT_EQ(create_bob(&bob, 0, 0, 44, 32, 6, BOB_MULTI_FRAME | BOB_VISIBLE), 1);
    // The refused loads are a cell row below the sheet, a column past its right edge, a negative
    // absolute x, and frame index 6 on an object with frames 0 to 5.
    EXPECT_EQ(load_bob_frame(&bob, &picture, 0, 0, 30, BOB_CELL_MODE), 0);
    EXPECT_EQ(load_bob_frame(&bob, &picture, 1, 800, 0, BOB_CELL_MODE), 0);
    EXPECT_EQ(load_bob_frame(&bob, &picture, 2, -1, 0, BOB_ABSOLUTE_MODE), 0);
    EXPECT_EQ(load_bob_frame(&bob, &picture, 6, 0, 0, BOB_CELL_MODE), 0);
    for (int frame = 0; frame < 3; ++frame) {
        Pixels pixels(bob.frames[frame]);
        // 48 columns cover the 44-pixel width plus its pad of 4.
        for (int row = 0; row < 32; ++row)
            for (int x = 0; x < 48; ++x)
                ASSERT_EQ(pixels.at(x, row), 0);
    }
    // No frame loaded, so the loaded flag stays clear.
    EXPECT_FALSE(bob.attr & BOB_LOADED);
}

TEST_F(GameBob, PictureThatFailedToLoadLeavesTheFrameBlank)
{
    write_file(games / "short.bmp", make_bmp(10, 10, 16, Bytes(200, 9)));
    // The 200-byte pixel block is too short, so the load fails. Filling the frame from that
    // picture must then return 0 and leave the frame at 0.
    EXPECT_EQ(load_bitmap(&picture, "C:\\tallowmere\\games\\short.bmp"), 0);
    ASSERT_EQ(create_bob(&bob, 0, 0, 128, 256, 1, BOB_SINGLE_FRAME | BOB_VISIBLE), 1);
    EXPECT_EQ(load_bob_frame(&bob, &picture, 0, 0, 0, BOB_ABSOLUTE_MODE), 0);
    Pixels pixels(bob.frames[0]);
    EXPECT_EQ(pixels.at(0, 0), 0);
}

TEST_F(GameBob, AnimationRunsThroughTheFramesAndWraps)
{
    const struct {
        int attr, period;
        std::vector<int> shown;
    } cases[] = {
        {BOB_MULTI_FRAME, 1, {0, 1, 2, 3, 4, 5, 0, 1}},
        {BOB_MULTI_FRAME, 2, {0, 0, 1, 1, 2, 2, 3, 3}},
        {BOB_SINGLE_FRAME, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bob animated{};
        ASSERT_EQ(create_bob(&animated, 0, 0, 8, 8, 6, c.attr), 1);
        set_bob_animation_period(&animated, c.period);
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            shown.push_back(animated.current_frame);
            animate_bob(&animated);
        }
        EXPECT_EQ(shown, c.shown) << "period " << c.period;
        destroy_bob(&animated);
    }
}

TEST_F(GameBob, MoveAddsTheVelocity)
{
    ASSERT_EQ(create_bob(&bob, 10, 20, 8, 8, 1, BOB_SINGLE_FRAME), 1);
    set_bob_velocity(&bob, -3, 16);
    move_bob(&bob);
    move_bob(&bob);
    // Two moves from (10, 20) by (-3, 16) reach (4, 52).
    EXPECT_EQ(bob.x, 4);
    EXPECT_EQ(bob.y, 52);
    EXPECT_EQ(move_bob(nullptr), 0);
}

// Drawing onto a screen-sized target, pixel value 0 of the frame transparent.
class GameBobDrawing : public GameBob {
protected:
    void SetUp() override
    {
        GameBob::SetUp();
        screen = display_create_surface(640, 480);
        ASSERT_NE(screen, nullptr);
        // The known background lets count() tell drawn pixels from untouched ones.
        display_fill(screen, 0x1111);
        // An 8 by 8 object: a 0x2222 square with a transparent middle column 3.
        ASSERT_EQ(create_bob(&bob, 0, 0, 8, 8, 1, BOB_SINGLE_FRAME | BOB_VISIBLE), 1);
        Pixels frame(bob.frames[0]);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                frame.at(x, y) = x == 3 ? 0 : 0x2222;
    }
    void TearDown() override
    {
        display_release_surface(screen);
        GameBob::TearDown();
    }

    // Counts the screen pixels equal to value across all 640 by 480.
    int count(std::uint16_t value)
    {
        Pixels pixels(screen);
        int found = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                found += pixels.at(x, y) == value;
        return found;
    }

    Surface* screen = nullptr;
};

TEST_F(GameBobDrawing, KeyedBlitLeavesPixelValueZeroOut)
{
    set_bob_position(&bob, 100, 50);
    ASSERT_EQ(draw_bob(&bob, screen), 1);
    Pixels pixels(screen);
    EXPECT_EQ(pixels.at(100, 50), 0x2222);
    // Column 3 of the object, screen x 103, is transparent and shows the background. Points (108,
    // 57) and (100, 58) lie just outside the 8 by 8 square.
    EXPECT_EQ(pixels.at(103, 50), 0x1111);
    EXPECT_EQ(pixels.at(107, 57), 0x2222);
    EXPECT_EQ(pixels.at(108, 57), 0x1111);
    EXPECT_EQ(pixels.at(100, 58), 0x1111);
}

TEST_F(GameBobDrawing, InvisibleObjectIsNotDrawn)
{
    bob.attr &= ~BOB_VISIBLE;
    EXPECT_EQ(draw_bob(&bob, screen), 1);
    EXPECT_EQ(count(0x2222), 0);
}

TEST_F(GameBobDrawing, ScaledDrawStretchesTheFrame)
{
    set_bob_position(&bob, 200, 100);
    ASSERT_EQ(draw_bob_scaled(&bob, 16, 16, screen), 1);
    // Scaling 8 to 16 doubles the transparent column into columns 6 and 7. That leaves 14 of 16
    // columns drawn, all 16 rows tall.
    EXPECT_EQ(count(0x2222), 14 * 16);
    Pixels pixels(screen);
    EXPECT_EQ(pixels.at(206, 100), 0x1111);
    EXPECT_EQ(pixels.at(207, 115), 0x1111);
    EXPECT_EQ(pixels.at(215, 115), 0x2222);
}

TEST_F(GameBobDrawing, BlitsPastTheEdgeAreCutWhenClippedAndRefusedOtherwise)
{
    set_bob_position(&bob, 636, 476);
    // At (636, 476) only 4 by 4 pixels fit. With no clip rectangle, the draw returns 0 and draws
    // nothing.
    EXPECT_EQ(draw_bob(&bob, screen), 0);
    EXPECT_EQ(count(0x2222), 0);

    ASSERT_EQ(display_set_clip(screen, Rect{0, 0, 640, 480}), 1);
    EXPECT_EQ(draw_bob(&bob, screen), 1);
    // Once clipped to the screen, the 4 visible columns lose transparent column 3, leaving 3
    // columns by 4 rows.
    EXPECT_EQ(count(0x2222), 3 * 4);

    set_bob_position(&bob, -4, -6);
    // With clipping, draws lying partly or wholly off the screen still return 1.
    EXPECT_EQ(draw_bob_scaled(&bob, 16, 16, screen), 1);
    set_bob_position(&bob, 700, 900);
    EXPECT_EQ(draw_bob(&bob, screen), 1);
}

TEST_F(GameBobDrawing, CopiesShareFramesAndEachReleasesItsOwnHold)
{
    Bob copy{};
    ASSERT_EQ(copy_bob(&copy, &bob), 1);
    // The copy holds the same frame surface rather than a duplicate.
    EXPECT_EQ(copy.frames[0], bob.frames[0]);
    destroy_bob(&bob);
    set_bob_position(&copy, 10, 10);
    EXPECT_EQ(draw_bob(&copy, screen), 1);
    // After the original is destroyed, the copy still draws all 7 × 8 opaque pixels.
    EXPECT_EQ(count(0x2222), 7 * 8);
    destroy_bob(&copy);
}

}  // namespace
