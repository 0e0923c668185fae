// The unite and collage jobs through the real picmill, with BMP sources made by the tests
// and a stand-in library of several pages.
#include <gtest/gtest.h>

#include <regex>

#include "converter/tests/converter_program.h"

namespace {

using namespace converter_test;

using Colour = std::vector<int>;
const Colour kBlack{0, 0, 0};

class ConverterUnite : public PagedConverterProgram {};

TEST_F(ConverterUnite, WritesOneFileAfterTwoSavingMessages) {
    write_bmp("in/a.bmp", Picture{4, 3, 255, 0, 0});
    write_bmp("in/b.bmp", Picture{5, 2, 0, 255, 0});
    write_bmp("in/c.bmp", Picture{6, 1, 0, 0, 255});
    for (const char* option : {"-unite:all", "-unite:all.tif"}) {
        const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-sortlstaz", "-ov", option});
        EXPECT_EQ(run.exit_code, 0);
        const std::regex expected(" 3 graphic files found\n\n"
                                  "\n a\\.bmp\\.*\\.\\.Ok\n\n b\\.bmp\\.*\\.\\.Ok\n\n c\\.bmp\\.*\\.\\.Ok\n"
                                  "   Processing\\.*\\.\\.Ok\n   Saving\\.*   Saving\\.*Task finished\n");
        EXPECT_TRUE(std::regex_match(run.output, expected)) << option << "\n" << run.output;
        EXPECT_EQ(files_in("out"), std::vector<std::string>{"all.bmp"}) << option;
        // A BMP holds one picture: the first page.
        EXPECT_EQ(size_of("out/all.bmp"), std::make_pair(4, 3));
        EXPECT_EQ(pixel_at("out/all.bmp", 0, 0), (Colour{255, 0, 0}));
    }
    EXPECT_EQ(files_in("in"), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

// A source that fails is reported and left out; -remsrc then takes only what was united;
// without -ov a second run takes a numbered name.
TEST_F(ConverterUnite, LeavesOutWhatFailsAndRemovesWhatWasUnited) {
    write_bytes("in/a.bmp", {'B', 'M', 'x'});
    write_bmp("in/b.bmp", Picture{5, 2, 0, 255, 0});
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-sortlstaz", "-unite:all", "-remsrc"});
    EXPECT_NE(run.output.find("\n a.bmp"), std::string::npos);
    EXPECT_NE(run.output.find("..Loading failed\n"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("in/a.bmp: damaged or unsupported picture data"), std::string::npos) << run.errors;
    EXPECT_EQ(pixel_at("out/all.bmp", 0, 0), (Colour{0, 255, 0}));
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.bmp"});

    write_bmp("in/c.bmp", Picture{2, 2, 0, 0, 255});
    ASSERT_EQ(picmill({"s=c:\\in\\c.bmp", "d=c:\\out", "-unite:all"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"all(1).bmp", "all.bmp"}));
}

// A BMP file holds one picture: with -remsrc only the sources all of whose pages are in
// it go; the others stay, named with the pages left out.
TEST_F(ConverterUnite, RemoveSourcesKeepsThoseWhosePagesWereNotWritten) {
    struct Case {
        const char* name;
        bool paged_first;  // a.png of three pages before b.bmp and c.bmp
        std::vector<std::string> kept;
        const char* pages_left_out;
    };
    for (const Case& c : {Case{"three pictures", false, {"b.bmp", "c.bmp"}, "pages 2 to 3 were not written (from b.bmp, c.bmp)"},
                          Case{"three pages first", true, {"a.png", "b.bmp", "c.bmp"}, "pages 2 to 5 were not written (from a.png, b.bmp, c.bmp)"}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(drive_ / "in");
        if (c.paged_first) write_pages("in/a.png", 3);
        else write_bmp("in/a.bmp", Picture{4, 3, 255, 0, 0});
        write_bmp("in/b.bmp", Picture{5, 2, 0, 255, 0});
        write_bmp("in/c.bmp", Picture{6, 1, 0, 0, 255});
        const RunResult run = paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-ov", "-unite:all", "-remsrc"});
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(files_in("in"), c.kept);
        const std::string out = (drive_ / "out/all.bmp").string();
        EXPECT_NE(run.errors.find("picmill: " + out + ": a BMP file holds one picture: page 1 of "), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find(c.pages_left_out), std::string::npos) << run.errors;
        for (const std::string& kept : c.kept) {
            const std::string line = "picmill: " + (drive_ / "in" / kept).string() + ": kept: not all of its pages are in all.bmp\n";
            EXPECT_NE(run.errors.find(line), std::string::npos) << run.errors;
        }
    }
}

// Nothing is deleted when the destination cannot take the file.
TEST_F(ConverterUnite, UnwritableDestinationRemovesNoSource) {
    write_bmp("in/a.bmp");
    fs::create_directories(drive_ / "out");
    fs::permissions(drive_ / "out", fs::perms::owner_read | fs::perms::owner_exec);
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-unite:all", "-remsrc"});
    fs::permissions(drive_ / "out", fs::perms::owner_all);
    EXPECT_NE(run.output.find("Cannot create folder"), std::string::npos) << run.output;
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.bmp"});
    EXPECT_TRUE(files_in("out").empty());
}

// A source whose library answers success with no page is a failed load, left out.
TEST_F(ConverterUnite, ASourceWithoutAPageIsLeftOut) {
    write_pages("in/a.png", 0);
    write_pages("in/b.png", 2);
    const RunResult run = paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-sortlstaz", "-unite:all"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n a\\.png\\.*\\.\\.Loading failed\n"))) << run.output;
    EXPECT_NE(run.errors.find("in/a.png: the format library answered success but gave no picture"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(size_of("out/all.bmp"), std::make_pair(3, 2));
    EXPECT_EQ(pixel_at("out/all.bmp", 0, 0), (Colour{0, 20, 0}));
}

TEST_F(ConverterUnite, PagesOfASourceAreUnited) {
    write_pages("in/a.png", 3);
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-unite:pages"}).exit_code, 0);
    EXPECT_EQ(size_of("out/pages.bmp"), std::make_pair(3, 2));
    EXPECT_EQ(pixel_at("out/pages.bmp", 2, 1), (Colour{0, 20, 0}));
}

// Two masks, one finding nothing: its entry is passed over without a query of a file that
// is not there, the other entry is united.
TEST_F(ConverterUnite, EntryWithoutFilesIsPassedOver) {
    write_bmp("one/a.bmp");
    fs::create_directories(drive_ / "two");
    std::ofstream(drive_ / "list.txt") << "c:\\one\\*.bmp\nc:\\two\\*.bmp\n";
    const RunResult run = picmill({"srclst=c:\\list.txt", "-unite:all"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(files_in("one"), (std::vector<std::string>{"a.bmp", "all.bmp"}));
    EXPECT_TRUE(files_in("two").empty());
    EXPECT_NE(run.errors.find("two: no file matches *.bmp; nothing to unite"), std::string::npos) << run.errors;
}

class ConverterCollage : public PagedConverterProgram {
protected:
    // Sources named a.bmp, b.bmp, ... of the given sizes, each of its own colour.
    void write_sources(const std::vector<std::pair<int, int>>& sizes) const {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            write_bmp("in/" + std::string(1, static_cast<char>('a' + i)) + ".bmp",
                      Picture{sizes[i].first, sizes[i].second, colour(i)[0], colour(i)[1], colour(i)[2]});
        }
    }
    static std::vector<std::uint8_t> colour(std::size_t i) {
        return {static_cast<std::uint8_t>(40 + 40 * i), static_cast<std::uint8_t>(200 - 30 * i), 90};
    }
    static Colour expected(std::size_t i) { return {colour(i)[0], colour(i)[1], colour(i)[2]}; }

    RunResult collage(const std::string& grid, const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments{"s=c:\\in\\*.bmp", "d=c:\\out", "-sortlstaz", "-bc0", grid};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return picmill(arguments);
    }
};

// Five pictures 10 x 10 in 2 x 2 grids with gaps of 10: cells 20 wide and rows 20 high,
// each picture 5 into its cell; the second row starts at the first row's pictures' top,
// 5, plus 20, so its pictures stand at y = 30. The fifth goes on a collage of its own.
TEST_F(ConverterCollage, GridsOfFourThenTheRest) {
    write_sources({{10, 10}, {10, 10}, {10, 10}, {10, 10}, {10, 10}});
    const RunResult run = collage("-collage(2;2;0;10;10)");
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"collage(1).bmp", "collage.bmp"}));
    // The last picture's canvas reaches the right edge of its cell and the bottom of its
    // row: 40 x (30 - 5 + 20).
    EXPECT_EQ(size_of("out/collage.bmp"), std::make_pair(40, 45));
    EXPECT_EQ(pixel_at("out/collage.bmp", 4, 4), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 5, 5), expected(0));
    EXPECT_EQ(pixel_at("out/collage.bmp", 25, 5), expected(1));
    EXPECT_EQ(pixel_at("out/collage.bmp", 5, 29), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 5, 30), expected(2));
    EXPECT_EQ(pixel_at("out/collage.bmp", 34, 39), expected(3));
    EXPECT_EQ(pixel_at("out/collage.bmp", 35, 40), kBlack);
    EXPECT_EQ(size_of("out/collage(1).bmp"), std::make_pair(20, 20));
    EXPECT_EQ(pixel_at("out/collage(1).bmp", 5, 5), expected(4));
    const std::regex messages("(\\n [a-e]\\.bmp\\.*\\.\\.Loaded\\n   Processing\\.*\\.\\.Ok\\n(   Saving\\.*\\.\\.Ready\\n)?\\.*)+");
    EXPECT_TRUE(std::regex_search(run.output, messages)) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), 'R'), 2) << run.output;  // two "..Ready"
}

// Widths 60, 60, 40 and heights 100, 50, 80: cell width 60, row height 100; the 50-high
// picture at y = 25, the 40-wide one at x = 120 + 10.
TEST_F(ConverterCollage, PicturesAreCentredInTheirCells) {
    write_sources({{60, 100}, {60, 50}, {40, 80}});
    ASSERT_EQ(collage("-collage(3;1;0;0;0)").exit_code, 0);
    EXPECT_EQ(size_of("out/collage.bmp"), std::make_pair(180, 100));
    EXPECT_EQ(pixel_at("out/collage.bmp", 60, 24), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 60, 25), expected(1));
    EXPECT_EQ(pixel_at("out/collage.bmp", 119, 74), expected(1));
    EXPECT_EQ(pixel_at("out/collage.bmp", 60, 75), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 129, 50), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 130, 10), expected(2));
}

// The first row is 100 high but its last picture 60: that picture stands at y = 20, so
// the second row starts at 20 + 100 = 120.
TEST_F(ConverterCollage, NextRowStartsBelowTheLastPictureOfARow) {
    write_sources({{10, 100}, {10, 60}, {10, 10}});
    ASSERT_EQ(collage("-collage(2;2;0;0;0)").exit_code, 0);
    EXPECT_EQ(pixel_at("out/collage.bmp", 0, 119), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 0, 120), expected(2));
}

// One collage per file, every page with -sep: six pages make a grid of four and one of two.
TEST_F(ConverterCollage, PagesOfOneFileWithSeparatePages) {
    write_pages("in/a.png", 6);
    ASSERT_EQ(paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-bc0", "-collage(2;2;1;0;0)", "-sep"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"collage(1).bmp", "collage.bmp"}));
    EXPECT_EQ(size_of("out/collage.bmp"), std::make_pair(6, 4));
    EXPECT_EQ(pixel_at("out/collage.bmp", 0, 0), (Colour{0, 20, 0}));
    EXPECT_EQ(pixel_at("out/collage.bmp", 3, 2), (Colour{0, 20, 150}));
    EXPECT_EQ(size_of("out/collage(1).bmp"), std::make_pair(6, 2));
    EXPECT_EQ(pixel_at("out/collage(1).bmp", 3, 0), (Colour{0, 20, 250}));
}

TEST_F(ConverterCollage, GridWithoutCellsRunsThePlainJob) {
    write_sources({{4, 4}, {5, 5}});
    ASSERT_EQ(collage("-collage(0;3;0;0;0)").exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

// -ov clears the destination's earlier collages, and nothing else; a collage that
// cannot be written is reported and the next is still made.
TEST_F(ConverterCollage, OverwriteClearsEarlierCollagesOnly) {
    write_sources({{4, 4}, {4, 4}, {4, 4}});
    write_bytes("out/collage(7).bmp", {'o'});
    write_bytes("out/collage.txt", {'k'});
    write_bytes("collage.bmp", {'k'});
    ASSERT_EQ(collage("-collage(2;1;0;0;0)", {"-ov"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"collage(1).bmp", "collage.bmp", "collage.txt"}));
    EXPECT_TRUE(exists("collage.bmp"));

    const RunResult failing = collage("-collage(2;1;0;0;0)", {"-ov", "-cd7"});
    EXPECT_EQ(std::count(failing.errors.begin(), failing.errors.end(), '\n'), 2) << failing.errors;
    EXPECT_EQ(failing.output.find("Ready"), std::string::npos);
    EXPECT_NE(failing.output.find("Converting failed\n"), failing.output.rfind("Converting failed\n"));
}

TEST_F(ConverterCollage, RemoveSourcesAfterEveryCollageWasWritten) {
    write_sources({{4, 4}, {4, 4}, {4, 4}});
    ASSERT_EQ(collage("-collage(2;1;0;0;0)", {"-remsrc"}).exit_code, 0);
    EXPECT_EQ(files_in("out"), (std::vector<std::string>{"collage(1).bmp", "collage.bmp"}));
    EXPECT_FALSE(exists("in/a.bmp") || exists("in/b.bmp") || exists("in/c.bmp"));
}

// Palette pictures of 1, 4 and 8 bits whose palette entry 0 is not black: with
// -bcm(0;0;0) every pixel around them is black. Sizes 4 x 6, 6 x 3 and 5 x 5 with gaps of
// 2 make cells 8 wide and a row 8 high; the pictures stand at (2, 1), (9, 2) and (17, 1).
TEST_F(ConverterCollage, GrownAreasOfPalettePicturesTakeTheBackground) {
    const std::vector<int> crimson{220, 20, 60};
    IndexedPicture one{4, 6, 1, {crimson, {250, 240, 0}}, {}};
    IndexedPicture four{6, 3, 4, {crimson}, {}};
    for (int i = 1; i < 16; ++i) four.palette.push_back({i * 16, 255 - i * 8, i * 4});
    IndexedPicture eight{5, 5, 8, {}, {}};
    for (int i = 0; i < 256; ++i) eight.palette.push_back({255 - i, i / 2, 100});
    for (IndexedPicture* picture : {&one, &four, &eight}) {
        const int colours = static_cast<int>(picture->palette.size());
        for (int i = 0; i < picture->width * picture->height; ++i) picture->indices.push_back((i * 7 + 1) % colours);
    }
    write_bytes("in/a.bmp", indexed_bmp_file(one));
    write_bytes("in/b.bmp", indexed_bmp_file(four));
    write_bytes("in/c.bmp", indexed_bmp_file(eight));
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-bcm(0;0;0)", "-collage(3;1;0;2;2)"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    ASSERT_EQ(size_of("out/collage.bmp"), std::make_pair(24, 8));
    EXPECT_EQ(bits_of("out/collage.bmp"), 24);  // the colours of three palettes
    struct Placed {
        const IndexedPicture& picture;
        int x, y;
    };
    const Placed placed[] = {{one, 2, 1}, {four, 9, 2}, {eight, 17, 1}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 24; ++x) {
            Colour expected = kBlack;
            for (const Placed& p : placed) {
                if (x >= p.x && x < p.x + p.picture.width && y >= p.y && y < p.y + p.picture.height)
                    expected = p.picture.colour_at(x - p.x, y - p.y);
            }
            EXPECT_EQ(pixel_at("out/collage.bmp", x, y), expected) << x << ", " << y;
        }
    }
}

// A collage of black-and-white pictures on black stays at 1 bit, its pixels exact.
TEST_F(ConverterCollage, BlackAndWhitePicturesStayAtOneBit) {
    IndexedPicture picture{3, 2, 1, {{0, 0, 0}, {255, 255, 255}}, {1, 0, 1, 0, 1, 1}};
    write_bytes("in/a.bmp", indexed_bmp_file(picture));
    write_bytes("in/b.bmp", indexed_bmp_file(picture));
    ASSERT_EQ(collage("-collage(2;1;0;1;0)").exit_code, 0);
    EXPECT_EQ(bits_of("out/collage.bmp"), 1);
    ASSERT_EQ(size_of("out/collage.bmp"), std::make_pair(8, 2));
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 2; ++y) {
            const int column = x % 4;
            const Colour expected = column == 3 ? kBlack : picture.colour_at(column, y);
            EXPECT_EQ(pixel_at("out/collage.bmp", x, y), expected) << x << ", " << y;
        }
    }
}

// The first file, a PBM, does not make the photos black and white: the collage is written
// at 24 bits and the photos' pixels come back as they were.
TEST_F(ConverterCollage, APortableBitmapFirstKeepsThePhotosColours) {
    write_bytes("in/a.pbm", {'P', '1', '\n', '2', ' ', '2', '\n', '1', ' ', '0', '\n', '0', ' ', '1', '\n'});
    const auto photo_pixel = [](int x, int y, int n) { return Colour{30 + 50 * x + n, 200 - 40 * y, 90 + 30 * x * y}; };
    for (int n = 1; n <= 2; ++n) {
        std::vector<std::uint8_t> bytes = bmp_file(Picture{3, 3}, 24);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                const Colour c = photo_pixel(x, y, n);
                const std::size_t at = 54 + static_cast<std::size_t>(2 - y) * 12 + 3 * x;
                bytes[at] = static_cast<std::uint8_t>(c[2]);
                bytes[at + 1] = static_cast<std::uint8_t>(c[1]);
                bytes[at + 2] = static_cast<std::uint8_t>(c[0]);
            }
        }
        write_bytes("in/photo" + std::to_string(n) + ".bmp", bytes);
    }
    const RunResult run = picmill({"s=c:\\in\\*.*", "d=c:\\out", "-collage(3;1;0;0;0)"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(bits_of("out/collage.bmp"), 24);
    // Cells 3 wide: the PBM at (0, 0), the photos at (3, 0) and (6, 0).
    EXPECT_EQ(pixel_at("out/collage.bmp", 0, 0), kBlack);
    EXPECT_EQ(pixel_at("out/collage.bmp", 1, 0), (Colour{255, 255, 255}));
    for (int n = 1; n <= 2; ++n) {
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) EXPECT_EQ(pixel_at("out/collage.bmp", 3 * n + x, y), photo_pixel(x, y, n));
        }
    }
}

// Files made in the order e, d, c, a, b are taken by name: the collage holds them a to e,
// and a plain batch converts them a to e.
TEST_F(ConverterCollage, FolderGivesItsFilesByName) {
    for (const std::size_t i : {4u, 3u, 2u, 0u, 1u}) {
        write_bmp("in/" + std::string(1, static_cast<char>('a' + i)) + ".bmp",
                  Picture{2, 2, colour(i)[0], colour(i)[1], colour(i)[2]});
    }
    const RunResult run = picmill({"s=c:\\in\\*.bmp", "d=c:\\out", "-collage(5;1;0;0;0)"});
    ASSERT_EQ(run.exit_code, 0);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(pixel_at("out/collage.bmp", 2 * static_cast<int>(i), 0), expected(i)) << i;
    std::vector<std::string> loaded;
    static const std::regex file_start("\n ([a-e]\\.bmp)");
    for (auto it = std::sregex_iterator(run.output.begin(), run.output.end(), file_start); it != std::sregex_iterator(); ++it)
        loaded.push_back((*it)[1]);
    EXPECT_EQ(loaded, (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}));

    const RunResult batch = picmill({"s=c:\\in\\*.bmp", "d=c:\\plain"});
    ASSERT_EQ(batch.exit_code, 0);
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(batch.output.begin(), batch.output.end(), file_start); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    EXPECT_EQ(names, (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}));
}

// Without -sep only the first page of a file goes on a collage: -remsrc keeps that file.
TEST_F(ConverterCollage, RemoveSourcesKeepsAFileWithPagesLeftOff) {
    write_pages("in/a.png", 3);
    write_bmp("in/b.bmp");
    const RunResult run = paged_picmill({"s=c:\\in\\*.*", "d=c:\\out", "-collage(2;1;0;0;0)", "-remsrc"});
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_EQ(files_in("in"), std::vector<std::string>{"a.png"});
    EXPECT_NE(run.errors.find((drive_ / "in/a.png").string() + ": kept: only its first page is on a collage"),
              std::string::npos)
        << run.errors;
}

}  // namespace
