// Rotation of pixel blocks, layers, slides and films. The sampling positions are kept
// exactly as the converter has always computed them: integer-half centres, double
// offsets truncated toward zero, and a bilinear blend in double precision.
#include "imaging/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "imaging/film.h"
#include "imaging/pixel_progress_loop.h"

namespace glib {
namespace {

// Source rows turned together, so that each target row gets a run of this many pixels.
constexpr int kStripRows = 16;

// The angle in [0, 360).
double NormalisedAngle(double angle) {
    // std::fmod keeps the sign of the angle, so -30 comes back as -30 and the next line lifts it
    // to 330, while 750 gives 30.
    double t = std::fmod(angle, 360.0);
    if (t < 0.0) t += 360.0;
    if (t >= 360.0) t -= 360.0;  // a tiny negative angle rounds up to 360
    return t;
}

// The angle in (0, 90] whose bounding box is that of t (not a multiple of 90).
double ReducedAngle(double t) {
    // Angles up to 90 are their own reduced angle, so 30 stays 30.
    if (t <= 90.0) return t;
    // From 180 through 270 the loop stops at t - 180, so 200 gives 20, which has the same bounding
    // box after a half turn.
    if (t >= 180.0 && t <= 270.0) {
        while (t > 90.0) t -= 90.0;
        return t;
    }
    while (t > 0.0) t -= 90.0;
    return -t;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// trunc(value + 0.5) as a side length; 0 when it does not fit an int.
int RoundedSide(double value) {
    // Adding 0.5 before truncating rounds positive sides half up: 111.6 gives 112 and 93.3 gives
    // 93.
    const double side = std::trunc(value + 0.5);
    // A side below 1 or above INT_MAX comes out as 0, and RotatePixels then refuses the rotation.
    return side >= 1.0 && side <= 2147483647.0 ? static_cast<int>(side) : 0;
}

// clamp(trunc(value), 0, 255); the conversion truncates toward zero.
std::uint8_t ClampedByte(double value) {
    // 127.9 gives 127, -3 gives 0 and 300 gives 255.
    return value <= 0.0     ? 0
           : value >= 255.0 ? 255
                            : static_cast<std::uint8_t>(static_cast<int>(value));
}

// Two bytes of a pixel as doubles.
typedef double Doubles2 __attribute__((vector_size(16)));

// With the GCC vector extension, arithmetic on Doubles2 acts on each lane separately, so blue and
// green go through the blend in one expression.
inline Doubles2 BlueGreen(RGB32 pixel) {
    return Doubles2{static_cast<double>(pixel.b), static_cast<double>(pixel.g)};
}
inline Doubles2 RedAlpha(RGB32 pixel) {
    return Doubles2{static_cast<double>(pixel.r), static_cast<double>(pixel.a)};
}

// Frees blocks from AllocPixels through FreePixels, so every early return in RotatePixels releases
// the new block.
struct BlockDeleter {
    void operator()(RGB32* block) const { FreePixels(block); }
};

}  // namespace

Extent RotatedSize(int width, int height, double angle) {
    const double t = NormalisedAngle(angle);
    // Half and quarter turns take the size directly and so avoid the rounding of sin and cos.
    if (t == 0.0 || t == 180.0) return Extent{width, height};
    if (t == 90.0 || t == 270.0) return Extent{height, width};
    const double reduced = Radians(ReducedAngle(t));
    const double sine = std::sin(reduced);
    const double cosine = std::cos(reduced);
    // Example: 100 x 50 at 30 degrees has sine 0.5 and cosine 0.866, giving width 0.5 x 50 + 0.866
    // x 100 = 111.6, rounded to 112, and height 100 x 0.5 + 0.866 x 50 = 93.3, rounded to 93.
    return Extent{RoundedSide(sine * height + cosine * width),
                  RoundedSide(width * sine + cosine * height)};
}

RotateImage<RGB32>::RotateImage(bool interpolate, ProgressCallback callback, void* userData,
                                const char* text)
    : interpolate_(interpolate ? 1 : 0), callback_(callback), userData_(userData), text_("") {
    if (text != nullptr && text[0] != '\0') {
        text_.assign(text);
        text_.append("; rotate");
    } else {
        text_.assign("rotate");
    }
}

bool RotateImage<RGB32>::RotatePixels(const RGB32* pixels, int width, int height, double angle,
                                      RGB32** out, int* outWidth, int* outHeight,
                                      RGB32 background) {
    // These checks run before any allocation, so bad input allocates nothing.
    if (pixels == nullptr || width <= 0 || height <= 0 || !std::isfinite(angle)) return false;
    const double t = NormalisedAngle(angle);
    // RotatedSize normalises the raw angle itself, so this size agrees with t.
    const Extent size = RotatedSize(width, height, angle);
    if (size.width <= 0 || size.height <= 0) return false;
    std::unique_ptr<RGB32, BlockDeleter> block(
        static_cast<RGB32*>(AllocPixels(size.width, size.height, 32)));
    if (block == nullptr) return false;

    // Exact multiples of 90 are copied rather than resampled, so no background shows; t / 90 gives
    // 0 to 3 quarter turns.
    const bool exact = t == 0.0 || t == 90.0 || t == 180.0 || t == 270.0;
    const bool done =
        exact ? Turn(pixels, width, height, static_cast<int>(t) / 90, block.get(), callback_)
              : Sample(pixels, width, height, t, block.get(), size.width, size.height, background);
    // On a stop the unique_ptr frees the block and the out-parameters keep their old values.
    if (!done) return false;
    *out = block.release();
    *outWidth = size.width;
    *outHeight = size.height;
    return true;
}

// Goes by strips of source rows: each source row is read once, and each target row
// receives whole runs of pixels.
bool RotateImage<RGB32>::Turn(const RGB32* pixels, int width, int height, int quarterTurns,
                              RGB32* target, ProgressCallback callback) {
    // Progress counts source rows, because Turn walks the source.
    RowProgress progress(callback, userData_, text_.c_str(), width, height,
                         RowProgress::Numbering::kZeroBased);
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    for (int stripStart = 0; stripStart < height; stripStart += kStripRows) {
        const int stripEnd = std::min(stripStart + kStripRows, height);
        // Every row of a strip is ticked before any row of it is written, so a stop leaves that
        // strip uncopied.
        for (int y = stripStart; y < stripEnd; ++y)
            if (!progress.BeforeRow(y)) return false;
        for (int y = stripStart; y < stripEnd; ++y) {
            const RGB32* row = pixels + static_cast<std::size_t>(y) * w;
            if (quarterTurns == 0) {
                std::memcpy(target + static_cast<std::size_t>(y) * w, row, w * sizeof(RGB32));
            } else if (quarterTurns == 2) {
                // A half turn reverses source row y into target row h - 1 - y; with height 3, row
                // 0 becomes row 2 read backwards.
                std::reverse_copy(row, row + w, target + (h - 1 - static_cast<std::size_t>(y)) * w);
            }
        }
        if (quarterTurns == 1) {
            // (x, y) goes to (H - 1 - y, x): target row x, columns right to left.
            for (std::size_t x = 0; x < w; ++x) {
                // The target has w rows of h pixels; source column x fills target row x from
                // column h - 1 - stripStart leftward, so with h = 4 pixel (x, 0) lands in column
                // 3.
                RGB32* out = target + x * h + (h - 1 - static_cast<std::size_t>(stripStart));
                // Each step of in moves down one source row in column x.
                const RGB32* in = pixels + static_cast<std::size_t>(stripStart) * w + x;
                for (int y = stripStart; y < stripEnd; ++y, --out, in += w) *out = *in;
            }
        } else if (quarterTurns == 3) {
            // (x, y) goes to (y, W - 1 - x): target row W - 1 - x, columns left to right.
            for (std::size_t x = 0; x < w; ++x) {
                // Source column x fills target row w - 1 - x from column stripStart rightward.
                RGB32* out = target + (w - 1 - x) * h + static_cast<std::size_t>(stripStart);
                const RGB32* in = pixels + static_cast<std::size_t>(stripStart) * w + x;
                for (int y = stripStart; y < stripEnd; ++y, ++out, in += w) *out = *in;
            }
        }
    }
    return true;
}

bool RotateImage<RGB32>::Sample(const RGB32* pixels, int width, int height, double angle,
                                RGB32* target, int targetWidth, int targetHeight,
                                RGB32 background) {
    RowProgress progress(callback_, userData_, text_.c_str(), width, height,
                         RowProgress::Numbering::kZeroBased);
    // The angle is negated so that each target pixel is carried back onto its source position.
    const double a = -angle * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The centres use integer division: width 5 gives 2, and width 4 also gives 2.
    const int cx = width / 2;
    const int cy = height / 2;
    const auto w = static_cast<std::size_t>(width);
    for (int j = 0; j < targetHeight; ++j) {
        if (!progress.BeforeRow(j)) return false;
        // targetHeight / 2 is an integer division done before the conversion to double.
        const double J = j - targetHeight / 2;
        const double jc = J * c;
        const double js = J * s;
        RGB32* out = target + static_cast<std::size_t>(j) * static_cast<std::size_t>(targetWidth);
        for (int i = 0; i < targetWidth; ++i) {
            const double M = i - targetWidth / 2;
            const double mc = M * c;
            const double ms = M * s;
            if (!interpolate_) {
                // The offset is truncated toward zero before the centre is added, so offsets of
                // -0.7 and 0.7 both pick the centre pixel.
                const std::int64_t X = static_cast<std::int64_t>(mc - js) + cx;
                const std::int64_t Y = static_cast<std::int64_t>(jc + ms) + cy;
                out[i] =
                    X < 0 || X >= width || Y < 0 || Y >= height
                        ? background
                        : pixels[static_cast<std::size_t>(Y) * w + static_cast<std::size_t>(X)];
                continue;
            }
            // Here the centre is added before truncation, so this path picks positions differently
            // from the nearest-pixel path.
            const double u = mc - js + cx;
            const double v = jc + ms + cy;
            const auto X = static_cast<std::int64_t>(u);  // toward zero
            const auto Y = static_cast<std::int64_t>(v);
            if (X < 0 || X >= width || Y < 0 || Y >= height) {
                out[i] = background;
                continue;
            }
            const RGB32* p = pixels + static_cast<std::size_t>(Y) * w + static_cast<std::size_t>(X);
            // In the last column or row there is no right or lower neighbour, so the pixel is
            // copied without blending.
            if (X + 1 >= width || Y + 1 >= height) {
                out[i] = *p;
                continue;
            }
            // fx weights the right neighbour and fy the row below (p[w]); with fx 0.25, fy 0 and
            // blues 100 and 200, blue is 0.75 x 100 + 0.25 x 200 = 125.
            const double fx = u - static_cast<double>(X);
            const double fy = v - static_cast<double>(Y);
            const double gx = 1.0 - fx;
            const double gy = 1.0 - fy;
            // Two bytes side by side, each blended exactly as on its own.
            const Doubles2 blueGreen = fy * (gx * BlueGreen(p[w]) + fx * BlueGreen(p[w + 1])) +
                                       gy * (gx * BlueGreen(p[0]) + fx * BlueGreen(p[1]));
            const Doubles2 redAlpha = fy * (gx * RedAlpha(p[w]) + fx * RedAlpha(p[w + 1])) +
                                      gy * (gx * RedAlpha(p[0]) + fx * RedAlpha(p[1]));
            // The fields go in blue, green, red, alpha order, as the helpers read them, and each
            // blended value is truncated into a byte.
            out[i] = RGB32{ClampedByte(blueGreen[0]), ClampedByte(blueGreen[1]),
                           ClampedByte(redAlpha[0]), ClampedByte(redAlpha[1])};
        }
    }
    return true;
}

bool RotateLayer(Layer& layer, double angle, bool interpolate, ProgressCallback callback,
                 const ProgressInfo& record) {
    // The angle is checked before ToRGB32, so a non-finite angle does not convert the layer.
    if (!std::isfinite(angle)) return false;
    if (!layer.ToRGB32()) return false;
    ImageBuffer& image = layer.image;
    if (image.pixels == nullptr) return true;  // nothing to turn
    // A layer with no parent slide takes kDefaultBackground.
    const ColourValue background =
        layer.parent != nullptr ? layer.parent->background : kDefaultBackground;
    RotateImage<RGB32> rotation(interpolate, callback, record.userData,
                                record.text.empty() ? "" : record.text.c_str());
    RGB32* block = nullptr;
    int width = 0;
    int height = 0;
    // After ToRGB32 the pixels are 32-bit, so they can be read as RGB32.
    if (!rotation.RotatePixels(reinterpret_cast<const RGB32*>(image.pixels), image.width,
                               image.height, angle, &block, &width, &height,
                               PixelFromColour(background)))
        return false;
    // The image takes the new block with the rotated size; the layer's position is not touched.
    image.SetPixels32(block, width, height, false);
    image.rowsAligned = 1;
    return true;
}

bool RotateSlide(Slide& slide, double angle, bool interpolate, ProgressCallback callback,
                 const ProgressInfo& record) {
    // All layers are converted first, so a conversion failure stops before any layer has been
    // rotated.
    for (Layer* layer : slide.layers)
        if (!layer->image.ToRGB32(72.0, 72.0)) return false;
    bool done = true;
    for (Layer* layer : slide.layers) {
        // A rotation failure leaves the earlier layers rotated and the later ones as they were.
        if (!RotateLayer(*layer, angle, interpolate, callback, record)) {
            done = false;
            break;
        }
    }
    // The slide is marked stale even after a failure, because some layers may already have
    // changed.
    slide.stale = 1;
    return done;
}

bool Film::Rotate(double angle, bool interpolate, int first, int count) {
    // The helper visits slides first to first + count with "rotate..." as the progress text, and
    // the lambda rotates each one with the captured angle and flag.
    return ForEachSlideWithRowProgress(
        *this, first, count, "rotate...",
        [&](Slide& slide, ProgressCallback callback, const ProgressInfo& record) {
            return RotateSlide(slide, angle, interpolate, callback, record);
        });
}

}  // namespace glib
