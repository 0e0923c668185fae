// The BMP library: its formats, queries, loads and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/plugin_contract.h"
#include "host/host.h"
#include "plugins/qbmp/bmp_encoder.h"
#include "plugins/qbmp/bmp_picture.h"
#include "plugins/qbmp/clipboard_file.h"
#include "plugins/support/library_exports.h"

namespace qbmp {
namespace {

bool Serves(std::int32_t formatId) {
    return formatId == glib::format_id::kBmp || formatId == glib::format_id::kClipboard;
}

// Enough for every header and a full palette of a BMP file; a clipboard file's bitmap
// may lie anywhere, so a query reads it whole.
constexpr std::size_t kBmpFactsBytes = 4096;

glib::ResultCode WriteTarget(const char* path, glib::ImageDataExchange& exchange,
                             const std::vector<std::uint8_t>& bytes) {
    if (exchange.memSize != 0) {
        void* block = std::malloc(bytes.size());
        if (block == nullptr) return glib::OMEM;
        std::memcpy(block, bytes.data(), bytes.size());
        exchange.memData = block;
        exchange.memSize = static_cast<std::uint32_t>(bytes.size());
        return glib::RCOK;
    }
    if (path == nullptr) return glib::MISS;
    std::FILE* file = host::open_file(path, "wb");
    if (file == nullptr) return glib::MISS;
    // The whole file is in memory: one write, without the stream's buffer in between.
    std::setvbuf(file, nullptr, _IONBF, 0);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) {
        host::delete_file(path);  // no half-written picture stays behind
        return glib::MISS;
    }
    return glib::RCOK;
}

constexpr plugin_support::ServedFormat kServed[] = {
    {glib::format_id::kBmp, "BMP - Windows Bitmap", ReadBmpFacts, LoadBmp,
     kBmpFactsBytes},
    {glib::format_id::kClipboard, "CLP - Windows Clipboard File", ReadClipboardFacts, LoadClipboard},
};

glib::ResultCode Save(const char* path, glib::ImageDataExchange& exchange,
                      const glib::BaseFormatDesc& options) {
    if (!Serves(options.formatId)) return glib::NSUP;
    // A single-picture file takes the first page.
    if (exchange.pages.empty() || exchange.pages[0] == nullptr) return glib::IERR;
    std::vector<std::uint8_t> bytes;
    ColourReduction reduction;
    reduction.colours = options.quantizeValue;
    reduction.dither = options.ditherFlag != 0;
    reduction.progress = exchange.progress;
    reduction.progressData = exchange.progressData;
    reduction.allocPixels = exchange.allocPixels;
    reduction.freePixels = exchange.freePixels;
    if (const glib::ResultCode encoded = EncodeBmp(*exchange.pages[0],
                                                   static_cast<int>(options.bitsPerPixel),
                                                   options.greyFlag != 0, reduction, bytes);
        encoded != glib::RCOK)
        return encoded;
    if (options.formatId == glib::format_id::kClipboard) bytes = ClipboardFileFromBmp(bytes);
    return WriteTarget(path, exchange, bytes);
}

}  // namespace
}  // namespace qbmp

const plugin_support::FormatLibrary plugin_support::kThisLibrary{
    .name = "qbmp", .served = qbmp::kServed, .save = qbmp::Save, .severalThreadsAtOnce = true};
