// Helpers for tests of the format libraries: the built library bound through dlopen,
// loads and queries as the format manager makes them, pages as 32-bit pixels, and
// ImageMagick's decoding for comparison.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/plugin_contract.h"
#include "imaging/tests/test_support.h"

namespace plugin_test {

// The exports of a built library ("qjpg" is bin/qjpg.so).
struct BoundLibrary {
    explicit BoundLibrary(const std::string& name);
    ~BoundLibrary();
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;

    void* module = nullptr;
    glib::GetFilterInfoFn getFilterInfo = nullptr;
    glib::GetFileInfoFn getFileInfo = nullptr;
    glib::LoadImageDataFn loadImageData = nullptr;
    glib::SaveImageDataFn saveImageData = nullptr;
};

// The built library of that name, bound once for the whole test program.
const BoundLibrary& Library(const std::string& name);

// A load as the format manager makes it once the format is chosen; from the file, or
// from memory when `memory` is given.
struct LoadCall {
    LoadCall(const BoundLibrary& library, const std::string& windowsPath, std::int32_t formatId,
             const std::vector<std::uint8_t>* memory = nullptr);
    ~LoadCall();
    const glib::ImageDataExchange::Page& Page(std::uint32_t index = 0) const {
        return *exchange.pages[index];
    }

    glib::ImageDataExchange exchange;
    glib::ResultCode result;
};

// A query; the record is destroyed with the call.
struct QueryCall {
    QueryCall(const BoundLibrary& library, const std::string& windowsPath, std::int32_t formatId,
              const std::vector<std::uint8_t>* memory = nullptr);
    glib::ImageDataExchange exchange;
    std::unique_ptr<glib::ImageInfo> info;
    glib::ResultCode result;
};

// A page's pixels as 32-bit pixels (alpha kept), whatever its depth.
std::vector<glib::RGB32> PagePixels(const glib::ImageDataExchange::Page& page);

// Pixels within `tolerance` in every colour byte; alpha compared when `withAlpha`.
::testing::AssertionResult SamePixels(const std::vector<glib::RGB32>& ours,
                                      const std::vector<glib::RGB32>& theirs, int width,
                                      int tolerance, bool withAlpha = false);

// ImageMagick's decoding of every frame of a file as 32-bit pixels (frames one after
// the other; `coalesce` composes animation frames as a viewer shows them).
std::vector<glib::RGB32> DecodeRgbaWithMagick(const std::string& hostPath, bool coalesce = false);

// A netpbm converter's reading of a file ("pcxtoppm", "tgatoppm"), with the alpha it
// writes through --alphaout when asked, else opaque.
std::vector<glib::RGB32> DecodeWithNetpbm(const std::string& program, const std::string& hostPath,
                                          bool withAlpha = false);

// A picture as a PAM file ImageMagick reads: RGB when every pixel is opaque, else RGBA.
bool WritePam(const std::string& hostPath, int width, int height,
              const std::vector<glib::RGB32>& pixels);

// A 37 x 23 picture (odd: every row padded) with distinct colours along both axes and,
// when asked, alpha varying across it.
std::vector<glib::RGB32> ReferencePixels(int width = 37, int height = 23, bool withAlpha = false);

// The table entries a library registers equal the converter's built-in table's entries
// for that library, in order.
void ExpectEntriesAsBuiltInTable(const BoundLibrary& library, const std::string& name);

// How a damaged-file test spoils its originals: copies with 1 to `maxHits` bytes
// overwritten and, one time in `cutOneIn`, cut short; every `undamagedEvery`-th copy
// (when not 0) is the original itself.
struct Damage {
    std::uint32_t seed;
    int copiesOfEach;
    int maxHits = 3;
    int cutOneIn = 3;
    int undamagedEvery = 0;
};

// Loads damaged copies of the originals from memory: each ends with RCOK, BADI or OMEM,
// a success gives pages (exactly one when `singlePage`, when a failure gives none), and
// some copies load while others are refused.
void ExpectDamagedCopiesGiveACode(const BoundLibrary& library, std::int32_t formatId,
                                  const std::vector<std::vector<std::uint8_t>>& originals,
                                  const Damage& damage, bool singlePage);

// Loads and queries every file of a folder of inputs that once troubled a reader (kept
// from fuzzing); each must end with RCOK, BADI or OMEM.
void ExpectEveryInputGivesACode(const BoundLibrary& library, std::int32_t formatId,
                                const std::string& hostFolder);

// Runs the built picmill with the arguments (its messages go to the test's output);
// its exit code, -1 when it could not be started.
int RunPicmill(const std::vector<std::string>& arguments);

// The bits per pixel a BMP file's header gives; 0 when it is no BMP file.
int BmpBits(const std::string& hostPath);

// Writes `hostPath` with ImageMagick ("convert": the path is appended to the last
// argument, the output coder) or with a netpbm tool writing to its standard output.
bool WriteWith(const std::string& program, std::vector<std::string> arguments,
               const std::string& hostPath);

// Runs a program with arguments; true when it exits with 0.
bool Run(const std::string& program, const std::vector<std::string>& arguments);

// Runs a program whose standard output is written to the file; true when it exits with 0.
bool RunToFile(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputHostPath);

// What was written to the standard error stream while `action` ran.
std::string StandardErrorDuring(const std::function<void()>& action);

// A test of one library: a temporary drive C and fixture files made by ImageMagick
// from the reference picture.
class LibraryTest : public ::testing::Test {
  protected:
    explicit LibraryTest(const std::string& name) : name_(name), library_(Library(name)) {}
    void SetUp() override { ASSERT_NE(library_.module, nullptr) << "library not built"; }

    struct BadFile {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each file, written to drive C and loaded as `formatId`, gives BADI and no page,
    // and the library prints nothing.
    void ExpectBadImage(std::int32_t formatId, const std::vector<BadFile>& files);
    // A query of a file with a bad header gives BADI and still a record at its defaults.
    void ExpectBadHeaderRecord(std::int32_t formatId, const std::vector<std::uint8_t>& bytes);

    // Writes the bytes as drive C's `name`; returns its Windows path.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // ImageMagick turns the reference picture (with alpha when asked) into `target`
    // ("png24:a.png") with the arguments before it; returns the file's host path.
    std::string Magick(const std::string& target, const std::vector<std::string>& arguments,
                       bool withAlpha = false);
    std::string HostPath(const std::string& name) const { return drive_.HostPath(name); }
    static std::string WindowsPath(const std::string& name) {
        return glib::testing::TempDrive::WindowsPath(name);
    }

    const std::string name_;
    const BoundLibrary& library_;
    glib::testing::TempDrive drive_;
};

}  // namespace plugin_test
