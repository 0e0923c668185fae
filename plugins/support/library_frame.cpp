// The exports' shared frame.
#include "plugins/support/library_frame.h"

#include <cstdio>

namespace plugin_support {
namespace {

glib::ResultCode OpenSource(const ServedFormat& format, const char* path,
                            const glib::ImageDataExchange& exchange, SourceBytes& source,
                            std::size_t limit) {
    // A format read in order gets only the opened file (or the memory block), with nothing read
    // yet. Any other format gets its bytes in memory, at most limit of them when limit is not 0.
    return format.readsInOrder ? OpenSourceInOrder(path, exchange, source)
                               : ReadSourceBytes(path, exchange, source, limit);
}

// This is a linear search in which the first entry with the id wins, so a later entry repeating an
// id is never reached.
const ServedFormat* FindServed(std::span<const ServedFormat> formats, std::int32_t formatId) {
    for (const ServedFormat& format : formats)
        if (format.formatId == formatId) return &format;
    return nullptr;
}

}  // namespace

glib::ResultCode QueryServedFormat(std::span<const ServedFormat> formats, const char* path,
                                   glib::ImageDataExchange* exchange, glib::ImageInfo** out) {
    if (exchange == nullptr || out == nullptr) return glib::NSUP;
    const ServedFormat* format = FindServed(formats, exchange->formatId);
    if (format == nullptr) return glib::NSUP;
    SourceBytes source;
    // A failure to open or read returns before StartImageInfo, so on MISS or OMEM here *out is
    // left as the caller gave it.
    if (const glib::ResultCode read = OpenSource(*format, path, *exchange, source, format->factsBytes);
        read != glib::RCOK)
        return read;
    glib::ImageInfo& info = StartImageInfo(out, format->formatId, format->formatName, source);
    PictureFacts facts;
    const glib::ResultCode result = format->readFacts(source, facts);
    // The picture fields are filled only when readFacts succeeds. On failure the stored record
    // keeps its defaults and the reader's code is returned.
    if (result == glib::RCOK) FillPictureFacts(info, facts);
    return result;
}

glib::ResultCode LoadServedFormat(std::span<const ServedFormat> formats, const char* path,
                                  glib::ImageDataExchange* exchange) {
    if (exchange == nullptr) return glib::NSUP;
    const ServedFormat* format = FindServed(formats, exchange->formatId);
    if (format == nullptr) return glib::NSUP;
    SourceBytes source;
    // The limit is 0, so a load reads the whole source, unlike a query, which reads only
    // factsBytes.
    if (const glib::ResultCode read = OpenSource(*format, path, *exchange, source, 0); read != glib::RCOK)
        return read;
    return format->load(source, *exchange);
}

void SayToHost(glib::ImageDataExchange& exchange, const char* line) {
    if (exchange.errorText != nullptr) {
        exchange.errorText->append(line);
        return;
    }
    std::fputs(line, stderr);
    std::fflush(stderr);
}

}  // namespace plugin_support
