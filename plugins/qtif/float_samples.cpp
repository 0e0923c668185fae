/*
 * Turns floating-point TIFF samples (16-bit half, 32-bit float and 64-bit double numbers) into
 * page bytes. ReadFloatLayout reads the directory's tags into a FloatLayout: the sample size and
 * count, whether the planes are separate, and the page byte offsets each of the first four samples
 * is written to. ReadFloatSamples then reads scanlines from strips or whole tiles, and passes each
 * row segment to PutRow. PutRow picks the sample type, and PutSamples maps every value through
 * ToByte. With separate planes, each wanted plane is read in its own pass, and each pass writes
 * only that sample's bytes. Associated alpha is undone over the whole page only after every plane
 * has been written.
 */
#include "plugins/qtif/float_samples.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "plugins/support/checked_size.h"

namespace qtif {
namespace {

// A half-precision number (1 sign, 5 exponent, 10 fraction bits) as a double.
double HalfToDouble(std::uint16_t half) {
    const int exponent = half >> 10 & 0x1F;
    const int fraction = half & 0x3FF;
    double magnitude;
    if (exponent == 0)
        magnitude = std::ldexp(fraction, -24);  // subnormal: fraction x 2^-24
    else if (exponent == 31)
        magnitude = fraction == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else
        magnitude = std::ldexp(fraction | 0x400, exponent - 25);  // (1024 + fraction) x 2^(exponent - 15 - 10)
    // The sign bit is applied last, so 0x8000 gives -0.0 and 0xFC00 gives -infinity.
    return half & 0x8000 ? -magnitude : magnitude;
}

// One overloaded name lets PutSamples convert all three sample types alike.
double AsDouble(std::uint16_t half) { return HalfToDouble(half); }
double AsDouble(float value) { return value; }
double AsDouble(double value) { return value; }

// Rounds half up inside (0, 1): 0.5 gives 128 and 0.25 gives 64; +infinity is caught by the second
// test.
std::uint8_t ToByte(double value) {
    if (!(value > 0.0)) return 0;  // NaN as well
    if (value >= 1.0) return 255;
    return static_cast<std::uint8_t>(value * 255.0 + 0.5);
}

// `count` pixels of a row segment onto the page row: all samples of each pixel (plane
// -1), or the one sample of a plane.
template <typename Sample>
void PutSamples(const FloatLayout& layout, const std::uint8_t* in, int count, int plane, std::uint8_t* out) {
    // Plane -1 means interleaved samples, stepping samplesPerPixel per pixel; a plane index means
    // the row holds that sample alone, stepping 1.
    const int first = plane < 0 ? 0 : plane;
    // Only the first four samples have targets.
    const int last = std::min(plane < 0 ? layout.samplesPerPixel : plane + 1, 4);
    const int step = plane < 0 ? layout.samplesPerPixel : 1;
    for (int s = first; s < last; ++s) {
        const std::int8_t* targets = layout.targets[s];
        // Samples with no target are skipped, such as an alpha sample on a 24-bit page.
        if (targets[0] < 0) continue;
        // Only sample 0, the grey sample, is inverted for MINISWHITE.
        const bool inverted = layout.whiteIsZero && s == 0;
        // For example, with interleaved RGB floats, sample 1 starts at byte 4 and advances 12
        // bytes per pixel.
        const std::uint8_t* sample = in + static_cast<std::size_t>(s - first) * sizeof(Sample);
        std::uint8_t* pixel = out;
        for (int x = 0; x < count; ++x, sample += step * sizeof(Sample), pixel += layout.pageBytesPerPixel) {
            Sample raw;
            std::memcpy(&raw, sample, sizeof raw);
            const double value = AsDouble(raw);
            const std::uint8_t byte = ToByte(inverted ? 1.0 - value : value);
            // Up to three page offsets, ending at the first -1: grey on a colour page writes the
            // same byte to offsets 0, 1 and 2.
            for (int t = 0; t < 3 && targets[t] >= 0; ++t) pixel[targets[t]] = byte;
        }
    }
}

void PutRow(const FloatLayout& layout, const std::uint8_t* in, int count, int plane, std::uint8_t* out) {
    // ReadFloatLayout sets bytesPerSample to 2, 4 or 8, so the default case is 8-byte doubles.
    switch (layout.bytesPerSample) {
        case 2: PutSamples<std::uint16_t>(layout, in, count, plane, out); break;
        case 4: PutSamples<float>(layout, in, count, plane, out); break;
        default: PutSamples<double>(layout, in, count, plane, out); break;
    }
}

// The planes to decode: one holding every sample, or each sample's with a target.
std::vector<int> PlanesToRead(const FloatLayout& layout) {
    if (!layout.separatePlanes) return {-1};
    std::vector<int> planes;
    for (int s = 0; s < std::min(layout.samplesPerPixel, 4); ++s)
        if (layout.targets[s][0] >= 0) planes.push_back(s);
    return planes;
}

glib::ResultCode ReadStrips(TIFF* tiff, const FloatLayout& layout, plugin_support::PendingPage& page,
                            int width, int height) {
    // A row of many samples is refused before it is allocated, as a tile is.
    const std::optional<std::size_t> rowBytes = plugin_support::CheckedBufferBytes(
        {static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(layout.separatePlanes ? 1 : layout.samplesPerPixel),
         static_cast<std::uint64_t>(layout.bytesPerSample)});
    const std::optional<std::size_t> scanlineBytes =
        plugin_support::CheckedBufferBytes({static_cast<std::uint64_t>(TIFFScanlineSize64(tiff))});
    if (!rowBytes || !scanlineBytes) return glib::OMEM;
    // The larger of the computed row and libtiff's scanline size, so either view of a row fits the
    // buffer.
    std::vector<std::uint8_t> row(std::max(*rowBytes, *scanlineBytes));
    for (const int plane : PlanesToRead(layout)) {
        // Planes outer and rows inner, so each plane's rows are read in increasing order.
        for (int y = 0; y < height; ++y) {
            // For interleaved data, plane -1 is passed to libtiff as sample 0.
            if (TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                 static_cast<std::uint16_t>(std::max(plane, 0))) < 0)
                return glib::BADI;
            PutRow(layout, row.data(), width, plane, page.Row(y));
        }
    }
    return glib::RCOK;
}

glib::ResultCode ReadTiles(TIFF* tiff, const FloatLayout& layout, plugin_support::PendingPage& page,
                           int width, int height) {
    std::uint32_t tileWidth = 0, tileHeight = 0;
    if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) == 0 ||
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) == 0 || tileWidth == 0 || tileHeight == 0)
        return glib::BADI;
    // The byte length of one tile row, also used to step through the tile's rows.
    const std::optional<std::size_t> rowBytes = plugin_support::CheckedProduct(
        {tileWidth, static_cast<std::uint64_t>(layout.separatePlanes ? 1 : layout.samplesPerPixel),
         static_cast<std::uint64_t>(layout.bytesPerSample)});
    const std::optional<std::size_t> tileBytes =
        rowBytes ? plugin_support::CheckedBufferBytes({*rowBytes, tileHeight}) : std::nullopt;
    if (!tileBytes) return glib::OMEM;
    std::vector<std::uint8_t> tile(*tileBytes);
    for (const int plane : PlanesToRead(layout)) {
        for (std::uint32_t top = 0; top < static_cast<std::uint32_t>(height); top += tileHeight) {
            for (std::uint32_t left = 0; left < static_cast<std::uint32_t>(width); left += tileWidth) {
                const std::uint32_t index =
                    TIFFComputeTile(tiff, left, top, 0, static_cast<std::uint16_t>(std::max(plane, 0)));
                if (TIFFReadEncodedTile(tiff, index, tile.data(), static_cast<tmsize_t>(tile.size())) < 0)
                    return glib::BADI;
                // Edge tiles are clipped: with width 37 and 16-wide tiles, left takes 0, 16 and
                // 32, and the last tile gives 5 pixels.
                const int count = static_cast<int>(std::min<std::uint32_t>(tileWidth, width - left));
                const std::uint32_t rows = std::min<std::uint32_t>(tileHeight, height - top);
                for (std::uint32_t r = 0; r < rows; ++r)
                    PutRow(layout, tile.data() + *rowBytes * r, count, plane,
                           page.Row(static_cast<int>(top + r)) + static_cast<std::size_t>(left) * layout.pageBytesPerPixel);
            }
        }
    }
    return glib::RCOK;
}

}  // namespace

bool HasFloatSamples(TIFF* tiff) {
    std::uint16_t format = SAMPLEFORMAT_UINT;
    // A directory without the tag counts as unsigned integers.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    return format == SAMPLEFORMAT_IEEEFP;
}

bool ReadFloatLayout(TIFF* tiff, int pageBits, FloatLayout& layout) {
    std::uint16_t bits = 0, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // Photometric has no default here; a directory without it is refused.
    if ((bits != 16 && bits != 32 && bits != 64) || TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 0)
        return false;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    if (!grey && photometric != PHOTOMETRIC_RGB) return false;
    const int colours = grey ? 1 : 3;
    // For example, RGB with one sample per pixel is refused.
    if (samples < colours) return false;
    layout.bytesPerSample = bits / 8;
    layout.samplesPerPixel = samples;
    layout.separatePlanes = planar == PLANARCONFIG_SEPARATE;
    layout.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    layout.pageBytesPerPixel = pageBits / 8;
    // A page of 3 or more bytes per pixel is a colour page, where grey fills B, G and R; on an
    // 8-bit page grey goes to byte 0 only.
    const bool colourPage = layout.pageBytesPerPixel >= 3;
    if (grey) {
        const std::int8_t greyTargets[3] = {0, static_cast<std::int8_t>(colourPage ? 1 : -1),
                                            static_cast<std::int8_t>(colourPage ? 2 : -1)};
        std::copy(greyTargets, greyTargets + 3, layout.targets[0]);
    } else {
        // Red goes to byte 2, green to 1 and blue to 0.
        for (int s = 0; s < 3; ++s) layout.targets[s][0] = static_cast<std::int8_t>(2 - s);  // R, G, B to B, G, R
    }
    std::uint16_t extras = 0;
    std::uint16_t* kinds = nullptr;
    // Only a 32-bit page with an extra sample gets alpha. The first extra sample goes to byte 3,
    // and its kind decides whether colour is premultiplied.
    if (pageBits == 32 && samples > colours &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds) != 0 && extras > 0 && kinds != nullptr) {
        layout.targets[colours][0] = 3;
        layout.associatedAlpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    return true;
}

glib::ResultCode ReadFloatSamples(TIFF* tiff, const FloatLayout& layout, plugin_support::PendingPage& page,
                                  int width, int height) {
    const glib::ResultCode read = TIFFIsTiled(tiff) ? ReadTiles(tiff, layout, page, width, height)
                                                    : ReadStrips(tiff, layout, page, width, height);
    // Unpremultiplying assumes 4 bytes per pixel; associatedAlpha is only set for 32-bit pages.
    if (read != glib::RCOK || !layout.associatedAlpha) return read;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = page.Row(y);
        for (int x = 0; x < width; ++x, pixel += 4)
            for (int c = 0; c < 3; ++c) pixel[c] = StraightColour(pixel[c], pixel[3]);
    }
    return glib::RCOK;
}

}  // namespace qtif
