// The libtiff glue: the file is read from memory, libtiff's messages go to handlers
// that print nothing, and its own allocations are held to a limit.
#include "plugins/qtif/tiff_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "plugins/qtif/float_samples.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/pending_page.h"

namespace qtif {
namespace {

using glib::RGB32;

// The most libtiff may allocate at once for its own buffers.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{1} << 30;

struct MemoryFile {
    const std::uint8_t* bytes;
    std::uint64_t size;
    std::uint64_t at = 0;
};

MemoryFile& FileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t ReadFromMemory(thandle_t handle, void* out, tmsize_t length) {
    MemoryFile& file = FileOf(handle);
    if (length <= 0 || file.at >= file.size) return 0;
    const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(length), file.size - file.at);
    std::memcpy(out, file.bytes + file.at, count);
    file.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekInMemory(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = FileOf(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = file.at;
    if (whence == SEEK_END) base = file.size;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    file.at = base + offset;
    return file.at;
}

int CloseNothing(thandle_t) { return 0; }
toff_t SizeOfMemory(thandle_t handle) { return FileOf(handle).size; }
// The bytes are already in memory: libtiff reads them as a mapped file, which it only
// reads, and takes the same paths as for a file on disk.
int MapMemory(thandle_t handle, void** base, toff_t* size) {
    *base = const_cast<std::uint8_t*>(FileOf(handle).bytes);
    *size = FileOf(handle).size;
    return 1;
}
void UnmapNothing(thandle_t, void*, toff_t) {}

int Silently(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// An open TIFF over the source bytes.
class TiffReader {
  public:
    explicit TiffReader(const plugin_support::SourceBytes& source) : memory_{source.bytes, source.size} {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        if (options == nullptr) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options, Silently, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, Silently, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
        tiff = TIFFClientOpenExt("picture", "r", &memory_, ReadFromMemory, RefuseWrite, SeekInMemory,
                                 CloseNothing, SizeOfMemory, MapMemory, UnmapNothing, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffReader() {
        if (tiff != nullptr) TIFFClose(tiff);
    }
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    TIFF* tiff = nullptr;

  private:
    MemoryFile memory_;
};

bool HasAlpha(TIFF* tiff) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 0) return false;
    return count > 0 && kinds != nullptr &&
           (kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA);
}

int PageBitsOf(TIFF* tiff) {
    if (HasAlpha(tiff)) return 32;
    std::uint16_t photometric = 0, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 0 && samples == 1 &&
        (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE))
        return 8;
    return 24;
}

// The current directory's size, depth and resolution.
bool ReadDirectoryFacts(TIFF* tiff, plugin_support::PictureFacts& facts) {
    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 0 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 0 || width == 0 || height == 0)
        return false;
    facts.width = width;
    facts.height = height;
    facts.bitsPerPixel = static_cast<std::uint32_t>(PageBitsOf(tiff));
    float x = 0.0f, y = 0.0f;
    std::uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) != 0 && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) != 0 &&
        x > 0.0f && y > 0.0f && unit != RESUNIT_NONE) {
        facts.dpiX = unit == RESUNIT_CENTIMETER ? plugin_support::PerCentimetreToDpi(x) : x;
        facts.dpiY = unit == RESUNIT_CENTIMETER ? plugin_support::PerCentimetreToDpi(y) : y;
    }
    return true;
}

// libtiff's RGBA pixels (R, G, B, A bytes, colour premultiplied by alpha) to a page row.
void RgbaRowToPage(std::uint8_t* out, const std::uint32_t* rgba, int width, int bits) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = rgba[x];
        const std::uint8_t r = TIFFGetR(pixel), g = TIFFGetG(pixel), b = TIFFGetB(pixel);
        if (bits == 8) {
            out[x] = r;
        } else if (bits == 24) {
            out[3 * x] = b, out[3 * x + 1] = g, out[3 * x + 2] = r;
        } else {
            const std::uint8_t a = TIFFGetA(pixel);
            out[4 * x] = StraightColour(b, a), out[4 * x + 1] = StraightColour(g, a);
            out[4 * x + 2] = StraightColour(r, a);
            out[4 * x + 3] = a;
        }
    }
}

// The bytes of the current directory's picture as stored before compression.
std::uint64_t StoredBytes(TIFF* tiff, std::uint32_t height) {
    if (TIFFIsTiled(tiff)) return plugin_support::Expanded(TIFFTileSize64(tiff), TIFFNumberOfTiles(tiff));
    std::uint16_t planar = PLANARCONFIG_CONTIG, samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    return plugin_support::Expanded(plugin_support::Expanded(TIFFScanlineSize64(tiff), height),
                                    planar == PLANARCONFIG_SEPARATE ? samples : 1);
}

// The fewest bytes of the file the current directory's picture can be coded in, by its
// compression's most compact form: a fax codes a row in no less than a bit; PackBits
// gives 128 bytes for two, LZW 3641 for one (a code of at least 9 bits gives a string of
// at most 4096 bytes), deflate 1032 for one; any other coding is held to 32768 for one.
std::uint64_t LeastCodedBytes(TIFF* tiff, std::uint32_t height) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    std::uint64_t mostBytesPerByte = 32768;
    switch (compression) {
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW:
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return (std::uint64_t{height} + 7) / 8;
        case COMPRESSION_NONE: mostBytesPerByte = 1; break;
        case COMPRESSION_PACKBITS: mostBytesPerByte = 64; break;
        case COMPRESSION_LZW: mostBytesPerByte = 3641; break;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: mostBytesPerByte = 1032; break;
        default: break;
    }
    const std::uint64_t stored = StoredBytes(tiff, height);
    return stored / mostBytesPerByte + (stored % mostBytesPerByte != 0 ? 1 : 0);
}

std::uint64_t HeldSum(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The pages of one file together must be ones its data can fill: directories sharing
// their strips do not make more pictures than the file holds.
struct PageBudget {
    std::uint64_t fileBytes;
    std::uint64_t pageBytes = 0;   // of every page so far
    std::uint64_t codedBytes = 0;  // the fewest bytes of the file they take
};

glib::ResultCode DecodeDirectory(TIFF* tiff, glib::ImageDataExchange& exchange,
                                 std::vector<std::uint32_t>& raster, PageBudget& budget) {
    plugin_support::PictureFacts facts;
    if (!ReadDirectoryFacts(tiff, facts)) return glib::BADI;
    if (!plugin_support::PageSizeAllowed(facts.width, facts.height)) return glib::OMEM;
    budget.pageBytes = HeldSum(budget.pageBytes, plugin_support::PageBytes(facts.width, facts.height,
                                                                           static_cast<int>(facts.bitsPerPixel)));
    budget.codedBytes = HeldSum(budget.codedBytes, LeastCodedBytes(tiff, facts.height));
    if (!plugin_support::PageBackedByData(budget.pageBytes, budget.codedBytes, budget.fileBytes))
        return glib::BADI;
    const int width = static_cast<int>(facts.width), height = static_cast<int>(facts.height);
    const int bits = static_cast<int>(facts.bitsPerPixel);
    // Floating-point samples are read here; libtiff's RGBA reading takes the others.
    const bool floating = HasFloatSamples(tiff);
    FloatLayout layout;
    char message[1024];
    if (floating ? !ReadFloatLayout(tiff, bits, layout) : TIFFRGBAImageOK(tiff, message) == 0) return glib::BADI;
    plugin_support::PendingPage page(exchange);
    if (const glib::ResultCode allocated = page.Allocate(width, height, bits); allocated != glib::RCOK)
        return allocated;
    if (floating) {
        if (const glib::ResultCode read = ReadFloatSamples(tiff, layout, page, width, height); read != glib::RCOK)
            return read;
    } else {
        raster.assign(static_cast<std::size_t>(width) * height, 0);
        if (TIFFReadRGBAImageOriented(tiff, facts.width, facts.height, raster.data(), ORIENTATION_TOPLEFT, 1) == 0)
            return glib::BADI;
        for (int y = 0; y < height; ++y)
            RgbaRowToPage(page.Row(y), raster.data() + static_cast<std::size_t>(y) * width, width, bits);
    }
    glib::RGB32 greys[256];
    plugin_support::FillGreyPalette(greys, 256);
    page.Append(greys, facts.dpiX, facts.dpiY);
    return glib::RCOK;
}

}  // namespace

glib::ResultCode ReadTiffFacts(const plugin_support::SourceBytes& source,
                               plugin_support::PictureFacts& facts) {
    TiffReader reader(source);
    if (reader.tiff == nullptr) return glib::BADI;
    plugin_support::PictureFacts first;
    if (!ReadDirectoryFacts(reader.tiff, first)) return glib::BADI;
    const tdir_t pages = TIFFNumberOfDirectories(reader.tiff);
    if (pages == 0) return glib::BADI;
    facts = first;
    facts.pageCount = pages;
    return glib::RCOK;
}

glib::ResultCode DecodeTiff(const plugin_support::SourceBytes& source,
                            glib::ImageDataExchange& exchange) {
    TiffReader reader(source);
    if (reader.tiff == nullptr) return glib::BADI;
    std::vector<std::uint32_t> raster;
    PageBudget budget{source.length};
    do {
        if (const glib::ResultCode decoded = DecodeDirectory(reader.tiff, exchange, raster, budget);
            decoded != glib::RCOK)
            return decoded;
    } while (TIFFReadDirectory(reader.tiff) != 0);
    return glib::RCOK;
}

}  // namespace qtif
