// Colour effects. Effects that map each channel on its own build a 256-entry table per
// channel once and make one pass over the pixels; the tables' integer arithmetic is
// the converter's own and decides the output bytes.
#include "imaging/colour_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/film.h"

namespace glib {
namespace {

using Table = std::uint8_t[256];

// trunc(value) as an int; beyond int's range it stops at its ends, NaN gives 0.
int TruncatedInt(double value) {
    // NaN must be caught first: every comparison with NaN is false, so it would fall through to
    // the cast, and a double outside int's range cannot be cast. Otherwise truncation is toward
    // zero: -0.9 gives 0, 3e9 gives INT_MAX.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// The sum is done in 64 bits, so i plus any int amount cannot overflow before the clamp.
std::uint8_t ClampByte(std::int64_t value) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 255));
}

void IdentityTable(Table table) {
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
}

void OffsetTable(Table table, int amount) {
    for (int i = 0; i < 256; ++i) table[i] = ClampByte(static_cast<std::int64_t>(i) + amount);
}

// Each channel is mapped by its own table, passed blue, green, red; alpha is never touched.
void ApplyTables(RGB32* pixels, std::size_t count, const Table blue, const Table green,
                 const Table red) {
    for (std::size_t i = 0; i < count; ++i) {
        RGB32& p = pixels[i];
        p.b = blue[p.b];
        p.g = green[p.g];
        p.r = red[p.r];
    }
}

void ApplyTable(RGB32* pixels, std::size_t count, const Table table) {
    ApplyTables(pixels, count, table, table, table);
}

// False when the amount asks for no change.
bool BrightnessTable(Table table, double p1) {
    // Amounts below -255 are lifted to -255, which already sends every value to 0: p1 = -1000
    // gives a table of zeros.
    const int amount = TruncatedInt(p1);
    if (amount >= 256 || amount == 0) return false;
    OffsetTable(table, std::max(amount, -255));
    return true;
}

bool ContrastTable(Table table, double p1) {
    const int a = TruncatedInt(p1);
    if (a >= 256) return false;
    if (a < 0) {
        // Lowered contrast: 0..255 spread over b..t.
        const std::int64_t b = (-static_cast<std::int64_t>(a)) & 255;
        const std::int64_t t = (static_cast<std::int64_t>(a) - 1) & 255;
        const std::int64_t step = (t - b + 1) * 65536 / 255;
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<std::uint8_t>((b * 65536 + i * step) >> 16);
        return true;
    }
    // Entries below a stay 0 and those from 256 - a up are 255; between them scale is about 2^24 /
    // (255 - 2a). With a = 50, scale = 108240 and input 128 gives 78 * 108240 >> 16 = 128. For a =
    // 0 the table is the identity, and from a = 128 on the stretch is skipped, leaving a threshold
    // at 256 - a.
    std::fill_n(table, 256, std::uint8_t{0});
    if (255 - 2 * a > 0) {
        const std::int64_t scale = 16777216 / (255 - 2 * a);
        for (int i = a; i <= 255 - a; ++i)
            table[i] =
                static_cast<std::uint8_t>(std::min<std::int64_t>(255, ((i - a) * scale) >> 16));
    }
    for (int i = 256 - a; i <= 255; ++i) table[i] = 255;
    return true;
}

// Stretches each channel's range of values over 0..255; a channel of one value keeps it.
void AutoLevels(RGB32* pixels, std::size_t count) {
    std::uint8_t low[3] = {255, 255, 255};
    std::uint8_t high[3] = {0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t bytes[3] = {pixels[i].b, pixels[i].g, pixels[i].r};
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], bytes[c]);
            high[c] = std::max(high[c], bytes[c]);
        }
    }
    // Pixels are left as they are when all three channels reach 0 and at least one reaches 255.
    if (low[0] == 0 && low[1] == 0 && low[2] == 0 &&
        (high[0] == 255 || high[1] == 255 || high[2] == 255))
        return;
    Table tables[3];
    for (int c = 0; c < 3; ++c) {
        IdentityTable(tables[c]);
        if (high[c] == low[c]) continue;
        // With low 20 and high 220, scale = 16777216 / 200 = 83886, so 120 maps to 100 * 83886 >>
        // 16 = 127 and 220 to 255. Entries outside low..high keep the identity, but no pixel holds
        // them.
        const std::int64_t scale = 16777216 / (high[c] - low[c]);
        for (int v = low[c]; v <= high[c]; ++v)
            tables[c][v] = static_cast<std::uint8_t>(
                std::min<std::int64_t>(255, ((v - low[c]) * scale) >> 16));
    }
    ApplyTables(pixels, count, tables[0], tables[1], tables[2]);
}

// False for a gamma of 0 or below (or not a number): no table.
bool GammaTable(Table table, double gamma) {
    // Written as !(gamma > 0.0) so that NaN is refused too. With gamma 2.0, entry 64 is trunc(255
    // * sqrt(64 / 255) + 0.5) = 128.
    if (!(gamma > 0.0)) return false;
    table[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const double value = std::trunc(255.0 * std::pow(i / 255.0, 1.0 / gamma) + 0.5);
        table[i] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
    return true;
}

void ChannelOffsets(RGB32* pixels, std::size_t count, const ColourEffectParameters& p) {
    Table red, green, blue;
    // The parameters come as red, green and blue but ApplyTables takes blue, green, red, hence the
    // order of the call below.
    OffsetTable(red, std::clamp(TruncatedInt(p.values[0]), -255, 255));
    OffsetTable(green, std::clamp(TruncatedInt(p.values[1]), -255, 255));
    OffsetTable(blue, std::clamp(TruncatedInt(p.values[2]), -255, 255));
    ApplyTables(pixels, count, blue, green, red);
}

// Blocks of m x n from the top-left corner, each filled with the pixel one past its
// middle (cut at the image's last column and row). That pixel lies in the block or in
// one not filled yet, so filling in place reads only original pixels.
void Mosaic(RGB32* pixels, int width, int height, const ColourEffectParameters& p) {
    // Widths come from the absolute value in long long, so INT_MIN from TruncatedInt does not
    // overflow; the 64-bit counters cannot overflow when stepping past the image's end. Whole
    // pixels, alpha included, are copied.
    const std::int64_t m = std::llabs(static_cast<long long>(TruncatedInt(p.values[0])));
    const std::int64_t n = std::llabs(static_cast<long long>(TruncatedInt(p.values[1])));
    if (m == 0 || n == 0) return;
    const auto w = static_cast<std::size_t>(width);
    for (std::int64_t y0 = 0; y0 < height; y0 += n) {
        const std::int64_t sampleY = std::min<std::int64_t>(y0 + n / 2 + 1, height - 1);
        const std::int64_t y1 = std::min<std::int64_t>(y0 + n, height);
        for (std::int64_t x0 = 0; x0 < width; x0 += m) {
            // With m = 2, the block at x0 = 0 samples column 3, the second column of the next
            // block, which is still original. With width 10 and m = 4, the last block at x0 = 8
            // samples min(11, 9) = 9, inside itself.
            const std::int64_t sampleX = std::min<std::int64_t>(x0 + m / 2 + 1, width - 1);
            const std::int64_t x1 = std::min<std::int64_t>(x0 + m, width);
            const RGB32 sample =
                pixels[static_cast<std::size_t>(sampleY) * w + static_cast<std::size_t>(sampleX)];
            for (std::int64_t y = y0; y < y1; ++y)
                std::fill(pixels + static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x0),
                          pixels + static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x1),
                          sample);
        }
    }
}

void Grey(RGB32* pixels, std::size_t count, double p1) {
    // Any nonzero p1, NaN included, picks the average. The weights 77 + 150 + 29 add up to 256, so
    // the shift keeps the level in 0..255: pure red 255 gives 19635 >> 8 = 76.
    const bool average = p1 != 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        RGB32& p = pixels[i];
        const auto level = static_cast<std::uint8_t>(
            average ? (p.b + p.g + p.r) / 3 : (77 * p.r + 150 * p.g + 29 * p.b) >> 8);
        p.b = p.g = p.r = level;
    }
}

}  // namespace

bool ApplyColourEffectToPixels(RGB32* pixels, int width, int height, int effect,
                               const ColourEffectParameters& parameters) {
    // The effect number is checked before the pixels, so an unknown effect is false even with no
    // pixels, while a known one on null or empty pixels is true with nothing done.
    if (effect < kBrightness || effect > kGrey) return false;
    if (pixels == nullptr || width <= 0 || height <= 0) return true;
    // The count is multiplied in size_t, not int, so that large images do not overflow.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const double p1 = parameters.values[0];
    Table table;
    switch (effect) {
        case kBrightness:
            if (BrightnessTable(table, p1)) ApplyTable(pixels, count, table);
            break;
        case kContrast:
            if (ContrastTable(table, p1)) ApplyTable(pixels, count, table);
            break;
        case kAutoLevels: AutoLevels(pixels, count); break;
        case kGamma:
            if (GammaTable(table, p1)) ApplyTable(pixels, count, table);
            break;
        case kChannelOffsets: ChannelOffsets(pixels, count, parameters); break;
        case kNegative:
            for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
            ApplyTable(pixels, count, table);
            break;
        case kMosaic: Mosaic(pixels, width, height, parameters); break;
        case kGrey: Grey(pixels, count, p1); break;
    }
    return true;
}

bool ApplyColorEffect(Layer& layer, int effect, const ColourEffectParameters& parameters) {
    // The range is checked before the conversion so that an unknown effect leaves the layer's
    // format alone.
    if (effect < kBrightness || effect > kGrey) return false;
    if (!layer.ToRGB32()) return false;
    ImageBuffer& image = layer.image;
    return ApplyColourEffectToPixels(reinterpret_cast<RGB32*>(image.pixels), image.width,
                                     image.height, effect, parameters);
}

void ColourEffectSlide(Slide& slide, int effect, const ColourEffectParameters& parameters) {
    // No effect is applied unless every layer converts; on a failure, layers already converted
    // stay 32-bit and stale is not set.
    for (Layer* layer : slide.layers)
        if (!layer->image.ToRGB32(72.0, 72.0)) return;
    // The results are ignored here: every layer is already 32-bit, and the range check is the only
    // other way to get false.
    for (Layer* layer : slide.layers) ApplyColorEffect(*layer, effect, parameters);
    slide.stale = 1;
}

bool Film::ColorEffect(int effect, const ColourEffectParameters& parameters, int first, int count) {
    // The lambda returns true for every slide, because ColourEffectSlide reports nothing back.
    return ForEachSlide(first, count, "color's effect...", [&](Slide& slide) {
        ColourEffectSlide(slide, effect, parameters);
        return true;
    });
}

}  // namespace glib
