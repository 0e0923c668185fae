// Memory follows the data in the format libraries: headers of a few bytes declaring
// pictures of hundreds of megabytes are refused before a pixel block is asked for, and
// large pictures whose files hold them, coded as tightly as their writers can, load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/format_ids.h"
#include "pixels/image_buffer.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/tests/plugin_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

using glib::format_id::kBmp;
using glib::format_id::kJpeg;
using glib::format_id::kPcx;
using glib::format_id::kPng;
using glib::format_id::kPpm;
using glib::format_id::kTiff;
constexpr std::int32_t kDcx = glib::format_id::kMultipagePcx;
constexpr std::int32_t kTga = glib::format_id::kTarga;

int& BlocksAsked() {
    static int count = 0;
    return count;
}

void* CountingAllocPixels(int width, int height, int bits) {
    ++BlocksAsked();
    return glib::AllocPixels(width, height, bits);
}

// A load from memory with an allocator that counts the blocks asked for.
struct CountedLoad {
    CountedLoad(const std::string& library, std::int32_t formatId, const Bytes& bytes) {
        BlocksAsked() = 0;
        exchange.formatId = formatId;
        exchange.allocPixels = &CountingAllocPixels;
        exchange.freePixels = &glib::FreePixels;
        exchange.memData = const_cast<std::uint8_t*>(bytes.data());
        exchange.memSize = static_cast<std::uint32_t>(bytes.size());
        const plugin_test::BoundLibrary& bound = plugin_test::Library(library);
        if (bound.loadImageData == nullptr) {
            ADD_FAILURE() << library << " not built";
            return;
        }
        glib::BMPSave options;
        result = bound.loadImageData("", &exchange, &options);
    }
    ~CountedLoad() {
        for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
    }
    glib::ImageDataExchange exchange;
    glib::ResultCode result = glib::NSUP;
};

void PutLE(Bytes& bytes, std::size_t at, std::uint32_t value, int size) {
    if (bytes.size() < at + size) bytes.resize(at + size);
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void AppendBE(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = size - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A run-length BMP of one palette entry whose codes end the picture at once.
Bytes RunLengthBmp(int width, int height, int bits) {
    Bytes bytes = {'B', 'M'};
    PutLE(bytes, 10, 14 + 40 + 4, 4);
    PutLE(bytes, 14, 40, 4);
    PutLE(bytes, 18, static_cast<std::uint32_t>(width), 4);
    PutLE(bytes, 22, static_cast<std::uint32_t>(height), 4);
    PutLE(bytes, 26, 1, 2);
    PutLE(bytes, 28, static_cast<std::uint32_t>(bits), 2);
    PutLE(bytes, 30, bits == 8 ? 1 : 2, 4);
    PutLE(bytes, 46, 1, 4);  // one colour
    PutLE(bytes, 54, 0x00FF8040, 4);
    bytes.insert(bytes.end(), {0, 1});  // end of picture
    PutLE(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
    return bytes;
}

// A baseline JPEG header of `components` (sampling 2 x 2 for the first) and two bytes of
// scan data.
Bytes JpegHeader(int width, int height, int components) {
    Bytes bytes = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    bytes.insert(bytes.end(), 64, 1);
    bytes.insert(bytes.end(), {0xFF, 0xC0});
    AppendBE(bytes, 8 + 3 * components, 2);
    bytes.push_back(8);
    AppendBE(bytes, height, 2);
    AppendBE(bytes, width, 2);
    bytes.push_back(static_cast<std::uint8_t>(components));
    for (int c = 1; c <= components; ++c)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), std::uint8_t(c == 1 && components > 1 ? 0x22 : 0x11), 0});
    bytes.insert(bytes.end(), {0xFF, 0xDA});
    AppendBE(bytes, 6 + 2 * components, 2);
    bytes.push_back(static_cast<std::uint8_t>(components));
    for (int c = 1; c <= components; ++c) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    bytes.insert(bytes.end(), {0, 63, 0, 0x00, 0x00, 0xFF, 0xD9});
    return bytes;
}

std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    AppendBE(png, static_cast<std::uint32_t>(data.size()), 4);
    Bytes chunk(type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    png.insert(png.end(), chunk.begin(), chunk.end());
    AppendBE(png, Crc32(chunk, 0), 4);
}

// A colour PNG whose image data is an empty zlib stream.
Bytes PngHeader(int width, int height) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    AppendBE(header, width, 4);
    AppendBE(header, height, 4);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    AppendChunk(png, "IEND", {});
    return png;
}

// A little-endian TIFF of 8-bit grey directories, each one strip of `stripBytes` at
// `stripOffset` (all directories share it), behind `dataBytes` of zeros.
Bytes Tiff(int width, int height, int compression, std::uint32_t stripBytes, int directories = 1,
           std::uint32_t dataBytes = 16) {
    Bytes bytes = {'I', 'I', 42, 0};
    constexpr std::uint32_t kStrip = 8;
    const std::uint32_t firstDirectory = kStrip + dataBytes;
    PutLE(bytes, 4, firstDirectory, 4);
    bytes.resize(firstDirectory);
    const std::uint32_t entries[][3] = {
        {256, 4, static_cast<std::uint32_t>(width)}, {257, 4, static_cast<std::uint32_t>(height)},
        {258, 3, 8}, {259, 3, static_cast<std::uint32_t>(compression)}, {262, 3, 1},
        {273, 4, kStrip}, {277, 3, 1}, {278, 4, static_cast<std::uint32_t>(height)},
        {279, 4, stripBytes}};
    for (int d = 0; d < directories; ++d) {
        const std::size_t at = bytes.size();
        PutLE(bytes, at, 9, 2);
        for (int e = 0; e < 9; ++e) {
            PutLE(bytes, at + 2 + 12 * e, entries[e][0], 2);
            PutLE(bytes, at + 4 + 12 * e, entries[e][1], 2);
            PutLE(bytes, at + 6 + 12 * e, 1, 4);
            PutLE(bytes, at + 10 + 12 * e, entries[e][2], entries[e][1] == 3 ? 2 : 4);
        }
        const std::size_t next = at + 2 + 12 * 9;
        PutLE(bytes, next, d + 1 < directories ? static_cast<std::uint32_t>(next + 4) : 0, 4);
    }
    return bytes;
}

// A run-length PCX of 8-bit pixels followed by `data`.
Bytes Pcx(int width, int height, const Bytes& data) {
    Bytes bytes(128, 0);
    bytes[0] = 0x0A, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8, bytes[65] = 1;
    PutLE(bytes, 8, static_cast<std::uint32_t>(width - 1), 2);
    PutLE(bytes, 10, static_cast<std::uint32_t>(height - 1), 2);
    PutLE(bytes, 66, static_cast<std::uint32_t>(width), 2);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// A run-length Targa of 32-bit pixels, top row first, with `dataBytes` of packets of
// 128 pixels each (a count byte, then one pixel) as long as they fit.
Bytes RunLengthTga(int width, int height, std::size_t dataBytes) {
    Bytes bytes(18, 0);
    bytes[2] = 10;
    PutLE(bytes, 12, static_cast<std::uint32_t>(width), 2);
    PutLE(bytes, 14, static_cast<std::uint32_t>(height), 2);
    bytes[16] = 32;
    bytes[17] = 0x28;
    for (std::size_t i = 0; i < dataBytes; ++i) bytes.push_back(i % 5 == 0 ? 0xFF : 0x80);
    return bytes;
}

// A DCX whose table names one small PCX twice.
Bytes DcxSharingAPicture() {
    Bytes bytes = {0xB1, 0x68, 0xDE, 0x3A};
    PutLE(bytes, 4, 16, 4);
    PutLE(bytes, 8, 16, 4);
    PutLE(bytes, 12, 0, 4);
    const Bytes picture = Pcx(2, 2, {0xC2, 5, 0xC2, 7});
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(PageBacking, HeadersTheDataCannotFillGiveBadiWithoutABlock) {
    const struct {
        const char* name;
        const char* library;
        std::int32_t formatId;
        Bytes bytes;
    } cases[] = {
        {"BMP run-length 8 bits, 16384 x 16384", "qbmp", kBmp, RunLengthBmp(16384, 16384, 8)},
        {"BMP run-length 4 bits, 16384 x 16384", "qbmp", kBmp, RunLengthBmp(16384, 16384, 4)},
        {"JPEG grey 16384 x 16384", "qjpg", kJpeg, JpegHeader(16384, 16384, 1)},
        {"JPEG colour 16384 x 16384", "qjpg", kJpeg, JpegHeader(16384, 16384, 3)},
        {"PNG colour 16384 x 16384", "qpng", kPng, PngHeader(16384, 16384)},
        {"TIFF plain 16384 x 16384", "qtif", kTiff, Tiff(16384, 16384, 1, 16384u * 16384u)},
        {"TIFF PackBits 16384 x 16384", "qtif", kTiff, Tiff(16384, 16384, 32773, 16)},
        {"TIFF LZW 16384 x 16384", "qtif", kTiff, Tiff(16384, 16384, 5, 16)},
        {"TIFF deflate 16384 x 16384", "qtif", kTiff, Tiff(16384, 16384, 8, 16)},
        {"TIFF group 4 fax 16384 x 16384", "qtif", kTiff, Tiff(16384, 16384, 4, 16)},
        {"PPM 16384 x 16384", "qppm", kPpm, Text("P6 16384 16384 255\nabcdef")},
        {"PCX 16384 x 16384", "qpcx", kPcx, Pcx(16384, 16384, {0xFF, 1, 0xFF, 1})},
        // 131072 packets' count bytes but no pixels: what a count byte alone would allow.
        {"Targa run-length 4096 x 4096 in 131 KB", "qtga", kTga, RunLengthTga(4096, 4096, 4096 * 4096 / 128)},
        {"DCX naming one picture twice", "qpcx", kDcx, DcxSharingAPicture()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountedLoad load(c.library, c.formatId, c.bytes);
        EXPECT_EQ(load.result, glib::BADI);
        EXPECT_EQ(load.exchange.pages.size(), 0u);
        EXPECT_EQ(BlocksAsked(), 0);
    }
}

// Directories sharing one strip of 4 MB: the pages up to 16 MB load, the fifth would
// need data the file does not hold.
TEST(PageBacking, TiffDirectoriesSharingTheirDataStopAtWhatTheFileHolds) {
    constexpr std::uint32_t kSide = 2048;
    const Bytes tiff = Tiff(kSide, kSide, 1, kSide * kSide, 8, kSide * kSide);
    CountedLoad load("qtif", kTiff, tiff);
    EXPECT_EQ(load.result, glib::BADI);
    EXPECT_EQ(load.exchange.pages.size(), 4u);
    EXPECT_EQ(BlocksAsked(), 4);
}

// Solid pictures above 16 MB of pixels in the tightest coding their writer has: each
// is close to its format's limit and loads whole.
TEST(PageBacking, LargeFilesCodedTightlyLoad) {
    glib::testing::TempDrive drive;
    const std::string colour = "xc:#3060a0";
    const struct {
        const char* file;
        const char* library;
        std::int32_t formatId;
        std::vector<std::string> arguments;  // the coder last
        int side;
        bool grey;
    } cases[] = {
        {"a.png", "qpng", kPng, {"-size", "2400x2400", colour, "-define", "png:compression-level=9", "png24:"}, 2400, false},
        {"a.jpg", "qjpg", kJpeg, {"-size", "2400x2400", colour, "-define", "jpeg:optimize-coding=true", "jpg:"}, 2400, false},
        {"z.tif", "qtif", kTiff, {"-size", "2400x2400", colour, "-compress", "zip", "tiff:"}, 2400, false},
        {"l.tif", "qtif", kTiff, {"-size", "2400x2400", colour, "-compress", "lzw", "tiff:"}, 2400, false},
        {"p.tif", "qtif", kTiff, {"-size", "2400x2400", colour, "-depth", "8", "-compress", "rle", "tiff:"}, 2400, false},
        {"f.tif", "qtif", kTiff, {"-size", "4200x4200", "xc:white", "-monochrome", "-compress", "group4", "tiff:"}, 4200, true},
        {"a.bmp", "qbmp", kBmp, {"-size", "4200x4200", colour, "-type", "palette", "-compress", "rle", "bmp3:"}, 4200, false},
        {"a.tga", "qtga", kTga, {"-size", "2400x2400", colour, "-compress", "rle", "tga:"}, 2400, false},
        {"a.pcx", "qpcx", kPcx, {"-size", "2400x2400", colour, "pcx:"}, 2400, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = drive.HostPath(c.file);
        ASSERT_TRUE(plugin_test::WriteWith("convert", c.arguments, path));
        const Bytes bytes = glib::testing::ReadBytes(path);
        CountedLoad load(c.library, c.formatId, bytes);
        ASSERT_EQ(load.result, glib::RCOK);
        ASSERT_EQ(load.exchange.pages.size(), 1u);
        const glib::ImageDataExchange::Page& page = *load.exchange.pages[0];
        EXPECT_EQ(page.width, c.side);
        EXPECT_EQ(page.height, c.side);
        EXPECT_GT(plugin_support::PageBytes(page.width, page.height, page.bits), plugin_support::kUnbackedPageBytes) << bytes.size() << " bytes";
        const std::vector<glib::RGB32> pixels = plugin_test::PagePixels(page);
        const glib::RGB32 expected = c.grey ? glib::RGB32{255, 255, 255, 255} : glib::RGB32{0xa0, 0x60, 0x30, 255};
        for (const glib::RGB32& pixel : {pixels.front(), pixels[pixels.size() / 2], pixels.back()}) {
            EXPECT_NEAR(pixel.b, expected.b, 2);
            EXPECT_NEAR(pixel.g, expected.g, 2);
            EXPECT_NEAR(pixel.r, expected.r, 2);
        }
    }
}

}  // namespace
