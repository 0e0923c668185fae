// The shared records of the plug-in boundary.
#include "formats/plugin_contract.h"

#include <cstring>

#include "host/host.h"

namespace glib {

// Both texts are owned arrays from SetFormatName or the library, and delete[] of a null pointer
// does nothing.
ImageInfo::~ImageInfo() {
    delete[] formatName;
    delete[] secondText;
}

// The old name is freed and the pointer cleared first, so a null text leaves the record with no
// name.
void ImageInfo::SetFormatName(const char* text) {
    delete[] formatName;
    formatName = nullptr;
    if (text == nullptr) return;
    const std::size_t length = std::strlen(text);
    formatName = new char[length + 1];
    // The copy includes the terminating zero, so length + 1 bytes.
    std::memcpy(formatName, text, length + 1);
}

ImageDataExchange::Page::Page() : extraData(64, 32) {
    // Set last: a page never owns the image a reader sets into it.
    owns = 0;
}

ImageDataExchange::ImageDataExchange() : pages(64, 32, true) {}

FilterFormatDesc::FilterFormatDesc() = default;

// Only the first entry of each library holds the module, so the library is freed once, when that
// entry is destroyed.
FilterFormatDesc::~FilterFormatDesc() {
    if (module != nullptr) host::free_library(module);
}

FilterFormatDesc* MakeFilterFormatDesc(std::int32_t formatId, std::int32_t signatureWindow,
                                       std::int32_t signatureLength, const char* signature,
                                       const char* extensions, const char* description,
                                       const char* library) {
    auto* entry = new FilterFormatDesc;
    entry->formatId = formatId;
    entry->signatureWindow = signatureWindow;
    // Only -1 means a counted text, so "BM" with -1 becomes length 2. A null signature, or any
    // other negative length, falls through to 0.
    if (signature != nullptr && signatureLength == -1)
        signatureLength = static_cast<std::int32_t>(std::strlen(signature));
    if (signature == nullptr || signatureLength < 0) signatureLength = 0;
    entry->signatureLength = signatureLength;
    // Assigning with an explicit length keeps zero bytes inside the pattern.
    entry->signature.assign(signature != nullptr ? signature : "",
                            static_cast<std::uint32_t>(signatureLength));
    entry->extensions.assign(extensions != nullptr ? extensions : "");
    entry->description.assign(description != nullptr ? description : "");
    entry->library.assign(library != nullptr ? library : "");
    return entry;
}

}  // namespace glib
