// The BMP library through dlopen of the built qbmp.so: its format entries, loading the
// BMP files ImageMagick writes and hand-made ones, hostile headers, and saving at every
// depth with ImageMagick reading the result.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/plugin_contract.h"
#include "host/host.h"
#include "pixels/image_buffer.h"
#include "imaging/tests/test_support.h"

namespace glib {
namespace {

using testing::RgbPicture;
using testing::TempDrive;

// The bound exports of the built library.
struct QbmpExports {
    // The pointers stay null if the library does not load; SetUp then fails each test before any
    // call.
    void* module = nullptr;
    GetFilterInfoFn getFilterInfo = nullptr;
    GetFileInfoFn getFileInfo = nullptr;
    LoadImageDataFn loadImageData = nullptr;
    SaveImageDataFn saveImageData = nullptr;

    QbmpExports() {
        module = host::load_library(testing::BuiltFile("qbmp"));
        if (module == nullptr) return;
        getFilterInfo = reinterpret_cast<GetFilterInfoFn>(host::library_symbol(module, kExportGetFilterInfo));
        getFileInfo = reinterpret_cast<GetFileInfoFn>(host::library_symbol(module, kExportGetFileInfo));
        loadImageData = reinterpret_cast<LoadImageDataFn>(host::library_symbol(module, kExportLoadImageData));
        saveImageData = reinterpret_cast<SaveImageDataFn>(host::library_symbol(module, kExportSaveImageData));
    }
};

// Loaded once for the whole run and never unloaded.
const QbmpExports& Qbmp() {
    static const QbmpExports exports;
    return exports;
}

// The converter's side of a load: detection already chose BMP.
struct LoadCall {
    ImageDataExchange exchange;
    ResultCode result;

    // When memory is given, the exchange points at the caller's bytes and the path is not read;
    // LoadsFromAMemorySource relies on this with a path that does not exist.
    explicit LoadCall(const std::string& windowsPath, std::int32_t formatId = format_id::kBmp,
                      const std::vector<std::uint8_t>* memory = nullptr) {
        exchange.formatId = formatId;
        exchange.allocPixels = &AllocPixels;
        exchange.freePixels = &FreePixels;
        if (memory != nullptr) {
            exchange.memData = const_cast<std::uint8_t*>(memory->data());
            exchange.memSize = static_cast<std::uint32_t>(memory->size());
        }
        BMPSave options;
        result = Qbmp().loadImageData(windowsPath.c_str(), &exchange, &options);
    }
    // Every page handed back gets owns = 1 before the exchange goes away, as the pages built by
    // the save helpers have.
    ~LoadCall() {
        for (ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }
    // Valid only after a load that left at least one page.
    const ImageDataExchange::Page& Page() const { return *exchange.pages[0]; }
};

// A page's pixels as 32-bit pixels, whatever its depth.
std::vector<RGB32> PagePixels(const ImageDataExchange::Page& page) {
    // Whatever the page depth, the copy is widened to 32 bits. The result has width × height
    // pixels, top row first, which SamePicture compares against RgbPicture::At.
    ImageBuffer copy;
    copy.SetBitmap(page.pixels, page.palette, page.bits, page.width, page.height, true);
    copy.ToRGB32(72.0, 72.0);
    const auto* pixels = reinterpret_cast<const RGB32*>(copy.pixels);
    return std::vector<RGB32>(pixels, pixels + static_cast<std::size_t>(page.width) * page.height);
}

// Pixels the same up to `tolerance` in every colour byte (alpha not compared).
::testing::AssertionResult SamePicture(const std::vector<RGB32>& ours, const RgbPicture& theirs,
                                       int tolerance) {
    // RgbPicture holds 3 bytes per pixel, hence the division.
    if (ours.size() != theirs.rgb.size() / 3)
        return ::testing::AssertionFailure() << "size " << ours.size() << " vs " << theirs.rgb.size() / 3;
    for (int y = 0; y < theirs.height; ++y)
        for (int x = 0; x < theirs.width; ++x) {
            const RGB32 a = ours[static_cast<std::size_t>(y) * theirs.width + x];
            const RGB32 b = theirs.At(x, y);
            // The bytes are promoted to int before subtracting, so std::abs sees signed
            // differences.
            if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
                std::abs(a.b - b.b) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << ": ours " << int(a.r) << " " << int(a.g)
                       << " " << int(a.b) << ", theirs " << int(b.r) << " " << int(b.g) << " "
                       << int(b.b);
        }
    return ::testing::AssertionSuccess();
}

// 37 x 23 (odd: every row padded) with distinct colours along both axes.
RgbPicture ReferencePicture() {
    // Red is x × 7 (0 to 252), green is y × 11 (0 to 242) and blue is the low byte of x × y. For
    // example, pixel (36, 22) is 252, 242, 24. At 24 bits each 111-byte row pads to 112.
    RgbPicture picture{37, 23, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.rgb.insert(picture.rgb.end(),
                               {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 11),
                                static_cast<std::uint8_t>((x * y) & 0xFF)});
    return picture;
}

// Little-endian bytes of a hand-made file.
struct Bytes {
    std::vector<std::uint8_t> data;
    // Each call appends and returns the builder, so fields chain in file order.
    Bytes& U8(std::initializer_list<int> values) {
        for (int v : values) data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // Little-endian; bits above 16 are dropped.
    Bytes& U16(std::uint32_t v) { return U8({int(v & 0xFF), int(v >> 8 & 0xFF)}); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
};

// A BMP file with a 40-byte header, the given palette entries (grey i for entry i),
// masks and pixel data, data offset right behind them.
std::vector<std::uint8_t> HandMadeBmp(int width, int height, int bits, std::uint32_t compression,
                                      int paletteEntries, const std::vector<std::uint8_t>& pixels,
                                      std::vector<std::uint32_t> masks = {}) {
    // The pixels follow 14 + 40 header bytes, 4 bytes per mask and 4 per palette entry. For
    // example, a 4 × 2 picture with 16 entries starts at 118.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(masks.size()) * 4 +
                                 static_cast<std::uint32_t>(paletteEntries) * 4;
    Bytes file;
    // File length, a zero reserved word, then the data offset.
    file.U8({'B', 'M'}).U32(offset + static_cast<std::uint32_t>(pixels.size())).U32(0).U32(offset);
    // The height is written as uint32, so a negative height such as -2 is stored as 0xFFFFFFFE and
    // the file reads as top-down.
    file.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height));
    // One plane, the depth, the coding, an image size of 0, and 2835 pixels per metre on both
    // axes.
    file.U16(1).U16(static_cast<std::uint32_t>(bits)).U32(compression).U32(0).U32(2835).U32(2835);
    // colorsUsed is the number of entries, so 0 for true colour means no table; the
    // important-colours count is 0.
    file.U32(static_cast<std::uint32_t>(paletteEntries)).U32(0);
    for (std::uint32_t mask : masks) file.U32(mask);
    // Entry i is grey i × 16 mod 256 with a zero fourth byte, so a decoded index i reads back with
    // red i × 16 % 256.
    for (int i = 0; i < paletteEntries; ++i) file.U8({i * 16 % 256, i * 16 % 256, i * 16 % 256, 0});
    file.data.insert(file.data.end(), pixels.begin(), pixels.end());
    return file.data;
}

class QbmpTest : public ::testing::Test {
  protected:
    // ASSERT stops the test here when the library is missing, before the exports are used.
    void SetUp() override { ASSERT_NE(Qbmp().module, nullptr) << "qbmp.so not built"; }

    // Written through the host path; the library is given the Windows-style path of the same file.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(testing::WriteBytes(drive_.HostPath(name), bytes));
        return TempDrive::WindowsPath(name);
    }

    TempDrive drive_;
};

// Entries come in the order of the library's served table.
TEST_F(QbmpTest, RegistersItsTwoFormatsAsTheTableLists) {
    gen::array_ptr<FilterFormatDesc> table(64, 32, true);
    Qbmp().getFilterInfo(&MakeFilterFormatDesc, &table);
    ASSERT_EQ(table.size(), 2u);
    const FilterFormatDesc& bmp = *table[0];
    EXPECT_EQ(bmp.formatId, 0x00000002);
    EXPECT_EQ(bmp.signatureWindow, 2);
    EXPECT_EQ(bmp.signatureLength, 2);
    EXPECT_STREQ(bmp.signature.c_str(), "BM");
    EXPECT_STREQ(bmp.extensions.c_str(), "bmp\ndib\nrle");
    EXPECT_STREQ(bmp.description.c_str(), "|BMP - Windows Bitmap|*.bmp;*.dib");
    EXPECT_STREQ(bmp.library.c_str(), "qbmp");
    EXPECT_EQ(bmp.weakSignature, 0);
    const FilterFormatDesc& clipboard = *table[1];
    EXPECT_EQ(clipboard.formatId, 0x1000001F);
    EXPECT_EQ(clipboard.signatureLength, 2);
    EXPECT_STREQ(clipboard.signature.c_str(), "P\xC3");
    EXPECT_STREQ(clipboard.extensions.c_str(), "clp");
    EXPECT_STREQ(clipboard.description.c_str(), "|CLP - Windows Clipboard File|*.clp");
    EXPECT_EQ(clipboard.weakSignature, 0);
}

// A 16-bit file loads as a 24-bit page, while the query still reports the file's 16 bits.
TEST_F(QbmpTest, ReadsTheBmpFilesImageMagickWrites) {
    const std::string reference = drive_.HostPath("reference.ppm");
    ASSERT_TRUE(testing::WritePpm(reference, ReferencePicture()));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // between the input and the output
        const char* prefix;                  // ImageMagick's output coder
        std::uint32_t fileBits;
        int pageBits;
    };
    const Case cases[] = {
        {"true colour", {"-type", "TrueColor"}, "BMP3:", 24, 24},
        {"32 bits with bit fields", {"-type", "TrueColorAlpha"}, "BMP:", 32, 32},
        {"16 bits 5-6-5", {"-define", "bmp:subtype=RGB565"}, "BMP:", 16, 24},
        {"16 bits 5-5-5", {"-define", "bmp:subtype=RGB555"}, "BMP:", 16, 24},
        {"8-bit palette", {"-colors", "200", "-type", "Palette", "-compress", "None"}, "BMP3:", 8, 8},
        {"8-bit run-length", {"-colors", "200", "-type", "Palette", "-compress", "RLE"}, "BMP3:", 8, 8},
        {"4-bit palette", {"-colors", "16", "-type", "Palette"}, "BMP3:", 4, 4},
        {"1-bit palette", {"-colors", "2", "-type", "Palette"}, "BMP3:", 1, 1},
        {"OS-2 header", {"-colors", "200", "-type", "Palette"}, "BMP2:", 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".bmp";
        std::vector<std::string> arguments{reference};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back(c.prefix + drive_.HostPath(file));
        // Each case writes the reference picture through ImageMagick, then compares our load with
        // ImageMagick's own reading of the same file.
        ASSERT_TRUE(testing::Convert(arguments));
        RgbPicture theirs;
        ASSERT_TRUE(testing::DecodeWithMagick(drive_.HostPath(file), theirs));

        LoadCall load(TempDrive::WindowsPath(file));
        ASSERT_EQ(load.result, RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        EXPECT_EQ(load.Page().bits, c.pageBits);
        EXPECT_EQ(load.Page().width, 37);
        EXPECT_EQ(load.Page().height, 23);
        // ImageMagick widens 5- and 6-bit channels its own way: one step of rounding.
        EXPECT_TRUE(SamePicture(PagePixels(load.Page()), theirs, c.fileBits == 16 ? 1 : 0));

        // The query record is allocated by the library and deleted here.
        ImageDataExchange query;
        query.formatId = format_id::kBmp;
        ImageInfo* info = nullptr;
        EXPECT_EQ(Qbmp().getFileInfo(TempDrive::WindowsPath(file).c_str(), &query, &info), RCOK);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->width, 37u);
        EXPECT_EQ(info->height, 23u);
        EXPECT_EQ(info->bitsPerPixel, c.fileBits);
        EXPECT_EQ(info->pageCount, 1u);
        delete info;
    }
}

// Each 2-pixel row is 6 bytes padded to 8. Bottom-up, the first stored row (1, 2, 3 …) is the
// bottom row, so the top-left pixel is 7, 8, 9; with height -2 the first stored row is the top.
TEST_F(QbmpTest, ReadsRowOrderResolutionAndAlphaAsStored) {
    // 2 x 2, 24 bits: the first stored row is the bottom row unless the height is negative.
    const std::vector<std::uint8_t> rows{1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    struct Case { const char* name; int height; RGB32 topLeft; };
    const Case cases[] = {{"bottom-up", 2, {7, 8, 9, 255}}, {"top-down", -2, {1, 2, 3, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(Write("rows.bmp", HandMadeBmp(2, c.height, 24, 0, 0, rows)));
        ASSERT_EQ(load.result, RCOK);
        EXPECT_EQ(load.Page().height, 2);
        EXPECT_EQ(PagePixels(load.Page())[0], c.topLeft);
        // 2835 × 0.0254 = 72.009.
        EXPECT_NEAR(load.Page().dpiX, 72.009, 0.001);  // 2835 pixels per metre
    }

    // 32 bits without masks: the fourth byte is alpha once any pixel sets it.
    LoadCall withAlpha(Write("alpha.bmp", HandMadeBmp(2, 1, 32, 0, 0, {1, 2, 3, 0, 4, 5, 6, 128})));
    ASSERT_EQ(withAlpha.result, RCOK);
    // Once one pixel sets its fourth byte, every fourth byte is alpha, so the first pixel keeps 0
    // instead of becoming opaque.
    EXPECT_EQ(PagePixels(withAlpha.Page())[0], (RGB32{1, 2, 3, 0}));
    EXPECT_EQ(PagePixels(withAlpha.Page())[1], (RGB32{4, 5, 6, 128}));
    LoadCall noAlpha(Write("opaque.bmp", HandMadeBmp(2, 1, 32, 0, 0, {1, 2, 3, 0, 4, 5, 6, 0})));
    ASSERT_EQ(noAlpha.result, RCOK);
    // When all fourth bytes are 0 they are ignored and every pixel is opaque.
    EXPECT_EQ(PagePixels(noAlpha.Page())[1], (RGB32{4, 5, 6, 255}));
}

TEST_F(QbmpTest, DecodesRunLengthCodesOfFourAndEightBits) {
    struct Case {
        const char* name;
        int bits;
        std::uint32_t compression;
        std::vector<std::uint8_t> codes;
        std::vector<std::uint8_t> topRowFirst;  // indices of the 4 x 2 picture
    };
    // In the codes, a nonzero first byte is a run of that many pixels. A first byte of 0 is an
    // escape: 0 ends the row, 1 ends the picture, 2 moves by the next two bytes, and 3 or more
    // starts a literal padded to an even byte count.
    const Case cases[] = {
        // Bottom row: literal {5, 5, 5} padded, run of 1 x 9; top row: move 2 right, run of 2.
        {"8 bits", 8, 1, {0, 3, 5, 5, 5, 0, 1, 9, 0, 0, 0, 2, 2, 0, 2, 7, 0, 1},
         {0, 0, 7, 7, 5, 5, 5, 9}},
        // Bottom row: run of 4 nibbles 1,2,1,2; top row: literal of 3 nibbles 3,4,5 padded.
        {"4 bits", 4, 2, {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1},
         {3, 4, 5, 0, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 palette entries, so each index reads back as grey index × 16.
        LoadCall load(Write("rle.bmp", HandMadeBmp(4, 2, c.bits, c.compression, 16, c.codes)));
        ASSERT_EQ(load.result, RCOK);
        ASSERT_EQ(load.Page().bits, c.bits);
        const std::vector<RGB32> pixels = PagePixels(load.Page());
        // The page is read top row first, so entries 0–3 are the top row.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pixels[i].r, c.topRowFirst[i] * 16 % 256) << i;
    }
}

TEST_F(QbmpTest, LyingHeadersGiveBadImageAndNoPage) {
    // A valid 4 × 2 picture at 8 bits with 16 grey entries and data at offset 118.
    auto valid = [] { return HandMadeBmp(4, 2, 8, 0, 16, std::vector<std::uint8_t>(8, 1)); };
    // Writes a 32-bit little-endian value at a header offset: 0 signature, 10 data offset, 14 info
    // size, 18 width, 22 height, 28 depth, 46 colorsUsed.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> file = valid();
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return file;
    };
    // A 4 × 2 run-length picture at 8 bits with the given codes as its data.
    auto rle8 = [](std::vector<std::uint8_t> codes) { return HandMadeBmp(4, 2, 8, 1, 16, codes); };
    std::vector<std::uint8_t> truncated = valid();
    truncated.resize(truncated.size() - 3);
    struct Case { const char* name; std::vector<std::uint8_t> file; };
    // Among the run-length cases, a run of 5 or a literal of 5 does not fit a 4-wide row. A move
    // of 3 down leaves a 2-row picture. Four end-of-row codes pass the last row. Codes that stop
    // without end of picture, or a literal with only two of its four bytes, end early. A height of
    // -2 is top-down, which run-length refuses.
    const Case cases[] = {
        {"not BM", patched(0, 0x4D41)},
        {"pixel data beyond the file", truncated},
        {"data offset past the end", patched(10, 100000)},
        {"zero width", patched(18, 0)},
        {"negative width", patched(18, 0xFFFFFFFF)},
        {"zero height", patched(22, 0)},
        {"height of the smallest int", patched(22, 0x80000000)},
        {"palette count above 256", patched(46, 257)},
        {"palette beyond the file", patched(46, 200)},
        {"unknown depth", patched(28, 7)},
        {"unknown header size", patched(14, 30)},
        {"run past the row", rle8({5, 1, 0, 1})},
        {"literal past the row", rle8({0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
        {"move past the picture", rle8({0, 2, 0, 3, 0, 1})},
        {"rows past the picture", rle8({0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"codes that end early", rle8({2, 1, 0, 0})},
        {"literal that ends early", rle8({0, 4, 1, 2})},
        {"top-down run-length", HandMadeBmp(4, -2, 8, 1, 16, {0, 1})},
        {"run-length at 24 bits", HandMadeBmp(4, 2, 24, 1, 0, {0, 1})},
        {"bit fields without masks", HandMadeBmp(1, 1, 16, 3, 0, {0, 0, 0, 0}, {0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadCall load(Write("bad.bmp", c.file));
        EXPECT_EQ(load.result, BADI);
        EXPECT_EQ(load.exchange.pages.size(), 0u);
    }
    // A picture beyond the page limit is refused before anything is read, as by every
    // format library.
    LoadCall huge(Write("huge.bmp", patched(18, 0x40000000)));
    EXPECT_EQ(huge.result, OMEM);
    EXPECT_EQ(huge.exchange.pages.size(), 0u);
}

// The four bytes hold only the signature, so the info size reads past the end; a record with zero
// width and depth and one page still comes back.
TEST_F(QbmpTest, QueryOfABadHeaderStillHandsBackADefaultRecord) {
    const std::string path = Write("bad.bmp", {'B', 'M', 0, 0});
    ImageDataExchange query;
    query.formatId = format_id::kBmp;
    ImageInfo* info = nullptr;
    EXPECT_EQ(Qbmp().getFileInfo(path.c_str(), &query, &info), BADI);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 0u);
    EXPECT_EQ(info->bitsPerPixel, 0u);
    EXPECT_EQ(info->pageCount, 1u);
    delete info;
}

// A missing file gives MISS. Format 3 is not served and gives NSUP. A BMP fails the clipboard id
// test and gives BADI. A query for a foreign format returns NSUP and leaves no record.
TEST_F(QbmpTest, AnswersMissingFilesAndForeignFormats) {
    EXPECT_EQ(LoadCall(TempDrive::WindowsPath("absent.bmp")).result, MISS);
    const std::string path = Write("a.bmp", HandMadeBmp(1, 1, 24, 0, 0, {1, 2, 3, 0}));
    EXPECT_EQ(LoadCall(path, 3).result, NSUP);
    EXPECT_EQ(LoadCall(path, format_id::kClipboard).result, BADI);  // a BMP is no clipboard file

    ImageDataExchange query;
    query.formatId = 0x20000010;
    ImageInfo* info = nullptr;
    EXPECT_EQ(Qbmp().getFileInfo(path.c_str(), &query, &info), NSUP);
    EXPECT_EQ(info, nullptr);
}

// Records a library's progress reports; answers false to one chosen report.
struct ProgressLog {
    std::vector<int> currents;
    std::string text;
    int stopAt = -100;
    // The log comes back through userData. Returning false asks the library to stop at that
    // report.
    static bool Record(ProgressInfo* info) {
        auto* log = static_cast<ProgressLog*>(info->userData);
        log->currents.push_back(info->current);
        log->text = info->text.c_str();
        return info->current != log->stopAt;
    }
};

// 160000 bytes are 400 rows of 400 indices, already word-aligned. With stopAt 200 the load ends
// with USRA and no page, yet the closing -2 is still reported.
TEST_F(QbmpTest, ReportsRowsOfLargePicturesAndStopsOnRequest) {
    // 400 x 400: two ticks, at rows 0 and 200.
    const std::vector<std::uint8_t> file = HandMadeBmp(400, 400, 8, 0, 16, std::vector<std::uint8_t>(160000, 3));
    struct Case { int stopAt; ResultCode result; std::vector<int> currents; };
    const Case cases[] = {{-100, RCOK, {-1, 0, 200, -2}}, {200, USRA, {-1, 0, 200, -2}}};
    for (const Case& c : cases) {
        ProgressLog log;
        log.stopAt = c.stopAt;
        ImageDataExchange exchange;
        exchange.formatId = format_id::kBmp;
        exchange.allocPixels = &AllocPixels;
        exchange.freePixels = &FreePixels;
        exchange.progress = &ProgressLog::Record;
        exchange.progressData = &log;
        exchange.memData = const_cast<std::uint8_t*>(file.data());
        exchange.memSize = static_cast<std::uint32_t>(file.size());
        BMPSave options;
        EXPECT_EQ(Qbmp().loadImageData(nullptr, &exchange, &options), c.result);
        EXPECT_EQ(log.currents, c.currents);
        EXPECT_EQ(log.text, "loading...");
        EXPECT_EQ(exchange.pages.size(), c.result == RCOK ? 1u : 0u);
        for (ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }
}

// The path names a file that does not exist; the pixels come from the memory block.
TEST_F(QbmpTest, LoadsFromAMemorySource) {
    const std::vector<std::uint8_t> file = HandMadeBmp(1, 1, 24, 0, 0, {1, 2, 3, 0});
    LoadCall load(TempDrive::WindowsPath("not-read.bmp"), format_id::kBmp, &file);
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(PagePixels(load.Page())[0], (RGB32{1, 2, 3, 255}));
}

// A page of the reference picture at 24 bits, or of the given pixels at 8 bits or
// fewer with a palette, owning its block.
std::unique_ptr<ImageDataExchange::Page> TrueColourPage(const RgbPicture& picture) {
    // Pixels are written blue, green, red at the aligned stride, with row y at offset y ×
    // rowBytes; there is no palette.
    auto page = std::make_unique<ImageDataExchange::Page>();
    auto* block = static_cast<std::uint8_t*>(AllocPixels(picture.width, picture.height, 24));
    const std::size_t rowBytes = AlignedRowBytes(picture.width, 24);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const RGB32 p = picture.At(x, y);
            std::uint8_t* out = block + rowBytes * y + x * 3;
            out[0] = p.b, out[1] = p.g, out[2] = p.r;
        }
    page->SetImage(block, nullptr, 24, picture.width, picture.height, false);
    page->owns = 1;
    return page;
}

std::unique_ptr<ImageDataExchange::Page> IndexedPage(int width, int height, int bits,
                                                     const std::vector<std::uint8_t>& indices,
                                                     const std::vector<RGB32>& colours) {
    auto page = std::make_unique<ImageDataExchange::Page>();
    // 4- and 1-bit pixels are ORed in, so this relies on AllocPixels handing back a zeroed block.
    auto* block = static_cast<std::uint8_t*>(AllocPixels(width, height, bits));
    const std::size_t rowBytes = AlignedRowBytes(width, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t index = indices[static_cast<std::size_t>(y) * width + x];
            std::uint8_t* row = block + rowBytes * y;
            // At 4 bits even x takes the high nibble; at 1 bit x = 0 is bit 7. For example, x = 3
            // at 1 bit shifts by 4 within byte 0.
            if (bits == 8) row[x] = index;
            else if (bits == 4) row[x / 2] |= static_cast<std::uint8_t>((x & 1) ? index : index << 4);
            else row[x / 8] |= static_cast<std::uint8_t>(index << (7 - x % 8));
        }
    RGB32 palette[256] = {};
    // Copies the given colours, at most 256, into a zeroed table.
    std::copy(colours.begin(), colours.end(), palette);
    page->SetImage(block, palette, bits, width, height, false);
    page->owns = 1;
    return page;
}

// The converter's side of a save of one page.
struct SaveCall {
    ImageDataExchange exchange;
    ResultCode result = IERR;

    SaveCall(std::unique_ptr<ImageDataExchange::Page> page, const std::string& windowsPath,
             std::uint32_t depth, bool grey = false, std::int32_t formatId = format_id::kBmp,
             std::int32_t quantizeValue = 0, bool dither = false) {
        exchange.allocPixels = &AllocPixels;
        exchange.freePixels = &FreePixels;
        // The exchange takes the page; a null page leaves the exchange without pages, which Save
        // answers with IERR.
        if (page) exchange.pages.append(page.release());
        BMPSave options(formatId);
        options.bitsPerPixel = depth;
        options.greyFlag = grey ? 1 : 0;
        options.quantizeValue = quantizeValue;
        options.ditherFlag = dither ? 1 : 0;
        result = Qbmp().saveImageData(windowsPath.c_str(), &exchange, &options);
    }
};

// Little-endian read of 1 to 4 bytes; at() throws on a short file. For example, bytes 24, 0 at
// offset 28 read as 24.
std::uint32_t FileWord(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file.at(at + i);
    return value;
}

// The converter's pixel blocks, counted.
int blocksGiven = 0;
int blocksTakenBack = 0;
void* CountedAlloc(int width, int height, int bits) {
    void* block = AllocPixels(width, height, bits);
    if (block != nullptr) ++blocksGiven;
    return block;
}
void CountedFree(void* block) {
    if (block != nullptr) ++blocksTakenBack;
    FreePixels(block);
}

// The colour reduction's copy of a page is a pixel block from the converter's allocator,
// given back to it; the file is the same as with the library's own.
TEST_F(QbmpTest, ColourReductionTakesItsBlockFromTheConverter) {
    const RgbPicture picture = ReferencePicture();
    auto save = [&](AllocPixelsFn allocate, FreePixelsFn release, const std::string& name) {
        ImageDataExchange exchange;
        exchange.allocPixels = allocate;
        exchange.freePixels = release;
        exchange.pages.append(TrueColourPage(picture).release());
        BMPSave options;
        options.bitsPerPixel = 8;
        EXPECT_EQ(Qbmp().saveImageData(TempDrive::WindowsPath(name).c_str(), &exchange, &options), RCOK);
        return testing::ReadBytes(drive_.HostPath(name));
    };
    // Null allocators make the library fall back on its own.
    const std::vector<std::uint8_t> own = save(nullptr, nullptr, "own.bmp");
    blocksGiven = blocksTakenBack = 0;
    const std::vector<std::uint8_t> counted = save(&CountedAlloc, &CountedFree, "counted.bmp");
    EXPECT_GE(blocksGiven, 1);
    // Every block given out comes back.
    EXPECT_EQ(blocksTakenBack, blocksGiven);
    // 23 padded rows of 40 bytes plus 54 header bytes make 974, so a file above 1024 bytes also
    // carries a colour table.
    EXPECT_GT(own.size(), 1024u);
    EXPECT_EQ(counted, own);
}

TEST_F(QbmpTest, SavesTrueColourAtEveryDepthForImageMagick) {
    const RgbPicture picture = ReferencePicture();
    struct Case {
        std::uint32_t depth;
        std::uint32_t fileBits, compression;
        int tolerance;  // low bits lost by the depth
    };
    // 16 gives 5-5-5 with no coding, and 16565 gives bit fields (coding 3). Five-bit channels drop
    // 3 low bits, which can lose up to 7.
    const Case cases[] = {{24, 24, 0, 0}, {32, 32, 0, 0}, {16, 16, 0, 7}, {16565, 16, 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string name = "out" + std::to_string(c.depth) + ".bmp";
        SaveCall save(TrueColourPage(picture), TempDrive::WindowsPath(name), c.depth);
        ASSERT_EQ(save.result, RCOK);
        const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath(name));
        EXPECT_EQ(FileWord(file, 28, 2), c.fileBits);
        EXPECT_EQ(FileWord(file, 30, 4), c.compression);
        // The length field at offset 2 equals the real file size.
        EXPECT_EQ(FileWord(file, 2, 4), file.size());
        RgbPicture theirs;
        ASSERT_TRUE(testing::DecodeWithMagick(drive_.HostPath(name), theirs));
        EXPECT_EQ(theirs.width, 37);
        EXPECT_EQ(theirs.height, 23);
        std::vector<RGB32> original;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) original.push_back(picture.At(x, y));
        EXPECT_TRUE(SamePicture(original, theirs, c.tolerance));

        // And our own loader reads back what ImageMagick reads.
        LoadCall load(TempDrive::WindowsPath(name));
        ASSERT_EQ(load.result, RCOK);
        EXPECT_TRUE(SamePicture(PagePixels(load.Page()), theirs, c.fileBits == 16 ? 1 : 0));
    }
}

TEST_F(QbmpTest, DepthCode16565EndsTheFileWithTheGamesPixels) {
    // At 2 bytes per pixel a 128-wide row is 256 bytes with no padding, so the pixels take 32768
    // bytes after 14 + 40 + 12.
    RgbPicture picture{128, 128, {}};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            picture.rgb.insert(picture.rgb.end(), {static_cast<std::uint8_t>(x * 2 + 1),
                                                   static_cast<std::uint8_t>(y * 2 + 3), 0xAB});
    SaveCall save(TrueColourPage(picture), TempDrive::WindowsPath("game.bmp"), 16565);
    ASSERT_EQ(save.result, RCOK);
    const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath("game.bmp"));
    ASSERT_EQ(file.size(), 14u + 40u + 12u + 32768u);
    // The three masks follow the 40-byte header, at 54, 58 and 62.
    EXPECT_EQ(FileWord(file, 54, 4), 0xF800u);
    EXPECT_EQ(FileWord(file, 58, 4), 0x07E0u);
    EXPECT_EQ(FileWord(file, 62, 4), 0x001Fu);
    const std::size_t pixels = file.size() - 32768;
    // The data offset points right after the masks, at 66.
    EXPECT_EQ(FileWord(file, 10, 4), pixels);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const RGB32 p = picture.At(x, y);
            // For example, pixel (0, 0) is red 1, green 3, blue 0xAB → 0 << 11 | 0 << 5 | 21 = 21.
            const std::uint32_t expected = (p.r >> 3) << 11 | (p.g >> 2) << 5 | p.b >> 3;
            // Bottom row first.
            ASSERT_EQ(FileWord(file, pixels + ((127 - y) * 128 + x) * 2, 2), expected) << x << "," << y;
        }
}

TEST_F(QbmpTest, SavesPaletteAndGreyPagesWithEightBitsOrFewer) {
    const std::vector<RGB32> colours{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255},
                                     {9, 99, 199, 255}};
    std::vector<std::uint8_t> fourColours, twoColours, greyLevels;
    for (int i = 0; i < 5 * 3; ++i) {
        // fourColours cycles indices 0–3; twoColours is 1 where i is a multiple of 3.
        fourColours.push_back(static_cast<std::uint8_t>(i % 4));
        twoColours.push_back(static_cast<std::uint8_t>(i % 3 == 0));
    }
    RgbPicture grey{5, 3, {}};
    for (int i = 0; i < 15; ++i) {
        // Grey levels 0, 17, … 238 across the 15 pixels.
        const auto level = static_cast<std::uint8_t>(i * 17);
        grey.rgb.insert(grey.rgb.end(), {level, level, level});
    }
    struct Case {
        const char* name;
        std::unique_ptr<ImageDataExchange::Page> page;
        std::uint32_t depth;
        bool greyFlag;
        int tolerance;  // grey levels of 4 and 1 bits are coarse
    };
    Case cases[] = {
        {"8-bit palette page", IndexedPage(5, 3, 8, fourColours, colours), 8, false, 0},
        {"8-bit page whose indices fit 4 bits", IndexedPage(5, 3, 8, fourColours, colours), 4, false, 0},
        {"4-bit page to 8 bits", IndexedPage(5, 3, 4, fourColours, colours), 8, false, 0},
        {"8-bit page whose indices fit 1 bit", IndexedPage(5, 3, 8, twoColours, colours), 1, false, 0},
        {"1-bit page", IndexedPage(5, 3, 1, twoColours, colours), 1, false, 0},
        {"grey true-colour page", TrueColourPage(grey), 8, false, 0},
        {"grey true-colour page to 4 bits", TrueColourPage(grey), 4, false, 8},
        {"grey true-colour page to 1 bit", TrueColourPage(grey), 1, false, 127},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected pixels are taken before the page is moved into the save.
        const std::vector<RGB32> expected = PagePixels(*c.page);
        SaveCall save(std::move(c.page), TempDrive::WindowsPath("indexed.bmp"), c.depth, c.greyFlag);
        ASSERT_EQ(save.result, RCOK);
        const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath("indexed.bmp"));
        EXPECT_EQ(FileWord(file, 28, 2), c.depth);
        RgbPicture theirs;
        ASSERT_TRUE(testing::DecodeWithMagick(drive_.HostPath("indexed.bmp"), theirs));
        EXPECT_TRUE(SamePicture(expected, theirs, c.tolerance));
    }
}

TEST_F(QbmpTest, ColourPagesReachEightBitsOrFewerThroughTheColourReduction) {
    // What ImageMagick reads back has at most the colours the depth holds (or that the
    // quantize value asks for) and stays near the original.
    struct Case {
        std::uint32_t depth;
        std::int32_t quantize;
        bool dither;
        std::size_t mostColours;
        double meanError;  // per colour byte
    };
    // A quantize value of 3 caps the colours at 3; 999 is more than 8 bits hold, so it allows 256.
    // More than one colour rules out a flat result.
    const Case cases[] = {
        {8, 0, false, 256, 8.0}, {8, 0, true, 256, 8.0}, {4, 0, false, 16, 24.0},
        {4, 0, true, 16, 32.0},  {1, 0, true, 2, 80.0},  {8, 3, false, 3, 48.0},
        {8, 999, false, 256, 8.0},
    };
    const RgbPicture original = ReferencePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.depth << " bits, quantize " << c.quantize
                                          << (c.dither ? ", dithered" : ""));
        SaveCall save(TrueColourPage(original), TempDrive::WindowsPath("c.bmp"), c.depth, false,
                      format_id::kBmp, c.quantize, c.dither);
        ASSERT_EQ(save.result, RCOK);
        const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath("c.bmp"));
        EXPECT_EQ(FileWord(file, 28, 2), c.depth);
        RgbPicture theirs;
        ASSERT_TRUE(testing::DecodeWithMagick(drive_.HostPath("c.bmp"), theirs));
        std::set<std::uint32_t> colours;
        double error = 0;
        for (int y = 0; y < theirs.height; ++y)
            for (int x = 0; x < theirs.width; ++x) {
                const RGB32 a = theirs.At(x, y);
                const RGB32 b = original.At(x, y);
                colours.insert(static_cast<std::uint32_t>(a.r << 16 | a.g << 8 | a.b));
                error += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        EXPECT_LE(colours.size(), c.mostColours);
        EXPECT_GT(colours.size(), 1u);
        EXPECT_LT(error / (3.0 * theirs.width * theirs.height), c.meanError);
    }
    // A palette page whose indices do not fit is reduced as well.
    const std::vector<RGB32> colours{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    // Index 2 does not fit 1 bit, so this palette page goes through the colour reduction too.
    EXPECT_EQ(SaveCall(IndexedPage(3, 1, 8, {0, 1, 2}, colours), TempDrive::WindowsPath("c.bmp"), 1)
                  .result,
              RCOK);

    // With the grey flag, colours become grey levels by luminance.
    RgbPicture red{1, 1, {255, 0, 0}};
    SaveCall grey(TrueColourPage(red), TempDrive::WindowsPath("grey.bmp"), 8, true);
    ASSERT_EQ(grey.result, RCOK);
    LoadCall load(TempDrive::WindowsPath("grey.bmp"));
    ASSERT_EQ(load.result, RCOK);
    EXPECT_EQ(load.Page().bits, 8);
    // A 1 × 1 pure red page saved with the grey flag loads back as an 8-bit grey of 76.
    EXPECT_EQ(PagePixels(load.Page())[0], (RGB32{76, 76, 76, 255}));
}

TEST_F(QbmpTest, SaveWritesTheResolutionAndAnswersBadRequests) {
    auto page = TrueColourPage(RgbPicture{1, 1, {1, 2, 3}});
    page->dpiX = 300.0;
    page->dpiY = 150.0;
    ASSERT_EQ(SaveCall(std::move(page), TempDrive::WindowsPath("dpi.bmp"), 24).result, RCOK);
    const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath("dpi.bmp"));
    // 300 dpi → 11811 and 150 dpi → 5906, as PixelsPerMeter rounds.
    EXPECT_EQ(FileWord(file, 38, 4), 11811u);
    EXPECT_EQ(FileWord(file, 42, 4), 5906u);

    const RgbPicture one{1, 1, {1, 2, 3}};
    // Depth code 15 gives BADA. No page gives IERR. Format 3 gives NSUP. A directory that does not
    // exist gives MISS.
    EXPECT_EQ(SaveCall(TrueColourPage(one), TempDrive::WindowsPath("x.bmp"), 15).result, BADA);
    EXPECT_EQ(SaveCall(nullptr, TempDrive::WindowsPath("x.bmp"), 24).result, IERR);
    EXPECT_EQ(SaveCall(TrueColourPage(one), TempDrive::WindowsPath("x.bmp"), 24, false, 3).result,
              NSUP);
    EXPECT_EQ(SaveCall(TrueColourPage(one), TempDrive::WindowsPath("no\\such\\x.bmp"), 24).result,
              MISS);
}

TEST_F(QbmpTest, ClipboardFilesCarryTheBitmapBothWays) {
    const std::vector<RGB32> colours{{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}};
    struct Case { const char* name; std::unique_ptr<ImageDataExchange::Page> page; std::uint32_t depth; };
    Case cases[] = {
        {"true colour", TrueColourPage(ReferencePicture()), 24},
        {"palette", IndexedPage(3, 2, 8, {0, 1, 2, 2, 1, 0}, colours), 8},
        {"5-6-5", TrueColourPage(ReferencePicture()), 16565},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RGB32> expected = PagePixels(*c.page);
        const int width = c.page->width;
        ASSERT_EQ(SaveCall(std::move(c.page), TempDrive::WindowsPath("x.clp"), c.depth, false,
                           format_id::kClipboard).result,
                  RCOK);
        const std::vector<std::uint8_t> file = testing::ReadBytes(drive_.HostPath("x.clp"));
        EXPECT_EQ(FileWord(file, 0, 2), 0xC350u);  // "P" 0xC3, the table's signature
        EXPECT_EQ(FileWord(file, 2, 2), 1u);       // one format:
        EXPECT_EQ(FileWord(file, 4, 2), 8u);       // the device-independent bitmap
        // The bitmap starts at 4 + 89 = 93, and its length is everything after that.
        EXPECT_EQ(FileWord(file, 10, 4), 93u);
        EXPECT_EQ(FileWord(file, 6, 4), file.size() - 93);
        // The data starts with the 40-byte info header, so the 14-byte file header was dropped.
        EXPECT_EQ(FileWord(file, 93, 4), 40u);     // its header starts the data

        LoadCall load(TempDrive::WindowsPath("x.clp"), format_id::kClipboard);
        ASSERT_EQ(load.result, RCOK);
        EXPECT_EQ(load.Page().width, width);
        const std::vector<RGB32> loaded = PagePixels(load.Page());
        ASSERT_EQ(loaded.size(), expected.size());
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            // 5-6-5 drops up to 3 low bits per channel.
            const int tolerance = c.depth == 16565 ? 8 : 0;
            ASSERT_LE(std::abs(loaded[i].r - expected[i].r), tolerance) << i;
            ASSERT_LE(std::abs(loaded[i].g - expected[i].g), tolerance) << i;
            ASSERT_LE(std::abs(loaded[i].b - expected[i].b), tolerance) << i;
        }

        ImageDataExchange query;
        query.formatId = format_id::kClipboard;
        ImageInfo* info = nullptr;
        EXPECT_EQ(Qbmp().getFileInfo(TempDrive::WindowsPath("x.clp").c_str(), &query, &info), RCOK);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->width, static_cast<std::uint32_t>(width));
        EXPECT_STREQ(info->formatName, "CLP - Windows Clipboard File");
        delete info;
    }

    // Without a bitmap among its formats, or with one beyond the file: bad image.
    Bytes noBitmap;
    // One entry of format 2, not the bitmap, so it is skipped and nothing is found.
    noBitmap.U16(0xC350).U16(1).U16(2).U32(10).U32(93);
    noBitmap.data.resize(120, 0);
    std::vector<std::uint8_t> beyond = testing::ReadBytes(drive_.HostPath("x.clp"));
    // Byte 10 is the low byte of the entry's offset: 93 becomes 255 while the length stays size -
    // 93, so the bitmap runs past the end.
    beyond[10] = 0xFF;
    for (const auto& file : {noBitmap.data, beyond}) {
        // An empty path; the bytes come from memory.
        LoadCall load("", format_id::kClipboard, &file);
        EXPECT_EQ(load.result, BADI);
        EXPECT_EQ(load.exchange.pages.size(), 0u);
    }
}

TEST_F(QbmpTest, SavesIntoMemoryWhenAsked) {
    ImageDataExchange exchange;
    exchange.pages.append(TrueColourPage(RgbPicture{2, 1, {1, 2, 3, 4, 5, 6}}).release());
    exchange.memSize = 1;
    BMPSave options;
    options.bitsPerPixel = 24;
    ASSERT_EQ(Qbmp().saveImageData(nullptr, &exchange, &options), RCOK);
    ASSERT_NE(exchange.memData, nullptr);
    EXPECT_EQ(exchange.memSize, 14u + 40u + 8u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(exchange.memData)[0], 'B');
    std::free(exchange.memData);
}

TEST_F(QbmpTest, DamagedFilesGiveAResultCodeAndNeverAStrayPage) {
    // Valid files of several codings, each damaged byte by byte and at random; every
    // load must end with a code, and only a successful one may leave a page.
    struct Original { std::int32_t formatId; std::vector<std::uint8_t> bytes; };
    // Run-length at 8 and 4 bits, 24 bits, 16-bit bit fields, and a 1-bit picture whose 3 rows
    // take 4 bytes each.
    std::vector<Original> originals{
        {format_id::kBmp, HandMadeBmp(4, 2, 8, 1, 16, {0, 3, 5, 5, 5, 0, 1, 9, 0, 0, 0, 2, 2, 0, 2, 7, 0, 1})},
        {format_id::kBmp, HandMadeBmp(4, 2, 4, 2, 16, {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1})},
        {format_id::kBmp, HandMadeBmp(3, 2, 24, 0, 0, std::vector<std::uint8_t>(24, 0x5A))},
        {format_id::kBmp, HandMadeBmp(2, 2, 16, 3, 0, std::vector<std::uint8_t>(8, 0xA5), {0xF800, 0x07E0, 0x001F})},
        {format_id::kBmp, HandMadeBmp(5, 3, 1, 0, 2, std::vector<std::uint8_t>(12, 0x81))},
    };
    ASSERT_EQ(SaveCall(IndexedPage(3, 2, 4, {0, 1, 2, 2, 1, 0}, {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}}),
                       TempDrive::WindowsPath("x.clp"), 4, false, format_id::kClipboard).result,
              RCOK);
    originals.push_back({format_id::kClipboard, testing::ReadBytes(drive_.HostPath("x.clp"))});
    // A fixed seed, so the same damaged files are built each run.
    std::uint32_t random = 12345;
    auto next = [&random] { return random = random * 1103515245u + 12345u; };
    int loaded = 0, refused = 0;
    for (const auto& [formatId, original] : originals) {
        std::vector<std::vector<std::uint8_t>> damaged;
        for (std::size_t at = 0; at < original.size(); ++at)
            for (int value : {0x00, 0xFF, original[at] + 1, original[at] ^ 0x80}) {
                damaged.push_back(original);
                damaged.back()[at] = static_cast<std::uint8_t>(value);
            }
        for (int i = 0; i < 200; ++i) {
            damaged.push_back(original);
            // One to four random bytes are replaced, and one file in three is also cut to between
            // 1 and its full length.
            for (int hits = 1 + next() % 4; hits > 0; --hits)
                damaged.back()[next() % original.size()] = static_cast<std::uint8_t>(next() >> 16);
            if (next() % 3 == 0) damaged.back().resize(1 + next() % original.size());
        }
        for (const auto& file : damaged) {
            LoadCall load("", formatId, &file);
            // Only these three codes may come back, whatever the damage.
            ASSERT_TRUE(load.result == RCOK || load.result == BADI || load.result == OMEM)
                << std::hex << load.result;
            ASSERT_EQ(load.exchange.pages.size(), load.result == RCOK ? 1u : 0u);
            (load.result == RCOK ? loaded : refused) += 1;
        }
    }
    // Both outcomes must occur, so the damage neither always breaks nor always spares the files.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace glib
