// ImageBuffer: the one description of pixels shared by layers and exchange pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pixels/pixel_types.h"
#include "pixels/progress.h"

namespace glib {

class Metafile;

// Row length in bytes of an aligned row (every row starts on a 4-byte boundary).
inline std::size_t AlignedRowBytes(int width, int bits) {
    return ((static_cast<std::size_t>(width) * bits + 31) >> 3) & ~std::size_t{3};
}

// Row length in bytes of a packed row (rows packed to whole bytes).
inline std::size_t PackedRowBytes(int width, int bits) {
    return (static_cast<std::size_t>(width) * bits + 7) >> 3;
}

// Pixel blocks: zero-filled runs of pages from the host's page allocator, never the
// heap. A block of width x height at the given bits holds aligned rows. The block
// remembers its own length, so FreePixels needs nothing but the block (null is
// ignored). AllocPixels gives null for non-positive or unaddressable sizes.
void* AllocPixels(int width, int height, int bits);
void FreePixels(void* block);

struct ImageBuffer {
    int bits = -1;                // -1 empty, 0 metafile, 1/4/8 indices, 24 BGR, 32 RGB32
    int width = 0;                // for a metafile: drawing width, negative = from its frame
    int height = 0;
    std::uint8_t owns = 1;        // Release frees the pixel block and deletes the metafile
    std::uint8_t* pixels = nullptr;
    Metafile* metafile = nullptr;
    RGB32 palette[256] = {};
    std::uint8_t dither = 1;      // colour-reduction settings
    std::uint8_t reductionFlag = 0;
    std::uint8_t rowsAligned = 1; // 0: rows packed to whole bytes
    std::uint8_t reductionByte = 0;
    std::uint32_t reductionWord = 0;
    int colours = 256;            // palette entries in use
    ProgressCallback progress = nullptr;
    void* progressData = nullptr;

    ImageBuffer() = default;
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;
    ~ImageBuffer();

    // Frees what the buffer owns; then empty (owns unchanged).
    void Release();

    // Takes over (copy false) or copies (copy true) a block of 32-bit pixels. A copy
    // whose block cannot be allocated returns false and keeps the previous image.
    bool SetPixels32(void* block, int newWidth, int newHeight, bool copy);

    // 1, 4, 8, 24 or 32 bits (anything else: false, buffer untouched). The palette,
    // when given, is copied with every alpha byte forced to 255.
    bool SetBitmap(void* block, const RGB32* newPalette, int newBits, int newWidth,
                   int newHeight, bool copy);

    // Takes over (copy false) or duplicates (copy true) a metafile; bits 0.
    bool SetMetafile(Metafile* newMetafile, int newWidth, int newHeight, bool copy);

    // Brings pixels of 1, 4, 8 or 24 bits or a metafile to 32 bits. True without
    // change for 32-bit and empty buffers.
    bool ToRGB32(double resolutionForWidth, double resolutionForHeight);

    // The pixels become a metafile drawing them (bits 0), its frame taken at the given
    // resolutions. True without change for a metafile; false for an empty buffer.
    bool ToMetafile(double resolutionForWidth, double resolutionForHeight);

    // Draws a metafile into a new 32-bit block; pixels it does not touch are fully
    // transparent. A negative width or height is derived from the frame at the
    // given resolution (0.0 counts as 72.0) and written back. Null on failure.
    static void* RasterizeMetafile(const Metafile* source, double resolutionForHeight,
                                   double resolutionForWidth, int& drawWidth,
                                   int& drawHeight);

    // Writes one 32-bit pixel per palette index of a 1-, 4- or 8-bit row (most
    // significant bit / high nibble first); other bit counts write nothing.
    static void ExpandIndexedRow(RGB32* out, const std::uint8_t* row, const RGB32* rowPalette,
                                 int count, int rowBits);

    // Writes one 32-bit pixel, alpha 255, per B, G, R triple of a 24-bit row.
    static void ExpandTrueColourRow(RGB32* out, const std::uint8_t* row, int count);

    // Aligned block length of this buffer's pixels.
    std::size_t BlockBytes() const;

  private:
    void FreeImage();
};

}  // namespace glib
