// Test helpers of the format libraries.
#include "plugins/support/tests/plugin_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "formats/format_table.h"
#include "host/host.h"
#include "pixels/image_buffer.h"
#include "test_support/programs.h"

namespace plugin_test {

using glib::RGB32;

// Loads the built file and looks up the four exports; when the load fails, module and every
// function pointer keep their null defaults, which CountedLoad (through loadImageData) and
// LibraryTest::SetUp (through module) check.
BoundLibrary::BoundLibrary(const std::string& name) {
    module = host::load_library(glib::testing::BuiltFile(name));
    if (module == nullptr) return;
    getFilterInfo = reinterpret_cast<glib::GetFilterInfoFn>(
        host::library_symbol(module, glib::kExportGetFilterInfo));
    getFileInfo = reinterpret_cast<glib::GetFileInfoFn>(
        host::library_symbol(module, glib::kExportGetFileInfo));
    loadImageData = reinterpret_cast<glib::LoadImageDataFn>(
        host::library_symbol(module, glib::kExportLoadImageData));
    saveImageData = reinterpret_cast<glib::SaveImageDataFn>(
        host::library_symbol(module, glib::kExportSaveImageData));
}

// Copying is deleted, so each loaded module is freed by exactly one object.
BoundLibrary::~BoundLibrary() {
    if (module != nullptr) host::free_library(module);
}

// operator[] inserts an empty pointer for an unseen name, so each library is built on first
// request and the same object is returned ever after. A failed load is kept too, with a null
// module, and is not retried.
const BoundLibrary& Library(const std::string& name) {
    static std::map<std::string, std::unique_ptr<BoundLibrary>> bound;
    std::unique_ptr<BoundLibrary>& library = bound[name];
    if (library == nullptr) library = std::make_unique<BoundLibrary>(name);
    return *library;
}

namespace {

// A null memory leaves memData and memSize untouched, so the library reads the file at the path.
// Otherwise the exchange points into the caller's vector, which must outlive the call; the
// const_cast only matches the field's type.
void UseMemory(glib::ImageDataExchange& exchange, const std::vector<std::uint8_t>* memory) {
    if (memory == nullptr) return;
    exchange.memData = const_cast<std::uint8_t*>(memory->data());
    exchange.memSize = static_cast<std::uint32_t>(memory->size());
}

}  // namespace

// The exchange is fully set up (format, allocator pair, optional memory) before the one call to
// loadImageData, whose result is kept for the test to check.
LoadCall::LoadCall(const BoundLibrary& library, const std::string& windowsPath,
                   std::int32_t formatId, const std::vector<std::uint8_t>* memory) {
    exchange.formatId = formatId;
    exchange.allocPixels = &glib::AllocPixels;
    exchange.freePixels = &glib::FreePixels;
    UseMemory(exchange, memory);
    glib::BMPSave options;
    result = library.loadImageData(windowsPath.c_str(), &exchange, &options);
}

// Marks every page the load left with owns = 1; this body runs before the exchange member's own
// destructor.
LoadCall::~LoadCall() {
    for (glib::ImageDataExchange::Page* page : exchange.pages) page->owns = 1;
}

// No allocator is set, since a query reads only the header. The record starts null, so a library
// that leaves it unset leaves info null, and info takes ownership of whatever record comes back.
QueryCall::QueryCall(const BoundLibrary& library, const std::string& windowsPath,
                     std::int32_t formatId, const std::vector<std::uint8_t>* memory) {
    exchange.formatId = formatId;
    UseMemory(exchange, memory);
    glib::ImageInfo* record = nullptr;
    result = library.getFileInfo(windowsPath.c_str(), &exchange, &record);
    info.reset(record);
}

// Copies the page into an ImageBuffer and converts it to 32 bits; the size_t cast keeps width *
// height from overflowing int before the vector is sized.
std::vector<RGB32> PagePixels(const glib::ImageDataExchange::Page& page) {
    glib::ImageBuffer copy;
    copy.SetBitmap(page.pixels, page.palette, page.bits, page.width, page.height, true);
    copy.ToRGB32(72.0, 72.0);
    const auto* pixels = reinterpret_cast<const RGB32*>(copy.pixels);
    return std::vector<RGB32>(pixels, pixels + static_cast<std::size_t>(page.width) * page.height);
}

::testing::AssertionResult SamePixels(const std::vector<RGB32>& ours,
                                      const std::vector<RGB32>& theirs, int width, int tolerance,
                                      bool withAlpha) {
    // Counts are compared first so the loop can index both vectors. The first pixel out of
    // tolerance is reported as x = i % width, y = i / width: with width 37, i = 40 gives pixel
    // 3,1.
    if (ours.size() != theirs.size())
        return ::testing::AssertionFailure() << "pixel count " << ours.size() << " vs " << theirs.size();
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const RGB32 a = ours[i], b = theirs[i];
        if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance ||
            std::abs(a.b - b.b) > tolerance || (withAlpha && std::abs(a.a - b.a) > tolerance))
            return ::testing::AssertionFailure()
                   << "pixel " << i % width << "," << i / width << ": ours " << int(a.r) << " "
                   << int(a.g) << " " << int(a.b) << " " << int(a.a) << ", theirs " << int(b.r)
                   << " " << int(b.g) << " " << int(b.b) << " " << int(b.a);
    }
    return ::testing::AssertionSuccess();
}

// The raw file sits beside the input and holds r, g, b, a bytes; -coalesce goes right after the
// input path. The vector is empty when convert fails.
std::vector<RGB32> DecodeRgbaWithMagick(const std::string& hostPath, bool coalesce) {
    const std::string raw = hostPath + ".magick.rgba";
    std::vector<std::string> arguments{hostPath};
    if (coalesce) arguments.push_back("-coalesce");
    arguments.insert(arguments.end(), {"-depth", "8", "rgba:" + raw});
    std::vector<RGB32> pixels;
    if (!glib::testing::Convert(arguments)) return pixels;
    const std::vector<std::uint8_t> bytes = glib::testing::ReadBytes(raw);
    // The initializer's first field is blue, so the bytes are taken as i+2, i+1, i; a trailing
    // group shorter than four bytes is dropped.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back(RGB32{bytes[i + 2], bytes[i + 1], bytes[i], bytes[i + 3]});
    return pixels;
}

// --alphaout is placed before the input path; the tool's standard output becomes the colour file,
// which convert then rewrites at depth 8. Any failed step, for colour or alpha, gives an empty
// vector.
std::vector<RGB32> DecodeWithNetpbm(const std::string& program, const std::string& hostPath,
                                    bool withAlpha) {
    const std::string colours = hostPath + ".netpbm.ppm";
    const std::string alpha = hostPath + ".netpbm-alpha.pgm";
    std::vector<std::string> arguments{hostPath};
    if (withAlpha) arguments.insert(arguments.begin(), "--alphaout=" + alpha);
    glib::testing::RgbPicture picture, alphaPicture;
    std::vector<RGB32> pixels;
    // Samples of other maximums (31 for 5-bit colours) brought to 255 by ImageMagick.
    if (!RunToFile(program, arguments, colours) ||
        !glib::testing::Convert({colours, "-depth", "8", "ppm:" + colours + ".8.ppm"}) ||
        !glib::testing::ReadPpm(colours + ".8.ppm", picture))
        return pixels;
    // The alpha greymap read back as a pixmap whose red byte is the alpha.
    if (withAlpha && !(glib::testing::Convert({alpha, "ppm:" + alpha + ".ppm"}) &&
                       glib::testing::ReadPpm(alpha + ".ppm", alphaPicture)))
        return pixels;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            RGB32 p = picture.At(x, y);
            if (withAlpha) p.a = alphaPicture.At(x, y).r;
            pixels.push_back(p);
        }
    return pixels;
}

// Opacity is decided over all pixels first, since the header's DEPTH and TUPLTYPE must be known
// before any pixel is written; an empty vector counts as opaque. Bytes go out in PAM's r, g, b (,
// a) order.
bool WritePam(const std::string& hostPath, int width, int height, const std::vector<RGB32>& pixels) {
    std::FILE* file = std::fopen(hostPath.c_str(), "wb");
    if (file == nullptr) return false;
    bool opaque = true;
    for (const RGB32& p : pixels) opaque = opaque && p.a == 255;
    std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH %d\nMAXVAL 255\nTUPLTYPE %s\nENDHDR\n",
                 width, height, opaque ? 3 : 4, opaque ? "RGB" : "RGB_ALPHA");
    for (const RGB32& p : pixels) {
        const std::uint8_t rgba[4] = {p.r, p.g, p.b, p.a};
        std::fwrite(rgba, 1, opaque ? 3 : 4, file);
    }
    // Only the result of fclose is reported.
    return std::fclose(file) == 0;
}

// With the initializer's field order blue, green, red, alpha: blue is (x * y) & 0xFF, green y * 11
// and red x * 7, both cut to a byte; at x = 5, y = 3 that is blue 15, green 33, red 35. Alpha
// ramps from 0 at x = 0 to 255 at the last column; for width 37, x = 18 gives 18 * 255 / 36 = 127.
std::vector<RGB32> ReferencePixels(int width, int height, bool withAlpha) {
    std::vector<RGB32> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(RGB32{static_cast<std::uint8_t>((x * y) & 0xFF),
                                   static_cast<std::uint8_t>(y * 11), static_cast<std::uint8_t>(x * 7),
                                   static_cast<std::uint8_t>(withAlpha ? (x * 255 / (width - 1)) : 255)});
    return pixels;
}

// The library fills the table through the MakeFilterFormatDesc callback; the built-in table,
// filtered to this library's name, is then walked in step with it, so order matters.
void ExpectEntriesAsBuiltInTable(const BoundLibrary& library, const std::string& name) {
    ASSERT_NE(library.getFilterInfo, nullptr);
    gen::array_ptr<glib::FilterFormatDesc> table(64, 32, true);
    library.getFilterInfo(&glib::MakeFilterFormatDesc, &table);
    std::uint32_t index = 0;
    for (const glib::BuiltInFormat& format : glib::BuiltInFormatTable()) {
        if (format.library != name) continue;
        SCOPED_TRACE(format.description);
        // Stops before reading past the registered entries when the library registers fewer than
        // the built-in table lists.
        ASSERT_LT(index, table.size());
        const glib::FilterFormatDesc& entry = *table[index++];
        EXPECT_EQ(entry.formatId, format.formatId);
        EXPECT_EQ(entry.signatureWindow, format.signatureWindow);
        // A length of -1 means the signature ends at its first NUL; otherwise the stored length
        // counts, which lets a signature hold zero bytes.
        const std::size_t length = format.signatureLength == -1
                                       ? std::string_view(format.signature.data()).size()
                                       : static_cast<std::size_t>(format.signatureLength);
        EXPECT_EQ(std::string_view(entry.signature.c_str(), entry.signatureLength),
                  format.signature.substr(0, length));
        EXPECT_EQ(std::string_view(entry.extensions.c_str()), format.extensions);
        EXPECT_EQ(std::string_view(entry.description.c_str()), format.description);
        EXPECT_EQ(std::string_view(entry.library.c_str()), format.library);
        EXPECT_EQ(entry.weakSignature != 0, format.weakSignature);
    }
    // The library must register at least one entry, and no more than the built-in table lists for
    // it.
    EXPECT_GT(index, 0u);
    EXPECT_EQ(table.size(), index);
}

void ExpectDamagedCopiesGiveACode(const BoundLibrary& library, std::int32_t formatId,
                                  const std::vector<std::vector<std::uint8_t>>& originals,
                                  const Damage& damage, bool singlePage) {
    // A linear congruential generator seeded from damage.seed, so the same seed spoils the same
    // bytes in every run.
    std::uint32_t random = damage.seed;
    auto next = [&random] { return random = random * 1103515245u + 12345u; };
    int loaded = 0, refused = 0;
    for (const std::vector<std::uint8_t>& original : originals)
        for (int i = 0; i < damage.copiesOfEach; ++i) {
            std::vector<std::uint8_t> file = original;
            // Draws the hit count (1 to maxHits), then a position and a byte, taken from bits 16
            // and up, for each hit.
            for (int hits = 1 + static_cast<int>(next() % damage.maxHits); hits > 0; --hits)
                file[next() % file.size()] = static_cast<std::uint8_t>(next() >> 16);
            // A cut keeps between 1 and size bytes, so the copy is never empty.
            if (next() % damage.cutOneIn == 0) file.resize(1 + next() % file.size());
            // The original is restored only after all draws, so the random sequence for later
            // copies is the same whatever undamagedEvery is; i = 0 always qualifies, so each
            // original's first copy loads undamaged.
            if (damage.undamagedEvery != 0 && i % damage.undamagedEvery == 0) file = original;
            LoadCall load(library, "", formatId, &file);
            ASSERT_TRUE(load.result == glib::RCOK || load.result == glib::BADI || load.result == glib::OMEM)
                << std::hex << load.result << " copy " << std::dec << i;
            // A failed load of several pages may leave the pages it made; the caller frees them.
            if (singlePage) {
                ASSERT_EQ(load.exchange.pages.size(), load.result == glib::RCOK ? 1u : 0u) << "copy " << i;
            } else if (load.result == glib::RCOK) {
                ASSERT_GT(load.exchange.pages.size(), 0u) << "copy " << i;
            }
            (load.result == glib::RCOK ? loaded : refused) += 1;
        }
    // Both counts must be positive: damage that spoils every copy, or none, fails the test.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// Each file is both loaded and queried from memory; a query may not give OMEM. An empty folder
// fails through the count at the end.
void ExpectEveryInputGivesACode(const BoundLibrary& library, std::int32_t formatId,
                                const std::string& hostFolder) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::uint8_t> bytes = glib::testing::ReadBytes(entry.path().string());
        LoadCall load(library, "", formatId, &bytes);
        EXPECT_TRUE(load.result == glib::RCOK || load.result == glib::BADI || load.result == glib::OMEM)
            << std::hex << load.result;
        QueryCall query(library, "", formatId, &bytes);
        EXPECT_TRUE(query.result == glib::RCOK || query.result == glib::BADI) << std::hex << query.result;
        ++inputs;
    }
    EXPECT_GT(inputs, 0) << hostFolder;
}

// Gives -1 when start_program returns a negative handle; otherwise the program's exit code.
int RunPicmill(const std::vector<std::string>& arguments) {
    const int process = host::start_program(test_support::built_path("picmill"), arguments);
    return process >= 0 ? host::wait_for_exit(process) : -1;
}

// Reads the little-endian 16-bit field at offset 28; files under 30 bytes or without the BM mark
// give 0.
int BmpBits(const std::string& hostPath) {
    const std::vector<std::uint8_t> bytes = glib::testing::ReadBytes(hostPath);
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    return bytes[28] | bytes[29] << 8;
}

// For convert the host path is appended to the last argument, so "png24:" becomes "png24:" plus
// the path; arguments is taken by value, so the caller's vector is unchanged.
bool WriteWith(const std::string& program, std::vector<std::string> arguments,
               const std::string& hostPath) {
    if (program != "convert") return RunToFile(program, arguments, hostPath);
    arguments.back() += hostPath;
    return glib::testing::Convert(arguments);
}

bool Run(const std::string& program, const std::vector<std::string>& arguments) {
    return test_support::run(program, arguments);
}

bool RunToFile(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputHostPath) {
    return test_support::run_to_file(program, arguments, outputHostPath);
}

// stderr is flushed before redirecting so earlier buffered text does not land in the capture, and
// again after the action so its own buffered text does; fd 2 is saved with dup and restored with
// dup2.
std::string StandardErrorDuring(const std::function<void()>& action) {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(capture), 2);
    action();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    // The temporary file is read from its start, then closed.
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(capture);
    return text;
}

// The LoadCall is built and destroyed inside the action, so anything printed during the load or
// while its pages are torn down is captured. The load reads from the path, not from memory.
void LibraryTest::ExpectBadImage(std::int32_t formatId, const std::vector<BadFile>& files) {
    for (const BadFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = Write("bad-file", file.bytes);
        const std::string printed = StandardErrorDuring([&] {
            LoadCall load(library_, path, formatId);
            EXPECT_EQ(load.result, glib::BADI);
            EXPECT_EQ(load.exchange.pages.size(), 0u);
        });
        EXPECT_EQ(printed, "");
    }
}

// A refused query must still hand back a record with width 0, bitsPerPixel 0 and pageCount 1.
void LibraryTest::ExpectBadHeaderRecord(std::int32_t formatId, const std::vector<std::uint8_t>& bytes) {
    QueryCall query(library_, Write("bad-header", bytes), formatId);
    EXPECT_EQ(query.result, glib::BADI);
    ASSERT_NE(query.info, nullptr);
    EXPECT_EQ(query.info->width, 0u);
    EXPECT_EQ(query.info->bitsPerPixel, 0u);
    EXPECT_EQ(query.info->pageCount, 1u);
}

// A failed write is only flagged; the Windows path is returned either way, for the library to
// open.
std::string LibraryTest::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(glib::testing::WriteBytes(drive_.HostPath(name), bytes));
    return WindowsPath(name);
}

// The reference picture is rewritten at 37 x 23 under a fixed name on each call. The target is
// split at its first colon: "png24:a.png" keeps the coder "png24:" and writes "a.png" on drive C;
// a target without a colon is the file name itself. The host path is returned even when convert
// fails.
std::string LibraryTest::Magick(const std::string& target, const std::vector<std::string>& arguments,
                                bool withAlpha) {
    const std::string source = drive_.HostPath(withAlpha ? "reference-alpha.pam" : "reference.pam");
    EXPECT_TRUE(WritePam(source, 37, 23, ReferencePixels(37, 23, withAlpha)));
    const std::size_t colon = target.find(':');
    const std::string name = colon == std::string::npos ? target : target.substr(colon + 1);
    std::vector<std::string> all{source};
    all.insert(all.end(), arguments.begin(), arguments.end());
    all.push_back(colon == std::string::npos ? drive_.HostPath(name)
                                             : target.substr(0, colon + 1) + drive_.HostPath(name));
    EXPECT_TRUE(glib::testing::Convert(all)) << target;
    return drive_.HostPath(name);
}

}  // namespace plugin_test
