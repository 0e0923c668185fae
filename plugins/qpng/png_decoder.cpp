// The libpng glue: errors leave through longjmp and become BADI, warnings are dropped,
// the source is read in order, from memory or from its file, with every read checked.
// When the data ends after the first rows, the rows read so far make the picture (the
// others stay as allocated: zero) and a line on standard error says so.
#include "plugins/qpng/png_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include <png.h>

#include "pixels/progress.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/library_frame.h"
#include "plugins/support/pending_page.h"

namespace qpng {
namespace {

// The source read in order: its bytes in memory, or its open file.
struct SourceReader {
    const std::uint8_t* bytes;
    std::FILE* file;
    std::uint64_t size;  // the bytes in memory, or the file's length
    std::uint64_t at = 0;
    bool ranOut = false;
};

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<SourceReader*>(png_get_io_ptr(png));
    const bool present = reader->file != nullptr
                             ? std::fread(out, 1, length, reader->file) == length
                             : length <= reader->size - reader->at;
    if (!present) {
        reader->ranOut = true;
        png_error(png, "data ends early");
    }
    if (reader->file == nullptr) std::memcpy(out, reader->bytes + reader->at, length);
    reader->at += length;
}

[[noreturn]] void ExitOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Ancillary chunks of any length that libpng would read whole into a buffer of the
// length the file claims (text, profiles, palettes of suggestions, exchange data,
// calibration, scale). Nothing of them reaches a page, so they are skipped unread, as
// are chunks libpng does not know.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
constexpr int kSkippedChunkCount = 8;

// Image data is read in pieces of this size; a piece the file cuts short is lost.
constexpr std::size_t kImageDataPiece = 1024;

// A read struct over the source bytes.
class PngReader {
  public:
    explicit PngReader(const plugin_support::SourceBytes& source)
        : source_{source.bytes, source.file.Get(),
                  source.file.Get() != nullptr ? source.length : source.size} {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ExitOnError, IgnoreWarning);
        if (png != nullptr) info = png_create_info_struct(png);
        if (png == nullptr || info == nullptr) return;
        png_set_read_fn(png, &source_, ReadFromSource);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
        png_set_compression_buffer_size(png, kImageDataPiece);
    }
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Ready() const { return png != nullptr && info != nullptr; }
    // The file ended before libpng had all it asked for.
    bool RanOut() const { return source_.ranOut; }

    png_structp png = nullptr;
    png_infop info = nullptr;

  private:
    SourceReader source_;
};

// What the page will be, from the header chunks.
struct PageShape {
    int bits = 24;
    bool indexed = false;  // palette indices or greys
    bool grey = false;
};

PageShape ShapeOf(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0 || (type & PNG_COLOR_MASK_ALPHA);
    PageShape shape;
    if (transparent) {
        shape.bits = 32;
    } else if (type == PNG_COLOR_TYPE_PALETTE || type == PNG_COLOR_TYPE_GRAY) {
        shape.bits = 8;
        shape.indexed = true;
        shape.grey = type == PNG_COLOR_TYPE_GRAY;
    }
    return shape;
}

plugin_support::PictureFacts FactsOf(png_structp png, png_infop info) {
    plugin_support::PictureFacts facts;
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    facts.bitsPerPixel = static_cast<std::uint32_t>(ShapeOf(png, info).bits);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit) != 0 && unit == PNG_RESOLUTION_METER && x != 0 && y != 0) {
        facts.dpiX = plugin_support::PerMetreToDpi(x);
        facts.dpiY = plugin_support::PerMetreToDpi(y);
    }
    return facts;
}

// The transformations that bring every colour type and depth to the page's form.
void RequestPageForm(png_structp png, png_infop info, const PageShape& shape) {
    const int type = png_get_color_type(png, info);
    png_set_scale_16(png);
    if (shape.indexed) {
        png_set_packing(png);
        if (shape.grey) png_set_expand_gray_1_2_4_to_8(png);
        return;
    }
    png_set_expand(png);  // palette to colour, low grey depths to 8, tRNS to alpha
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
}

void CopyPalette(png_structp png, png_infop info, glib::RGB32* palette) {
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0) return;
    for (int i = 0; i < count && i < 256; ++i)
        palette[i] = glib::RGB32{colours[i].blue, colours[i].green, colours[i].red, 255};
}

// A large picture must be one the rest of the file can fill: deflate gives at most 1032
// bytes for one (a match of 258 bytes in two bits), and every row is its filter byte and
// its samples.
bool BackedByImageData(png_structp png, png_infop info, const PageShape& shape) {
    constexpr std::uint64_t kMostBytesPerByte = 1032;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const auto* source = static_cast<const SourceReader*>(png_get_io_ptr(png));
    const std::uint64_t stored = plugin_support::Expanded(1 + std::uint64_t{png_get_rowbytes(png, info)}, height);
    return plugin_support::PageBackedByData(
        plugin_support::PageBytes(width, height, shape.bits), stored,
        plugin_support::Expanded(source->size - std::min(source->at, source->size), kMostBytesPerByte));
}

bool ReadFactsGuarded(PngReader& reader, plugin_support::PictureFacts& facts) {
    if (setjmp(png_jmpbuf(reader.png)) != 0) return false;
    png_read_info(reader.png, reader.info);
    facts = FactsOf(reader.png, reader.info);
    return true;
}

struct DecodeWork {
    plugin_support::PendingPage& page;
    glib::ImageDataExchange& exchange;
    std::optional<glib::RowProgress> progress;
    plugin_support::PictureFacts facts;
    glib::RGB32 palette[256] = {};
    glib::ResultCode result = glib::RCOK;
    bool readingRows = false;  // the page and its palette are made
};

bool DecodeGuarded(PngReader& reader, DecodeWork& work) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_read_info(png, info);
    work.facts = FactsOf(png, info);
    const int width = static_cast<int>(work.facts.width);
    const int height = static_cast<int>(work.facts.height);
    if (!plugin_support::PageSizeAllowed(work.facts.width, work.facts.height)) {
        work.result = glib::OMEM;
        return true;
    }
    const PageShape shape = ShapeOf(png, info);
    if (!BackedByImageData(png, info, shape)) {
        work.result = glib::BADI;
        return true;
    }
    RequestPageForm(png, info, shape);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if ((work.result = work.page.Allocate(width, height, shape.bits)) != glib::RCOK) return true;
    if (png_get_rowbytes(png, info) > work.page.RowBytes()) png_error(png, "unexpected row size");
    if (shape.grey)
        plugin_support::FillGreyPalette(work.palette, 256);
    else if (shape.indexed)
        CopyPalette(png, info, work.palette);
    work.progress.emplace(work.exchange.progress, work.exchange.progressData, "loading...", width,
                          height, glib::RowProgress::Numbering::kZeroBased);
    work.readingRows = true;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            if (pass == passes - 1 && !work.progress->BeforeRow(y)) {
                work.result = glib::USRA;
                return true;
            }
            png_read_row(png, work.page.Row(y), nullptr);
        }
    work.progress->End();
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

glib::ResultCode ReadPngFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    PngReader reader(source);
    if (!reader.Ready()) return glib::OMEM;
    return ReadFactsGuarded(reader, facts) ? glib::RCOK : glib::BADI;
}

glib::ResultCode DecodePng(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    plugin_support::PendingPage page(exchange);
    DecodeWork work{page, exchange, {}, {}};
    PngReader reader(source);
    if (!reader.Ready()) return glib::OMEM;
    if (!DecodeGuarded(reader, work)) {
        if (!work.readingRows || !reader.RanOut()) return glib::BADI;
        plugin_support::SayToHost(exchange, "qpng: the data ends early, what is missing stays empty\n");
    } else if (work.result != glib::RCOK) {
        return work.result;
    }
    page.Append(work.palette, work.facts.dpiX, work.facts.dpiY);
    return glib::RCOK;
}

}  // namespace qpng
