// The exports of the BMP library: its format entries, queries, loads and saves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "formats/plugin_contract.h"
#include "host/host.h"
#include "plugins/qbmp/bmp_decoder.h"
#include "plugins/qbmp/bmp_encoder.h"
#include "plugins/qbmp/bmp_header.h"
#include "plugins/qbmp/clipboard_file.h"

namespace qbmp {
namespace {

bool Serves(std::int32_t formatId) {
    return formatId == glib::kFormatIdBMP || formatId == glib::kFormatIdClipboard;
}

const char* FormatName(std::int32_t formatId) {
    return formatId == glib::kFormatIdBMP ? "BMP - Windows Bitmap" : "CLP - Windows Clipboard File";
}

// The bytes of a picture's source and what is known of its file.
struct Source {
    std::vector<std::uint8_t> fileBytes;
    const std::uint8_t* bytes = nullptr;
    std::size_t available = 0;
    std::uint64_t length = 0;
    std::int32_t modified = 0;
};

// Largest file read: no BMP or clipboard file can be longer.
constexpr std::uint64_t kLongestFile = 0xFFFFFFFFu;

// The memory block of the exchange, or the file's first `limit` bytes (all of them
// when limit is 0).
glib::ResultCode ReadSource(const char* path, const glib::ImageDataExchange& exchange,
                            std::size_t limit, Source& source) {
    if (exchange.memSize != 0) {
        if (exchange.memData == nullptr) return glib::MISS;
        source.bytes = static_cast<const std::uint8_t*>(exchange.memData);
        source.length = exchange.memSize;
        source.available = exchange.memSize;
        return glib::RCOK;
    }
    if (path == nullptr) return glib::MISS;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return glib::MISS;
    const std::int64_t length = host::file_length(file);
    source.modified = static_cast<std::int32_t>(host::file_mod_time(file));
    if (length < 0) {
        std::fclose(file);
        return glib::MISS;
    }
    source.length = static_cast<std::uint64_t>(length);
    std::size_t wanted = static_cast<std::size_t>(length);
    if (limit != 0 && wanted > limit) wanted = limit;
    if (wanted > kLongestFile) {
        std::fclose(file);
        return glib::BADI;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closing(file, &std::fclose);
    source.fileBytes.resize(wanted);
    source.available = std::fread(source.fileBytes.data(), 1, wanted, file);
    if (source.available != wanted) return glib::BADI;
    if (limit == 0) source.length = source.available;
    source.bytes = source.fileBytes.data();
    return glib::RCOK;
}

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
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!(written && closed)) {
        host::delete_file(path);  // no half-written picture stays behind
        return glib::MISS;
    }
    return glib::RCOK;
}

// Enough for every header and a full palette of a BMP file; a clipboard file's bitmap
// may lie anywhere, so it is read whole.
std::size_t BytesToRead(std::int32_t formatId) { return formatId == glib::kFormatIdBMP ? 4096 : 0; }

// The picture of the source as the bytes of a BMP file: the source itself, or the
// bitmap of a clipboard file. Reads and checks its headers.
struct Picture {
    std::vector<std::uint8_t> fromClipboard;
    const std::uint8_t* bytes = nullptr;
    std::size_t available = 0;
    BmpHeader header;
};

glib::ResultCode ReadPicture(std::int32_t formatId, const Source& source, Picture& picture) {
    if (formatId == glib::kFormatIdBMP) {
        picture.bytes = source.bytes;
        picture.available = source.available;
        return ReadBmpHeader(source.bytes, source.available, source.length, picture.header);
    }
    if (const glib::ResultCode found =
            BmpFromClipboardFile(source.bytes, source.available, picture.fromClipboard);
        found != glib::RCOK)
        return found;
    picture.bytes = picture.fromClipboard.data();
    picture.available = picture.fromClipboard.size();
    return ReadBmpHeader(picture.bytes, picture.available, picture.available, picture.header,
                         PixelPlacement::kAfterColourTable);
}

// Runs the body of an export; memory that runs out ends it with OMEM instead of an
// exception crossing into the converter.
template <typename Body>
glib::ResultCode Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return glib::OMEM;
    }
}

glib::ResultCode Query(const char* path, const glib::ImageDataExchange& exchange,
                       glib::ImageInfo*& out) {
    const std::int32_t formatId = exchange.formatId;
    Source source;
    const glib::ResultCode read = ReadSource(path, exchange, BytesToRead(formatId), source);
    if (read == glib::MISS) return read;
    auto* info = new glib::ImageInfo(formatId);
    out = info;
    info->SetFormatName(FormatName(formatId));
    info->reserved1 = 1;
    info->fileTime = source.modified;
    info->fileSize = static_cast<std::uint32_t>(source.length);
    if (read != glib::RCOK) return read;
    Picture picture;
    if (const glib::ResultCode checked = ReadPicture(formatId, source, picture);
        checked != glib::RCOK)
        return checked;
    const BmpHeader& header = picture.header;
    info->width = static_cast<std::uint32_t>(header.width);
    info->height = static_cast<std::uint32_t>(header.height);
    info->bitsPerPixel = static_cast<std::uint32_t>(header.bitsPerPixel);
    info->dpiX = DotsPerInch(header.pixelsPerMeterX);
    info->dpiY = DotsPerInch(header.pixelsPerMeterY);
    return glib::RCOK;
}

glib::ResultCode Load(const char* path, glib::ImageDataExchange& exchange) {
    Source source;
    if (const glib::ResultCode read = ReadSource(path, exchange, 0, source); read != glib::RCOK)
        return read;
    Picture picture;
    if (const glib::ResultCode checked = ReadPicture(exchange.formatId, source, picture);
        checked != glib::RCOK)
        return checked;
    return DecodeBmp(picture.bytes, picture.available, picture.header, exchange);
}

glib::ResultCode Save(const char* path, glib::ImageDataExchange& exchange,
                      const glib::BaseFormatDesc& options) {
    // A single-picture file takes the first page.
    if (exchange.pages.empty() || exchange.pages[0] == nullptr) return glib::IERR;
    std::vector<std::uint8_t> bytes;
    if (const glib::ResultCode encoded = EncodeBmp(*exchange.pages[0],
                                                   static_cast<int>(options.bitsPerPixel),
                                                   options.greyFlag != 0, bytes);
        encoded != glib::RCOK)
        return encoded;
    if (options.formatId == glib::kFormatIdClipboard) bytes = ClipboardFileFromBmp(bytes);
    return WriteTarget(path, exchange, bytes);
}

}  // namespace
}  // namespace qbmp

extern "C" {

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    if (makeEntry == nullptr || table == nullptr) return;
    table->append(makeEntry(glib::kFormatIdBMP, 2, -1, "BM", "bmp\ndib\nrle",
                            "|BMP - Windows Bitmap|*.bmp;*.dib", "qbmp"));
    table->append(makeEntry(glib::kFormatIdClipboard, 2, -1, "P\xC3", "clp",
                            "|CLP - Windows Clipboard File|*.clp", "qbmp"));
}

glib::ResultCode GetFileInfo(const char* path, glib::ImageDataExchange* exchange,
                             glib::ImageInfo** out) {
    if (exchange == nullptr || out == nullptr || !qbmp::Serves(exchange->formatId))
        return glib::NSUP;
    return qbmp::Guarded([&] { return qbmp::Query(path, *exchange, *out); });
}

glib::ResultCode LoadImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    if (exchange == nullptr || !qbmp::Serves(exchange->formatId)) return glib::NSUP;
    return qbmp::Guarded([&] { return qbmp::Load(path, *exchange); });
}

glib::ResultCode SaveImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc* options) {
    if (exchange == nullptr || options == nullptr || !qbmp::Serves(options->formatId))
        return glib::NSUP;
    return qbmp::Guarded([&] { return qbmp::Save(path, *exchange, *options); });
}

}  // extern "C"
