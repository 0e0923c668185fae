// The frame every format library's exports share: the format served, reading the
// source, the information record and the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/plugin_contract.h"
#include "plugins/support/image_info.h"
#include "plugins/support/source_bytes.h"

namespace plugin_support {

// One format a library serves: its readers see the whole source.
struct ServedFormat {
    std::int32_t formatId;
    const char* formatName;  // for the information record, such as "JPG - JPEG File Format"
    glib::ResultCode (*readFacts)(const SourceBytes& source, PictureFacts& facts);
    glib::ResultCode (*load)(const SourceBytes& source, glib::ImageDataExchange& exchange);
    std::size_t factsBytes = 0;  // what a query reads of a file (0: all of it)
    // The readers take the bytes from start to end and read a file source themselves
    // (SourceBytes::file), so the file is never held in memory whole.
    bool readsInOrder = false;
};

// GetFileInfo: NSUP for a format not served (nothing allocated), MISS for a source that
// cannot be read, else the record is stored in *out and filled when the header is good.
glib::ResultCode QueryServedFormat(std::span<const ServedFormat> formats, const char* path,
                                   glib::ImageDataExchange* exchange, glib::ImageInfo** out);

// LoadImageData: NSUP, MISS, or what the format's loader returns.
glib::ResultCode LoadServedFormat(std::span<const ServedFormat> formats, const char* path,
                                  glib::ImageDataExchange* exchange);

// A line about the call (ending in a line feed) for the host to say in the call's place:
// added to the exchange's error text, or said on standard error when the host gave none.
void SayToHost(glib::ImageDataExchange& exchange, const char* line);

}  // namespace plugin_support
