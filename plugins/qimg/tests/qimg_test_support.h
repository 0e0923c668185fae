// Helpers of the qimg tests: the built qimg.so through dlopen, loads and queries the
// way the converter makes them, pixel-block accounting, and netpbm programs as the
// independent writers and readers of the formats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/plugin_contract.h"
#include "pixels/pixel_types.h"
#include "imaging/tests/test_support.h"

namespace glib::qimg_test {

using testing::RgbPicture;

// The format numbers of qimg.
enum FormatId : std::int32_t {
    kGem = 19,
    kIff = 20,
    kSun = 21,
    kSgi = 22,
    kXbm = 23,
    kXpm = 24,
    kUtahRle = 28,
    kCut = 32,
};

struct QimgExports {
    void* module = nullptr;
    GetFilterInfoFn getFilterInfo = nullptr;
    GetFileInfoFn getFileInfo = nullptr;
    LoadImageDataFn loadImageData = nullptr;
    void* saveImageData = nullptr;
    void* loadImageThumbnail = nullptr;
};
const QimgExports& Qimg();

// Pixel blocks handed out and given back through the exchange's callbacks.
struct BlockCounts {
    int allocated = 0;
    int released = 0;
    int refused = 0;            // calls answered with null
    std::int64_t limitPixels = -1;  // larger requests are refused; -1: none
};
BlockCounts& Blocks();

// A load as the converter makes it, from a file (Windows form) or from memory.
struct Load {
    ImageDataExchange exchange;
    ResultCode result = 0;

    Load(std::int32_t formatId, const std::string& windowsPath,
         ProgressCallback progress = nullptr);
    Load(std::int32_t formatId, const std::vector<std::uint8_t>& bytes,
         ProgressCallback progress = nullptr);
    ~Load();

    int PageCount() const { return static_cast<int>(exchange.pages.size()); }
    const ImageDataExchange::Page& Page() const { return *exchange.pages[0]; }
    // The page's pixels as 32-bit pixels, top row first.
    std::vector<RGB32> Pixels() const;
    RGB32 At(int x, int y) const;
};

// A query as the converter makes it; the record is destroyed with the query.
struct Query {
    ImageInfo* info = nullptr;
    ResultCode result = 0;

    Query(std::int32_t formatId, const std::string& windowsPath);
    Query(std::int32_t formatId, const std::vector<std::uint8_t>& bytes);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
};

// Bytes this process has read through the system so far ("rchar" of /proc/self/io);
// -1 where the system does not count them.
std::int64_t BytesReadByProcess();

// Runs a program with its standard output written to outputPath; true on exit 0.
bool RunToFile(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputPath);

// Decodes a picture file with a netpbm reader into 8-bit RGB (through ImageMagick's
// reading of the netpbm result).
bool DecodeWithNetpbm(const std::string& reader, const std::string& hostPath, RgbPicture& picture);

// Test pictures: colour gradients with a flat area; grey levels; black and white;
// colours from a set of 64.
RgbPicture TestPicture(int width, int height);
RgbPicture GreyPicture(int width, int height);
RgbPicture MonoPicture(int width, int height);
RgbPicture FewColourPicture(int width, int height);

// Writes the picture as the plainest netpbm file that holds it (PBM, PGM or PPM) and
// turns that into `hostPath` with the writer: a netpbm program (output on standard
// output) or ImageMagick's "convert", whose first option is the output prefix and whose
// further options stand between the source and the output.
bool WriteWith(const std::string& writer, const std::vector<std::string>& options,
               const RgbPicture& picture, const std::string& hostPath);

// The loaded page against 8-bit RGB (alpha not compared); names the first difference.
::testing::AssertionResult SamePicture(const Load& load, const RgbPicture& expected);

inline RGB32 Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return RGB32{b, g, r, a};
}

}  // namespace glib::qimg_test
