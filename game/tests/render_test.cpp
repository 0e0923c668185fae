// What a frame shows: head-up texts at their places, the pulsing THEM, stars in the
// low byte, the board's texts.
#include "game/render.h"

#include <cstring>
#include <vector>

#include "game_world_support.h"

namespace {

using namespace game_test;

// Render tests over the world fixture, comparing the back buffer pixel by pixel with texts drawn
// alone.
class GameRender : public GameWorldTest {
protected:
    // Copies the back buffer row by row into one vector, so whole frames can be compared with ==.
    static std::vector<std::uint16_t> screen()
    {
        Pixels pixels(display_back_buffer());
        std::vector<std::uint16_t> copy;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                copy.push_back(pixels.at(x, y));
        return copy;
    }

    struct Text {
        const char* text;
        int x, y;
        TextColour colour;
    };

    // A text colour as the 5-6-5 pixel the screen holds.
    static std::uint16_t rgb565(TextColour colour)
    {
        // For example, the colour {150, 0, 0} gives (150 >> 3) << 11 = 18 << 11 = 0x9000.
        return static_cast<std::uint16_t>((colour.red >> 3) << 11 | (colour.green >> 2) << 5 | colour.blue >> 3);
    }

    // The back buffer as the texts alone draw it on black.
    static std::vector<std::uint16_t> drawn(const std::vector<Text>& texts)
    {
        clear_back_buffer();
        for (const Text& text : texts)
            draw_text(text.text, text.x, text.y, text.colour, display_back_buffer());
        return screen();
    }
};

TEST_F(GameRender, HeadUpTextsAtTheirPlaces)
{
    // Kill totals show as eight zero-padded digits, and 123456789 shows only its low eight. THEM
    // starts 8 pixels further left for each added digit, so it ends at the same place. In these
    // cases THEM turns red at 90 and 100 percent, with its red taken from hud_pulse.
    const struct {
        int kill_total, them, lives, pulse;
        std::vector<Text> expected;
    } cases[] = {
        {12345, 5, 3, 0,
         {{"KILL TOTAL 00012345", 10, 10, TEXT_GREEN}, {"THEM 5%", 264, 10, TEXT_GREEN},
          {"YOU  3", 500, 10, TEXT_GREEN}}},
        {0, 89, 0, 0,
         {{"KILL TOTAL 00000000", 10, 10, TEXT_GREEN}, {"THEM 89%", 256, 10, TEXT_GREEN},
          {"YOU  0", 500, 10, TEXT_GREEN}}},
        {123456789, 100, 12, 255,
         {{"KILL TOTAL 23456789", 10, 10, TEXT_GREEN}, {"THEM 100%", 248, 10, TEXT_RED},
          {"YOU  12", 500, 10, TEXT_GREEN}}},
        {99999999, 90, 1, 150,
         {{"KILL TOTAL 99999999", 10, 10, TEXT_GREEN}, {"THEM 90%", 256, 10, {150, 0, 0}},
          {"YOU  1", 500, 10, TEXT_GREEN}}},
    };
    for (const auto& c : cases) {
        world.kill_total = c.kill_total;
        world.them_percent = c.them;
        world.lives = c.lives;
        hud_pulse = c.pulse;
        clear_back_buffer();
        draw_head_up_texts();
        const std::vector<std::uint16_t> shown = screen();
        // Each text in its colour from its place on, one line high, as long as its letters.
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const Text& text = c.expected[i];
            // The search is bounded to the span before the next text, so texts of the same colour
            // don't merge into one box.
            const int to = i + 1 < c.expected.size() ? c.expected[i + 1].x : SCREEN_WIDTH;
            const Box box = box_of(display_back_buffer(), rgb565(text.colour), text.x, to);
            SCOPED_TRACE(text.text);
            ASSERT_FALSE(box.empty());
            EXPECT_GE(box.left, text.x);
            EXPECT_LT(box.left, text.x + 4);
            EXPECT_GE(box.top, text.y);
            EXPECT_LT(box.top, text.y + 8);
            EXPECT_LT(box.bottom, text.y + 24);
            EXPECT_GT(box.right - box.left, 6 * static_cast<int>(std::strlen(text.text)));
        }
        // The frame must equal the three texts alone on black, so draw_head_up_texts draws nothing
        // else.
        EXPECT_TRUE(shown == drawn(c.expected)) << c.kill_total << " " << c.them;
        // Guards against both sides coming out blank.
        EXPECT_TRUE(shown != drawn({})) << c.kill_total;
    }
}

// Read before each draw, hud_pulse climbs 15 per frame from 0 to 17 × 15 = 255 and then returns to
// 0; the 19th frame shows the wrap.
TEST_F(GameRender, ThemPulseRepeatsEvery18Frames)
{
    std::vector<int> pulses;
    for (int frame = 0; frame < 19; ++frame) {
        pulses.push_back(hud_pulse);
        draw_head_up_texts();
    }
    std::vector<int> expected;
    for (int step = 0; step <= 17; ++step)
        expected.push_back(15 * step);
    expected.push_back(0);
    EXPECT_EQ(pulses, expected);
}

TEST_F(GameRender, StarsWriteTheLowByteOfTheirPixelOnly)
{
    const struct {
        int colour;
        std::uint16_t under, shown;
    } cases[] = {
        {78000, 0x0000, 0x00B0}, {63000, 0x0000, 0x0018}, {48000, 0x0000, 0x0080},
        {33000, 0x0000, 0x00E8}, {78000, 0xABCD, 0xABB0},
    };
    for (const auto& c : cases) {
        {
            Pixels pixels(display_back_buffer());
            pixels.at(300, 400) = c.under;
            // The cases show only the low byte replaced: 0xABCD under the 78000 star becomes
            // 0xABB0, which keeps 0xAB.
            plot_star(Star{c.colour, 300, 400, -1}, pixels.bytes, pixels.pitch);
            EXPECT_EQ(pixels.at(300, 400), c.shown) << c.colour;
            // The star covers one pixel; its neighbour stays black.
            EXPECT_EQ(pixels.at(301, 400), 0);
        }
    }

    // In a frame the stars lie over the fighter.
    {
        // Fills the fighter's first frame with 0x7BEF, so the star at 320, 400 lands on the
        // fighter.
        Pixels frame(player.frames[0]);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                frame.at(x, y) = 0x7BEF;
    }
    // Every other star is put at 0, 0 with colour 48000, which shows 0x0080 there over black, as
    // in the third case above.
    for (Star& star : stars)
        star = Star{48000, 0, 0, -1};
    stars[0] = Star{78000, 320, 400, -1};
    clear_back_buffer();
    draw_player();
    draw_stars();
    Pixels pixels(display_back_buffer());
    // The fighter's high byte 0x7B stays, with the star's low byte B0 over it.
    EXPECT_EQ(pixels.at(320, 400), 0x7BB0);
    EXPECT_EQ(pixels.at(321, 400), 0x7BEF);
    EXPECT_EQ(pixels.at(0, 0), 0x0080);
}

TEST_F(GameRender, PlayerIsDrawnWhilePlayingAndEarlyInDying)
{
    {
        Pixels frame(player.frames[0]);
        // A marked top-left pixel shows whether the frame was drawn at the start position.
        frame.at(0, 0) = 0xFFFF;
    }
    const struct {
        int state, timer;
        bool drawn;
    } cases[] = {{PLAYING, 0, true}, {DYING, 69, true}, {DYING, 70, false}, {DOWN, 0, false},
                 {GAME_OVER, 0, false}};
    for (const auto& c : cases) {
        world.state = c.state;
        world.state_timer = c.timer;
        clear_back_buffer();
        draw_player();
        Pixels pixels(display_back_buffer());
        EXPECT_EQ(pixels.at(PLAYER_START_X, PLAYER_START_Y) == 0xFFFF, c.drawn)
            << c.state << " " << c.timer;
    }
}

TEST_F(GameRender, BoardTextsAtTheirPlaces)
{
    clear_back_buffer();
    draw_board_heading();
    draw_board_lines("5000                Ann", "2000                Bob");
    const std::vector<std::uint16_t> shown = screen();
    // The heading is at 272, 200, and the lines are 25 pixels apart from 300 down.
    EXPECT_TRUE(shown == drawn({{"HIGH SCORE BOARD", 272, 200, HEADING_GREEN},
                                {"5000                Ann", 260, 300, SCORE_BLUE},
                                {"2000                Bob", 260, 325, SCORE_BLUE}}));
}

TEST_F(GameRender, PracticeMessageAndBannerAtTheirPlaces)
{
    clear_back_buffer();
    draw_practice_message();
    const std::vector<std::uint16_t> shown = screen();
    EXPECT_TRUE(shown ==
                drawn({{"Practice Round Over ... normal speed ensuing", 190, 50, TEXT_GREEN}}));

    // The banner's blue is rand() % 255 of the frame.
    std::srand(SEED);
    const int blue = std::rand() % 255;
    std::srand(SEED);
    clear_back_buffer();
    draw_banner();
    const std::vector<std::uint16_t> banner = screen();
    EXPECT_TRUE(banner ==
                drawn({{"Reprieve!", 284, 200, {0, 0, static_cast<std::uint8_t>(blue)}}}));
}

}  // namespace
