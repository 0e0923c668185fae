// The BMP library through dlopen of the built qbmp.so: its format entries, loading the
// BMP files ImageMagick writes and hand-made ones, hostile headers, and saving at every
// depth with ImageMagick reading the result.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/plugin_contract.h"
#include "host/host.h"
#include "imaging/image_buffer.h"
#include "imaging/tests/test_support.h"

namespace glib {
namespace {

using testing::RgbPicture;
using testing::TempDrive;

// The bound exports of the built library.
struct QbmpExports {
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

const QbmpExports& Qbmp() {
    static const QbmpExports exports;
    return exports;
}

// The converter's side of a load: detection already chose BMP.
struct LoadCall {
    ImageDataExchange exchange;
    ResultCode result;

    explicit LoadCall(const std::string& windowsPath, std::int32_t formatId = kFormatIdBMP) {
        exchange.formatId = formatId;
        exchange.allocPixels = &AllocPixels;
        exchange.freePixels = &FreePixels;
        BMPSave options;
        result = Qbmp().loadImageData(windowsPath.c_str(), &exchange, &options);
    }
    ~LoadCall() {
        for (ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }
    const ImageDataExchange::Page& Page() const { return *exchange.pages[0]; }
};

// A page's pixels as 32-bit pixels, whatever its depth.
std::vector<RGB32> PagePixels(const ImageDataExchange::Page& page) {
    ImageBuffer copy;
    copy.SetBitmap(page.pixels, page.palette, page.bits, page.width, page.height, true);
    copy.ToRGB32(72.0, 72.0);
    const auto* pixels = reinterpret_cast<const RGB32*>(copy.pixels);
    return std::vector<RGB32>(pixels, pixels + static_cast<std::size_t>(page.width) * page.height);
}

// Pixels the same up to `tolerance` in every colour byte (alpha not compared).
::testing::AssertionResult SamePicture(const std::vector<RGB32>& ours, const RgbPicture& theirs,
                                       int tolerance) {
    if (ours.size() != theirs.rgb.size() / 3)
        return ::testing::AssertionFailure() << "size " << ours.size() << " vs " << theirs.rgb.size() / 3;
    for (int y = 0; y < theirs.height; ++y)
        for (int x = 0; x < theirs.width; ++x) {
            const RGB32 a = ours[static_cast<std::size_t>(y) * theirs.width + x];
            const RGB32 b = theirs.At(x, y);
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
    Bytes& U8(std::initializer_list<int> values) {
        for (int v : values) data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& U16(std::uint32_t v) { return U8({int(v & 0xFF), int(v >> 8 & 0xFF)}); }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
};

// A BMP file with a 40-byte header, the given palette entries (grey i for entry i),
// masks and pixel data, data offset right behind them.
std::vector<std::uint8_t> HandMadeBmp(int width, int height, int bits, std::uint32_t compression,
                                      int paletteEntries, const std::vector<std::uint8_t>& pixels,
                                      std::vector<std::uint32_t> masks = {}) {
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(masks.size()) * 4 +
                                 static_cast<std::uint32_t>(paletteEntries) * 4;
    Bytes file;
    file.U8({'B', 'M'}).U32(offset + static_cast<std::uint32_t>(pixels.size())).U32(0).U32(offset);
    file.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height));
    file.U16(1).U16(static_cast<std::uint32_t>(bits)).U32(compression).U32(0).U32(2835).U32(2835);
    file.U32(static_cast<std::uint32_t>(paletteEntries)).U32(0);
    for (std::uint32_t mask : masks) file.U32(mask);
    for (int i = 0; i < paletteEntries; ++i) file.U8({i * 16 % 256, i * 16 % 256, i * 16 % 256, 0});
    file.data.insert(file.data.end(), pixels.begin(), pixels.end());
    return file.data;
}

class QbmpTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(Qbmp().module, nullptr) << "qbmp.so not built"; }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        EXPECT_TRUE(testing::WriteBytes(drive_.HostPath(name), bytes));
        return TempDrive::WindowsPath(name);
    }

    TempDrive drive_;
};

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

        ImageDataExchange query;
        query.formatId = kFormatIdBMP;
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
        EXPECT_NEAR(load.Page().dpiX, 72.009, 0.001);  // 2835 pixels per metre
    }

    // 32 bits without masks: the fourth byte is alpha once any pixel sets it.
    LoadCall withAlpha(Write("alpha.bmp", HandMadeBmp(2, 1, 32, 0, 0, {1, 2, 3, 0, 4, 5, 6, 128})));
    ASSERT_EQ(withAlpha.result, RCOK);
    EXPECT_EQ(PagePixels(withAlpha.Page())[0], (RGB32{1, 2, 3, 0}));
    EXPECT_EQ(PagePixels(withAlpha.Page())[1], (RGB32{4, 5, 6, 128}));
    LoadCall noAlpha(Write("opaque.bmp", HandMadeBmp(2, 1, 32, 0, 0, {1, 2, 3, 0, 4, 5, 6, 0})));
    ASSERT_EQ(noAlpha.result, RCOK);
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
        LoadCall load(Write("rle.bmp", HandMadeBmp(4, 2, c.bits, c.compression, 16, c.codes)));
        ASSERT_EQ(load.result, RCOK);
        ASSERT_EQ(load.Page().bits, c.bits);
        const std::vector<RGB32> pixels = PagePixels(load.Page());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(pixels[i].r, c.topRowFirst[i] * 16 % 256) << i;
    }
}

TEST_F(QbmpTest, LyingHeadersGiveBadImageAndNoPage) {
    auto valid = [] { return HandMadeBmp(4, 2, 8, 0, 16, std::vector<std::uint8_t>(8, 1)); };
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> file = valid();
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return file;
    };
    auto rle8 = [](std::vector<std::uint8_t> codes) { return HandMadeBmp(4, 2, 8, 1, 16, codes); };
    std::vector<std::uint8_t> truncated = valid();
    truncated.resize(truncated.size() - 3);
    struct Case { const char* name; std::vector<std::uint8_t> file; };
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
        {"more pixels than any picture", patched(18, 0x40000000)},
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
}

TEST_F(QbmpTest, QueryOfABadHeaderStillHandsBackADefaultRecord) {
    const std::string path = Write("bad.bmp", {'B', 'M', 0, 0});
    ImageDataExchange query;
    query.formatId = kFormatIdBMP;
    ImageInfo* info = nullptr;
    EXPECT_EQ(Qbmp().getFileInfo(path.c_str(), &query, &info), BADI);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 0u);
    EXPECT_EQ(info->bitsPerPixel, 0u);
    EXPECT_EQ(info->pageCount, 1u);
    delete info;
}

TEST_F(QbmpTest, AnswersMissingFilesAndForeignFormats) {
    EXPECT_EQ(LoadCall(TempDrive::WindowsPath("absent.bmp")).result, MISS);
    const std::string path = Write("a.bmp", HandMadeBmp(1, 1, 24, 0, 0, {1, 2, 3, 0}));
    EXPECT_EQ(LoadCall(path, 3).result, NSUP);
    EXPECT_EQ(LoadCall(path, kFormatIdClipboard).result, NSUP);  // clipboard files: not yet

    ImageDataExchange query;
    query.formatId = 0x20000010;
    ImageInfo* info = nullptr;
    EXPECT_EQ(Qbmp().getFileInfo(path.c_str(), &query, &info), NSUP);
    EXPECT_EQ(info, nullptr);
}

TEST_F(QbmpTest, LoadsFromAMemorySource) {
    std::vector<std::uint8_t> file = HandMadeBmp(1, 1, 24, 0, 0, {1, 2, 3, 0});
    ImageDataExchange exchange;
    exchange.formatId = kFormatIdBMP;
    exchange.allocPixels = &AllocPixels;
    exchange.freePixels = &FreePixels;
    exchange.memData = file.data();
    exchange.memSize = static_cast<std::uint32_t>(file.size());
    BMPSave options;
    ASSERT_EQ(Qbmp().loadImageData(nullptr, &exchange, &options), RCOK);
    exchange.pages[0]->owns = 1;
    EXPECT_EQ(PagePixels(*exchange.pages[0])[0], (RGB32{1, 2, 3, 255}));
}

}  // namespace
}  // namespace glib
