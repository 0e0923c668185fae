/*
 * Loads the qimg shared library once and wraps its load and info calls for the tests, handing it
 * either a host path or an in-memory byte vector through an ImageDataExchange. The exchange's
 * allocation and free hooks count blocks in one shared BlockCounts, and Load's destructor returns
 * each page block through the same hook, so a test can reset Blocks(), load, and compare allocated
 * with released. Pixels and At turn a page into 32-bit colours. The remaining helpers build test
 * pictures, run netpbm and ImageMagick programs, and compare a load with a reference picture.
 */
#include "plugins/qimg/tests/qimg_test_support.h"

#include <fstream>

#include "host/host.h"
#include "pixels/image_buffer.h"
#include "test_support/programs.h"

namespace glib::qimg_test {
namespace {

// A non-negative limitPixels refuses before allocating. The product is taken in 64 bits so that
// 65535 x 65535 cannot wrap; with a limit of 100, a 20 x 6 block (120) is refused and yields
// nullptr. A failed real allocation is also counted as refused.
void* CountingAlloc(int width, int height, int bits) {
    BlockCounts& counts = Blocks();
    if (counts.limitPixels >= 0 && std::int64_t{width} * height > counts.limitPixels) {
        ++counts.refused;
        return nullptr;
    }
    void* block = AllocPixels(width, height, bits);
    if (block == nullptr) ++counts.refused;
    else ++counts.allocated;
    return block;
}

void CountingFree(void* block) {
    // Null is ignored and not counted, so released matches only blocks that were actually handed
    // out.
    if (block == nullptr) return;
    ++Blocks().released;
    FreePixels(block);
}

// Every load goes through the counting hooks, so the leak checks see each block the plugin asks
// for.
void Prepare(ImageDataExchange& exchange, std::int32_t formatId, ProgressCallback progress) {
    exchange.formatId = formatId;
    exchange.allocPixels = &CountingAlloc;
    exchange.freePixels = &CountingFree;
    exchange.progress = progress;
}

}  // namespace

const QimgExports& Qimg() {
    // The lambda runs once for the process. If the library does not load, it returns before any
    // symbol is looked up.
    static const QimgExports exports = [] {
        QimgExports bound;
        bound.module = host::load_library(testing::BuiltFile("qimg.so"));
        if (bound.module == nullptr) return bound;
        auto symbol = [&](const char* name) { return host::library_symbol(bound.module, name); };
        bound.getFilterInfo = reinterpret_cast<GetFilterInfoFn>(symbol(kExportGetFilterInfo));
        bound.getFileInfo = reinterpret_cast<GetFileInfoFn>(symbol(kExportGetFileInfo));
        bound.loadImageData = reinterpret_cast<LoadImageDataFn>(symbol(kExportLoadImageData));
        bound.saveImageData = symbol(kExportSaveImageData);
        bound.loadImageThumbnail = symbol(kExportLoadImageThumbnail);
        return bound;
    }();
    return exports;
}

BlockCounts& Blocks() {
    // Counters are shared by every load; tests reset them by assigning BlockCounts{} before a
    // case.
    static BlockCounts counts;
    return counts;
}

Load::Load(std::int32_t formatId, const std::string& windowsPath, ProgressCallback progress) {
    Prepare(exchange, formatId, progress);
    BMPSave options;
    result = Qimg().loadImageData(windowsPath.c_str(), &exchange, &options);
}

Load::Load(std::int32_t formatId, const std::vector<std::uint8_t>& bytes,
           ProgressCallback progress) {
    Prepare(exchange, formatId, progress);
    // The plugin reads straight from the caller's vector, so the bytes must outlive this call. The
    // null path given below makes it use memData instead of a file.
    exchange.memData = const_cast<std::uint8_t*>(bytes.data());
    exchange.memSize = static_cast<std::uint32_t>(bytes.size());
    BMPSave options;
    result = Qimg().loadImageData(nullptr, &exchange, &options);
}

Load::~Load() {
    // As the converter does: the pages' blocks go back whatever their owns flag says.
    for (ImageDataExchange::Page* page : exchange.pages) {
        // Clearing the pointer after the free leaves the page holding no stale block.
        CountingFree(page->pixels);
        page->pixels = nullptr;
    }
}

std::vector<RGB32> Load::Pixels() const {
    const ImageDataExchange::Page& page = Page();
    ImageBuffer copy;
    // After conversion the rows sit at a stride of AlignedRowBytes(width, 32); they are copied out
    // tightly, so pixel (x, y) is at y * width + x.
    copy.SetBitmap(page.pixels, page.palette, page.bits, page.width, page.height, true);
    copy.ToRGB32(72.0, 72.0);
    std::vector<RGB32> pixels;
    for (int y = 0; y < page.height; ++y) {
        const auto* row = reinterpret_cast<const RGB32*>(copy.pixels + AlignedRowBytes(page.width, 32) * y);
        pixels.insert(pixels.end(), row, row + page.width);
    }
    return pixels;
}

RGB32 Load::At(int x, int y) const {
    const ImageDataExchange::Page& page = Page();
    // 32-bit pages are read in place. Other depths convert the whole page on every call, so loops
    // over At on palette pages repeat that conversion each time.
    if (page.bits == 32)
        return reinterpret_cast<const RGB32*>(page.pixels + AlignedRowBytes(page.width, 32) * y)[x];
    return Pixels()[static_cast<std::size_t>(y) * page.width + x];
}

Query::Query(std::int32_t formatId, const std::string& windowsPath) {
    ImageDataExchange exchange;
    exchange.formatId = formatId;
    result = Qimg().getFileInfo(windowsPath.c_str(), &exchange, &info);
}

Query::Query(std::int32_t formatId, const std::vector<std::uint8_t>& bytes) {
    ImageDataExchange exchange;
    exchange.formatId = formatId;
    exchange.memData = const_cast<std::uint8_t*>(bytes.data());
    exchange.memSize = static_cast<std::uint32_t>(bytes.size());
    result = Qimg().getFileInfo(nullptr, &exchange, &info);
}

Query::~Query() { delete info; }

std::int64_t BytesReadByProcess() {
    // Reads the rchar counter from the Linux per-process io file. It returns -1 when the file
    // cannot be read or has no rchar line, which the tall SGI test turns into a skip.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

bool RunToFile(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputPath) {
    return test_support::run_to_file(program, arguments, outputPath);
}

bool DecodeWithNetpbm(const std::string& reader, const std::string& hostPath, RgbPicture& picture) {
    // The reader's output is written beside its input, e.g. c.sgi gives c.sgi.sgitopnm.pnm, and is
    // then decoded by ImageMagick.
    const std::string pnm = hostPath + "." + reader + ".pnm";
    return RunToFile(reader, {hostPath}, pnm) && testing::DecodeWithMagick(pnm, picture);
}

RgbPicture TestPicture(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // The left quarter is flat (200, 30) in red and green so writers produce runs. Red
            // ramps across x, green down y, and blue mixes both; width 61 keeps x < 15 flat, and x
            // = 60 gives red 255. The divisions need width and height above 1.
            const bool flat = x < width / 4;
            p[0] = flat ? 200 : static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = flat ? 30 : static_cast<std::uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
        }
    return picture;
}

RgbPicture GreyPicture(int width, int height) {
    RgbPicture picture = TestPicture(width, height);
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
        picture.rgb[i + 1] = picture.rgb[i + 2] = picture.rgb[i];
    return picture;
}

RgbPicture MonoPicture(int width, int height) {
    RgbPicture picture = TestPicture(width, height);
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
        // Bit 4 of the blue component picks white or black for every channel.
        const std::uint8_t level = picture.rgb[i + 2] & 0x10 ? 255 : 0;
        picture.rgb[i] = picture.rgb[i + 1] = picture.rgb[i + 2] = level;
    }
    return picture;
}

RgbPicture FewColourPicture(int width, int height) {
    RgbPicture picture = TestPicture(width, height);
    // Keeps the top two bits and repeats them into the lower six, so each component takes one of
    // four levels. For example, 0xC8 becomes 0xC0 | 3 * 0x15 = 0xFF, and 0x7F becomes 0x55.
    for (std::uint8_t& component : picture.rgb) component = (component & 0xC0) | (component >> 6) * 0x15;
    return picture;
}

namespace {

bool WriteNetpbm(const std::string& hostPath, const RgbPicture& picture) {
    // Writes the narrowest netpbm form: P1 when every pixel is grey and 0 or 255, P2 when grey,
    // otherwise PPM. P1 marks black with 1, hence value 0 becomes "1".
    bool grey = true;
    bool mono = true;
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
        grey = grey && picture.rgb[i] == picture.rgb[i + 1] && picture.rgb[i] == picture.rgb[i + 2];
        mono = mono && (picture.rgb[i] == 0 || picture.rgb[i] == 255);
    }
    if (!grey) return testing::WritePpm(hostPath, picture);
    std::string text = (mono ? "P1\n" : "P2\n") + std::to_string(picture.width) + " " +
                       std::to_string(picture.height) + "\n" + (mono ? "" : "255\n");
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3)
        text += mono ? (picture.rgb[i] == 0 ? "1 " : "0 ") : std::to_string(picture.rgb[i]) + " ";
    return testing::WriteBytes(hostPath, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

bool WriteWith(const std::string& writer, const std::vector<std::string>& options,
               const RgbPicture& picture, const std::string& hostPath) {
    const std::string source = hostPath + ".source.pnm";
    if (!WriteNetpbm(source, picture)) return false;
    // For convert, options[0] is an output prefix such as "sgi:" joined to the path. The other
    // options go between source and output, so options must not be empty here.
    if (writer == "convert") {
        std::vector<std::string> arguments = {source};
        arguments.insert(arguments.end(), options.begin() + 1, options.end());
        arguments.push_back(options.at(0) + hostPath);
        return testing::Convert(arguments);
    }
    std::vector<std::string> arguments = options;
    arguments.push_back(source);
    return RunToFile(writer, arguments, hostPath);
}

::testing::AssertionResult SamePicture(const Load& load, const RgbPicture& expected) {
    if (load.PageCount() != 1) return ::testing::AssertionFailure() << "no page";
    const ImageDataExchange::Page& page = load.Page();
    if (page.width != expected.width || page.height != expected.height)
        return ::testing::AssertionFailure() << "size " << page.width << "x" << page.height
                                             << " instead of " << expected.width << "x" << expected.height;
    const std::vector<RGB32> pixels = load.Pixels();
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            RGB32 ours = pixels[static_cast<std::size_t>(y) * expected.width + x];
            RGB32 theirs = expected.At(x, y);
            // Alpha is zeroed on both sides, so only colour is compared; the first differing pixel
            // is reported with both values.
            ours.a = theirs.a = 0;
            if (ours != theirs)
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << "): ours " << int(ours.r) << "," << int(ours.g)
                       << "," << int(ours.b) << " theirs " << int(theirs.r) << "," << int(theirs.g)
                       << "," << int(theirs.b);
        }
    return ::testing::AssertionSuccess();
}

}  // namespace glib::qimg_test
