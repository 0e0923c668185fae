// The records, result codes and exports shared by the converter and every format
// library. Both sides are built from the same sources with the same compiler, so they
// share the heap and the container layouts; field order is part of the contract.
#pragma once

#include <cstdint>

#include "foundation/gen_array.h"
#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "formats/format_ids.h"
#include "pixels/image_buffer.h"
#include "pixels/pixel_types.h"
#include "pixels/progress.h"

namespace glib {

class Film;

// ---- result codes: four ASCII letters, the first in the most significant byte --------

using ResultCode = std::int32_t;

constexpr ResultCode FourLetterCode(const char (&letters)[5]) {
    return static_cast<ResultCode>(static_cast<std::uint32_t>(letters[0]) << 24 |
                                   static_cast<std::uint32_t>(letters[1]) << 16 |
                                   static_cast<std::uint32_t>(letters[2]) << 8 |
                                   static_cast<std::uint32_t>(letters[3]));
}

inline constexpr ResultCode RCOK = FourLetterCode("RCOK");  // success
inline constexpr ResultCode NSUP = FourLetterCode("NSUP");  // format not supported
inline constexpr ResultCode MISS = FourLetterCode("MISS");  // source cannot be opened
inline constexpr ResultCode BADI = FourLetterCode("BADI");  // bad image data
inline constexpr ResultCode OMEM = FourLetterCode("OMEM");  // allocation failed
inline constexpr ResultCode USRA = FourLetterCode("USRA");  // progress callback stopped
inline constexpr ResultCode BADA = FourLetterCode("BADA");  // bad argument
inline constexpr ResultCode IERR = FourLetterCode("IERR");  // nothing to save
static_assert(RCOK == 0x52434F4B);

// ---- format identifiers: a format number and four property bits on top ---------------

inline constexpr std::uint32_t kFormatVector = 0x80000000u;        // pages may be metafiles
inline constexpr std::uint32_t kFormatKeepsLayers = 0x40000000u;   // one page per layer
inline constexpr std::uint32_t kFormatKeepsAlpha = 0x20000000u;    // merged with alpha kept
inline constexpr std::uint32_t kFormatMultiPage = 0x10000000u;     // several pages or frames

inline bool FormatHas(std::int32_t formatId, std::uint32_t property) {
    return (static_cast<std::uint32_t>(formatId) & property) != 0;
}

// ---- option and information records -----------------------------------------------------

// Common base of the option records handed to a load or save and of the information
// records a query returns.
class BaseFormatDesc {
  public:
    explicit BaseFormatDesc(std::int32_t id) : formatId(id) {}
    virtual ~BaseFormatDesc() = default;

    std::uint32_t unused = 0;
    std::int32_t formatId;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t pageCount = 1;
    std::uint32_t fileSize = 0;
    double dpiX = 0.0;             // save: resolution to write, 0 = each slide's own
    double dpiY = 0.0;
    std::int32_t firstSlide = 0;   // save: first slide to write
    std::int32_t slideCount = -1;  // save: -1 = all from firstSlide on
    std::uint8_t ditherFlag = 1;
    std::uint8_t greyFlag = 0;
    std::uint8_t optionByte = 0;
    std::int32_t quantizeValue = 8;
};

// The converter's option record for BMP (identifier 2) and clipboard-file output.
class BMPSave : public BaseFormatDesc {
  public:
    explicit BMPSave(std::int32_t id = format_id::kBmp) : BaseFormatDesc(id) {}
};

// The information record a query returns; made by the library, destroyed by the
// converter through the virtual destructor.
class ImageInfo : public BaseFormatDesc {
  public:
    explicit ImageInfo(std::int32_t id) : BaseFormatDesc(id) {}
    ~ImageInfo() override;
    ImageInfo(const ImageInfo&) = delete;
    ImageInfo& operator=(const ImageInfo&) = delete;

    // Replaces the owned format name by a copy of the text.
    void SetFormatName(const char* text);

    char* formatName = nullptr;  // owned, such as "BMP - Windows Bitmap"
    char* secondText = nullptr;  // owned
    std::int32_t reserved0 = 0;
    std::int32_t reserved1 = 0;
    std::int32_t fileTime = 0;   // seconds since 1970; 0 for a memory source
    std::int32_t reserved2 = 0;
};

// ---- the exchange record --------------------------------------------------------------------

using AllocPixelsFn = void* (*)(int width, int height, int bitsPerPixel);
using FreePixelsFn = void (*)(void* block);

class ImageDataExchange {
  public:
    // One picture of the exchange. Made with operator new by the side that adds it,
    // deleted by the converter. A page never owns the image set into it unless its
    // owns flag is set afterwards.
    struct Page : ImageBuffer {
        Page();
        // Sets an image (1, 4, 8, 24 or 32 bits; anything else changes nothing).
        bool SetImage(void* block, const RGB32* newPalette, int newBits, int newWidth,
                      int newHeight, bool copy) {
            return SetBitmap(block, newPalette, newBits, newWidth, newHeight, copy);
        }

        gen::basic_string<char> name;             // layer name; empty: the converter names it
        gen::array<unsigned char> extraData;      // opaque bytes carried with a layer
        ColourValue slideBackground = 0;
        std::uint8_t layerFlag = 1;               // the layer's visible flag
        std::int32_t slideGroup = -1;             // -1: every page is a slide of its own
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t delay = 10;
        std::uint32_t unused = 0;
        double dpiX = 72.0;
        double dpiY = 72.0;
    };

    ImageDataExchange();
    virtual ~ImageDataExchange() = default;  // the owning page list deletes the pages
    ImageDataExchange(const ImageDataExchange&) = delete;
    ImageDataExchange& operator=(const ImageDataExchange&) = delete;

    Film* film = nullptr;
    std::int32_t formatId = -1;  // -1: detect
    AllocPixelsFn allocPixels = nullptr;
    FreePixelsFn freePixels = nullptr;
    ProgressCallback progress = nullptr;
    void* progressData = nullptr;
    gen::array_ptr<Page> pages;
    gen::basic_string<char>* errorText = nullptr;
    ColourValue background = kDefaultBackground;
    void* memData = nullptr;     // memory source or target
    std::uint8_t reserved1 = 0;
    std::uint8_t reserved2 = 0;
    std::uint8_t thumbFallback = 0;
    std::uint32_t memSize = 0;   // non-zero: read from / write to memory
};

// ---- the format table entry ----------------------------------------------------------------

using GetFileInfoFn = ResultCode (*)(const char* path, ImageDataExchange* exchange,
                                     ImageInfo** out);
using LoadImageDataFn = ResultCode (*)(const char* path, ImageDataExchange* exchange,
                                       BaseFormatDesc* options);
using SaveImageDataFn = ResultCode (*)(const char* path, ImageDataExchange* exchange,
                                       BaseFormatDesc* options);
using LoadImageThumbnailFn = ResultCode (*)(const char* path, ImageDataExchange* exchange);

// One format that one library serves. Owned by the converter's format table.
struct FilterFormatDesc {
    FilterFormatDesc();
    ~FilterFormatDesc();  // frees the library when this entry holds the module
    FilterFormatDesc(const FilterFormatDesc&) = delete;
    FilterFormatDesc& operator=(const FilterFormatDesc&) = delete;

    std::int32_t formatId = 0;
    std::int32_t signatureWindow = 0;  // leading file bytes the signature is matched against
    std::int32_t signatureLength = 0;  // 0: no signature
    gen::basic_string<char> signature;
    gen::basic_string<char> extensions;   // lower case, no dots, separated by line feeds
    gen::basic_string<char> description;  // "|BMP - Windows Bitmap|*.bmp;*.dib"
    gen::basic_string<char> library;      // "qbmp"
    std::uint8_t weakSignature = 0;       // a match is only a hint; the extension decides
    std::uint8_t cannotSave = 0;
    std::uint8_t notLoaded = 0;
    void* module = nullptr;               // set on the first entry of each library only
    LoadImageThumbnailFn loadThumbnail = nullptr;
    GetFileInfoFn getFileInfo = nullptr;
    LoadImageDataFn loadImageData = nullptr;
    SaveImageDataFn saveImageData = nullptr;
    // 1 when the library declares that its exports may be entered by several threads at
    // once (SeveralThreadsAtOnce); otherwise it is entered by one thread at a time.
    std::uint8_t severalThreads = 0;
};

// The converter's entry maker, handed to GetFilterInfo. A signature length of -1 means
// a zero-terminated signature whose length is counted; null texts give empty strings.
using MakeFilterFormatDescFn = FilterFormatDesc* (*)(std::int32_t formatId,
                                                     std::int32_t signatureWindow,
                                                     std::int32_t signatureLength,
                                                     const char* signature,
                                                     const char* extensions,
                                                     const char* description,
                                                     const char* library);

FilterFormatDesc* MakeFilterFormatDesc(std::int32_t formatId, std::int32_t signatureWindow,
                                       std::int32_t signatureLength, const char* signature,
                                       const char* extensions, const char* description,
                                       const char* library);

}  // namespace glib

// ---- the exports of a format library (C linkage, plain names) --------------------------------

namespace glib {
using GetFilterInfoFn = void (*)(MakeFilterFormatDescFn makeEntry,
                                 gen::array_ptr<FilterFormatDesc>* table);

// The names the format manager looks up.
inline constexpr const char* kExportGetFilterInfo = "GetFilterInfo";
inline constexpr const char* kExportGetFileInfo = "GetFileInfo";
inline constexpr const char* kExportLoadImageData = "LoadImageData";
inline constexpr const char* kExportSaveImageData = "SaveImageData";
inline constexpr const char* kExportLoadImageThumbnail = "LoadImageThumbnail";
// Optional: a library whose exports may be entered by several threads at once, each call
// with its own exchange and records, says so by returning 1. A library without it, or
// returning anything else, is entered by one thread at a time.
inline constexpr const char* kExportSeveralThreadsAtOnce = "SeveralThreadsAtOnce";
using SeveralThreadsAtOnceFn = int (*)();
}  // namespace glib

// A library defines those it serves; the declarations make them visible exports even
// though libraries are built with hidden symbols.
extern "C" {
[[gnu::visibility("default")]] void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                                                  gen::array_ptr<glib::FilterFormatDesc>* table);
[[gnu::visibility("default")]] glib::ResultCode GetFileInfo(const char* path,
                                                            glib::ImageDataExchange* exchange,
                                                            glib::ImageInfo** out);
[[gnu::visibility("default")]] glib::ResultCode LoadImageData(const char* path,
                                                              glib::ImageDataExchange* exchange,
                                                              glib::BaseFormatDesc* options);
[[gnu::visibility("default")]] glib::ResultCode SaveImageData(const char* path,
                                                              glib::ImageDataExchange* exchange,
                                                              glib::BaseFormatDesc* options);
[[gnu::visibility("default")]] glib::ResultCode LoadImageThumbnail(
    const char* path, glib::ImageDataExchange* exchange);
[[gnu::visibility("default")]] int SeveralThreadsAtOnce();
}
