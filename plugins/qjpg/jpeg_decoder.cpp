// The libjpeg glue: errors leave through longjmp and become result codes; warnings
// that mean damaged picture data count as errors. Data that ends after the headers
// gives the picture with what is missing left grey, and a line on standard error.
#include "plugins/qjpg/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "pixels/progress.h"
#include "plugins/qjpg/exif_tags.h"
#include "plugins/qjpg/oriented_rows.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/library_frame.h"
#include "plugins/support/pending_page.h"

namespace qjpg {
namespace {

// More scans than any real progressive file has; a file with more would only make
// the decoder spin.
constexpr int kMaxScans = 1000;
constexpr unsigned kExifMarker = JPEG_APP0 + 1;

struct ErrorSink {
    jpeg_error_mgr manager;
    jpeg_progress_mgr monitor;
    std::jmp_buf jump;
    glib::ResultCode code = glib::BADI;
    bool endAllowed = false;  // the headers are read: the data may end early
    bool ended = false;       // it did; the decoder goes on with nothing (grey)
};

ErrorSink& SinkOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorSink*>(cinfo->err); }

[[noreturn]] void Fail(j_common_ptr cinfo, glib::ResultCode code) {
    SinkOf(cinfo).code = code;
    std::longjmp(SinkOf(cinfo).jump, 1);
}

[[noreturn]] void ExitOnError(j_common_ptr cinfo) {
    Fail(cinfo, cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? glib::OMEM : glib::BADI);
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    ErrorSink& sink = SinkOf(cinfo);
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        if (!sink.endAllowed) Fail(cinfo, glib::BADI);
        sink.ended = true;
    } else if ((code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE) && !sink.ended) {
        // After the end of the data these only follow from it.
        Fail(cinfo, glib::BADI);
    }
}

void Silent(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        Fail(cinfo, glib::BADI);
}

// A decompressor over the source bytes with the error sink installed.
class Decompressor {
  public:
    explicit Decompressor(const plugin_support::SourceBytes& source) : source_(source) {
        cinfo.err = jpeg_std_error(&sink.manager);
        sink.manager.error_exit = ExitOnError;
        sink.manager.emit_message = OnMessage;
        sink.manager.output_message = Silent;
        sink.monitor.progress_monitor = LimitScans;
    }
    ~Decompressor() {
        if (created_) jpeg_destroy_decompress(&cinfo);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    // Call right after setjmp(sink.jump) returned 0.
    void ReadHeader() {
        jpeg_create_decompress(&cinfo);
        created_ = true;
        cinfo.progress = &sink.monitor;
        jpeg_mem_src(&cinfo, source_.bytes, static_cast<unsigned long>(source_.size));
        jpeg_save_markers(&cinfo, kExifMarker, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
    }

    jpeg_decompress_struct cinfo{};
    ErrorSink sink;

  private:
    const plugin_support::SourceBytes& source_;
    bool created_ = false;
};

// The orientation of the first EXIF block that gives one; 1 (as stored) without.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == kExifMarker)
            if (const int orientation = ExifOrientation(marker->data, marker->data_length); orientation != 1)
                return orientation;
    return 1;
}

// Resolution of the stored picture: JFIF density, else EXIF tags, else the default.
void ReadResolution(const jpeg_decompress_struct& cinfo, plugin_support::PictureFacts& facts) {
    if (cinfo.saw_JFIF_marker && cinfo.density_unit != 0 && cinfo.X_density != 0 &&
        cinfo.Y_density != 0) {
        facts.dpiX = cinfo.X_density;
        facts.dpiY = cinfo.Y_density;
        if (cinfo.density_unit == 2) {
            facts.dpiX = plugin_support::PerCentimetreToDpi(facts.dpiX);
            facts.dpiY = plugin_support::PerCentimetreToDpi(facts.dpiY);
        }
        return;
    }
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker != nullptr; marker = marker->next)
        if (marker->marker == kExifMarker)
            if (const auto resolution = ExifResolution(marker->data, marker->data_length)) {
                facts.dpiX = resolution->dpiX;
                facts.dpiY = resolution->dpiY;
                return;
            }
}

// The facts of the upright picture.
plugin_support::PictureFacts FactsOf(const jpeg_decompress_struct& cinfo) {
    plugin_support::PictureFacts facts;
    facts.width = cinfo.image_width;
    facts.height = cinfo.image_height;
    facts.bitsPerPixel = cinfo.num_components == 1 ? 8 : 24;
    ReadResolution(cinfo, facts);
    if (SwapsSides(OrientationOf(cinfo))) {
        std::swap(facts.width, facts.height);
        std::swap(facts.dpiX, facts.dpiY);
    }
    return facts;
}

// CMYK as Adobe writers store it (inverted: 255 means no ink) to B, G, R; `out` may be
// `cmyk` itself.
void CmykRowToBgr(std::uint8_t* out, const std::uint8_t* cmyk, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, out += 3) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        out[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        out[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        out[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
}

// What the row loop needs; lives outside the function that calls setjmp.
struct DecodeWork {
    plugin_support::PendingPage& page;
    glib::ImageDataExchange& exchange;
    std::optional<OrientedRows> rows;
    std::optional<glib::RowProgress> progress;
    plugin_support::PictureFacts facts;
    glib::ResultCode result = glib::RCOK;
};

// A large picture must be one its scan data can fill: every 8x8 block of a component
// takes at least one bit, and the component with the fewest blocks may be the only one
// coded. (Arithmetic coding can go below a bit for a blank block; such large pictures
// are refused too.)
bool BackedByScanData(const jpeg_decompress_struct& cinfo) {
    std::uint64_t fewestBlocks = UINT64_MAX;
    for (int i = 0; i < cinfo.num_components; ++i) {
        const jpeg_component_info& component = cinfo.comp_info[i];
        fewestBlocks = std::min<std::uint64_t>(
            fewestBlocks, std::uint64_t{component.width_in_blocks} * component.height_in_blocks);
    }
    const std::uint64_t pageBytes = plugin_support::PageBytes(
        cinfo.image_width, cinfo.image_height, cinfo.num_components == 1 ? 8 : 24);
    return plugin_support::PageBackedByData(pageBytes, fewestBlocks,
                                            plugin_support::Expanded(cinfo.src->bytes_in_buffer, 8));
}

bool ReadFactsGuarded(Decompressor& jpeg, plugin_support::PictureFacts& facts) {
    if (setjmp(jpeg.sink.jump) != 0) return false;
    jpeg.ReadHeader();
    facts = FactsOf(jpeg.cinfo);
    return true;
}

// False after a libjpeg error (its code in the sink); a stop or an allocation failure
// of our own is left in work.result.
bool DecodeGuarded(Decompressor& jpeg, DecodeWork& work) {
    if (setjmp(jpeg.sink.jump) != 0) return false;
    jpeg_decompress_struct& cinfo = jpeg.cinfo;
    jpeg.ReadHeader();
    work.facts = FactsOf(cinfo);
    if (!plugin_support::PageSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        work.result = glib::OMEM;
        return true;
    }
    if (!BackedByScanData(cinfo)) {
        work.result = glib::BADI;
        return true;
    }
    jpeg.sink.endAllowed = true;
    const bool grey = cinfo.num_components == 1;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const int orientation = OrientationOf(cinfo);
    const bool swapped = SwapsSides(orientation);
    if ((work.result = work.page.Allocate(swapped ? height : width, swapped ? width : height,
                                          grey ? 8 : 24)) != glib::RCOK)
        return true;
    const int bytesPerPixel = grey ? 1 : 3;
    work.rows.emplace(orientation, width, height, bytesPerPixel, cmyk ? 4 : bytesPerPixel,
                      work.page.Block(), work.page.RowBytes());
    work.progress.emplace(work.exchange.progress, work.exchange.progressData, "loading...",
                          width, height, glib::RowProgress::Numbering::kZeroBased);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        if (!work.progress->BeforeRow(y)) {
            work.result = glib::USRA;
            return true;
        }
        JSAMPROW row = work.rows->RowFor(y);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) Fail(reinterpret_cast<j_common_ptr>(&cinfo), glib::BADI);
        if (cmyk) CmykRowToBgr(row, row, width, cinfo.saw_Adobe_marker);
        work.rows->Done(y);
    }
    work.progress->End();
    jpeg_finish_decompress(&cinfo);
    return true;
}

}  // namespace

glib::ResultCode ReadJpegFacts(const plugin_support::SourceBytes& source,
                               plugin_support::PictureFacts& facts) {
    Decompressor jpeg(source);
    return ReadFactsGuarded(jpeg, facts) ? glib::RCOK : jpeg.sink.code;
}

glib::ResultCode DecodeJpeg(const plugin_support::SourceBytes& source,
                            glib::ImageDataExchange& exchange) {
    plugin_support::PendingPage page(exchange);
    DecodeWork work{page, exchange, {}, {}, {}};
    Decompressor jpeg(source);
    if (!DecodeGuarded(jpeg, work)) return jpeg.sink.code;
    if (work.result != glib::RCOK) return work.result;
    if (jpeg.sink.ended) plugin_support::SayToHost(exchange, "qjpg: the data ends early, what is missing stays grey\n");
    glib::RGB32 greys[256];
    plugin_support::FillGreyPalette(greys, 256);
    page.Append(jpeg.cinfo.num_components == 1 ? greys : nullptr, work.facts.dpiX, work.facts.dpiY);
    return glib::RCOK;
}

}  // namespace qjpg
