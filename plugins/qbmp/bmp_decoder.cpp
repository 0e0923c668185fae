// Decoding BMP pixel data: stored rows, bit-field pixels and run-length codes.
#include "plugins/qbmp/bmp_decoder.h"

#include <cstring>

#include "pixels/progress.h"

namespace qbmp {
namespace {

int PageBits(int fileBits) {
    if (fileBits <= 8) return fileBits;
    return fileBits == 32 ? 32 : 24;
}

std::uint8_t Scale(std::uint32_t pixel, const Channel& channel) {
    if (channel.maximum == 0) return 0;
    const std::uint64_t value = (pixel & channel.mask) >> channel.shift;
    if (channel.maximum == 255) return static_cast<std::uint8_t>(value);  // whole bytes
    return static_cast<std::uint8_t>((value * 255 + channel.maximum / 2) / channel.maximum);
}

// One stored row of 16- or 32-bit pixels to 24 or 32 bits; alpha is taken from the
// alpha mask (fixed afterwards when no pixel sets it), else 255.
void DecodeBitFieldRow(std::uint8_t* out, const std::uint8_t* row, const BmpHeader& header) {
    const int bytesPerPixel = header.bitsPerPixel / 8;
    const bool withAlpha = header.bitsPerPixel == 32;
    for (int x = 0; x < header.width; ++x, row += bytesPerPixel) {
        std::uint32_t pixel = row[0] | row[1] << 8;
        if (bytesPerPixel == 4)
            pixel |= static_cast<std::uint32_t>(row[2]) << 16 | static_cast<std::uint32_t>(row[3]) << 24;
        *out++ = Scale(pixel, header.blue);
        *out++ = Scale(pixel, header.green);
        *out++ = Scale(pixel, header.red);
        if (withAlpha) *out++ = header.hasAlphaMask ? Scale(pixel, header.alpha) : 255;
    }
}

// A 32-bit picture whose alpha bytes are all 0 stores no transparency: opaque.
void OpaqueWhenNoAlphaIsSet(std::uint8_t* block, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i)
        if (block[i * 4 + 3] != 0) return;
    for (std::size_t i = 0; i < pixelCount; ++i) block[i * 4 + 3] = 255;
}

// Sets pixel x of an 8- or 4-bit output row.
void PutIndex(std::uint8_t* row, int x, int bits, std::uint8_t index) {
    if (bits == 8) {
        row[x] = index;
    } else if (x & 1) {
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
    } else {
        row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | (index << 4));
    }
}

// Run-length codes of 8 or 4 bits, bottom row first. Every run and every move must stay
// inside its stored row and the picture; the codes must end with the end-of-picture
// mark. Writers commonly code the row's padding too, so runs may reach the end of the
// padded row; pixels past the width are dropped.
glib::ResultCode DecodeRunLength(const std::uint8_t* data, std::size_t size,
                                 const BmpHeader& header, std::uint8_t* block) {
    const int bits = header.bitsPerPixel;
    const std::size_t outRowBytes = glib::AlignedRowBytes(header.width, bits);
    const int rowLimit = static_cast<int>(outRowBytes * 8 / bits);
    std::size_t at = 0;
    int x = 0;
    int y = 0;  // counted from the bottom
    auto rowAt = [&](int fromBottom) {
        return block + outRowBytes * static_cast<std::size_t>(header.height - 1 - fromBottom);
    };
    while (true) {
        if (at + 2 > size) return glib::BADI;
        const int count = data[at];
        const std::uint8_t value = data[at + 1];
        at += 2;
        if (count > 0) {  // a run of one index, or of two alternating nibbles
            if (y >= header.height || count > rowLimit - x) return glib::BADI;
            std::uint8_t* row = rowAt(y);
            for (int i = 0; i < count; ++i, ++x) {
                const std::uint8_t index =
                    bits == 8 ? value : ((i & 1) ? (value & 0x0F) : (value >> 4));
                if (x < header.width) PutIndex(row, x, bits, index);
            }
            continue;
        }
        switch (value) {
            case 0:  // end of row
                x = 0;
                if (++y > header.height) return glib::BADI;
                break;
            case 1:  // end of picture
                return glib::RCOK;
            case 2: {  // move right and up
                if (at + 2 > size) return glib::BADI;
                x += data[at];
                y += data[at + 1];
                at += 2;
                if (x > rowLimit || y > header.height) return glib::BADI;
                break;
            }
            default: {  // `value` literal indices, padded to a whole 16-bit word
                const int literal = value;
                const std::size_t literalBytes = bits == 8 ? literal : (literal + 1) / 2;
                if (at + literalBytes > size) return glib::BADI;
                if (y >= header.height || literal > rowLimit - x) return glib::BADI;
                std::uint8_t* row = rowAt(y);
                for (int i = 0; i < literal; ++i, ++x) {
                    const std::uint8_t index =
                        bits == 8 ? data[at + i]
                                  : ((i & 1) ? (data[at + i / 2] & 0x0F) : (data[at + i / 2] >> 4));
                    if (x < header.width) PutIndex(row, x, bits, index);
                }
                at += (literalBytes + 1) & ~std::size_t{1};
                break;
            }
        }
    }
}

}  // namespace

glib::ResultCode DecodeBmp(const std::uint8_t* bytes, std::size_t size, const BmpHeader& header,
                           glib::ImageDataExchange& exchange) {
    if (exchange.allocPixels == nullptr) return glib::OMEM;
    const int pageBits = PageBits(header.bitsPerPixel);
    auto* block = static_cast<std::uint8_t*>(
        exchange.allocPixels(header.width, header.height, pageBits));
    if (block == nullptr) {
        if (exchange.freePixels != nullptr) exchange.freePixels(nullptr);
        return glib::OMEM;
    }
    auto fail = [&](glib::ResultCode code) {
        if (exchange.freePixels != nullptr) exchange.freePixels(block);
        return code;
    };

    const std::uint8_t* data = bytes + header.dataOffset;
    const std::size_t dataSize = size - header.dataOffset;
    if (header.compression == Compression::kRle8 || header.compression == Compression::kRle4) {
        const glib::ResultCode result = DecodeRunLength(data, dataSize, header, block);
        if (result != glib::RCOK) return fail(result);
    } else {
        const std::size_t fileRowBytes = header.RowBytes();
        const std::size_t outRowBytes = glib::AlignedRowBytes(header.width, pageBits);
        glib::RowProgress progress(exchange.progress, exchange.progressData, "loading...",
                                   header.width, header.height,
                                   glib::RowProgress::Numbering::kZeroBased);
        for (int y = 0; y < header.height; ++y) {
            if (!progress.BeforeRow(y)) return fail(glib::USRA);
            const int fileRow = header.topDown ? y : header.height - 1 - y;
            const std::uint8_t* row = data + fileRowBytes * static_cast<std::size_t>(fileRow);
            std::uint8_t* out = block + outRowBytes * static_cast<std::size_t>(y);
            if (header.bitsPerPixel == 16 || header.bitsPerPixel == 32)
                DecodeBitFieldRow(out, row, header);
            else
                std::memcpy(out, row, outRowBytes);
        }
        if (header.bitsPerPixel == 32 && header.hasAlphaMask)
            OpaqueWhenNoAlphaIsSet(block, static_cast<std::size_t>(header.width) * header.height);
    }

    auto* page = new glib::ImageDataExchange::Page;
    page->SetImage(block, header.bitsPerPixel <= 8 ? header.palette : nullptr, pageBits,
                   header.width, header.height, false);
    page->dpiX = DotsPerInch(header.pixelsPerMeterX);
    page->dpiY = DotsPerInch(header.pixelsPerMeterY);
    exchange.pages.append(page);
    return glib::RCOK;
}

}  // namespace qbmp
