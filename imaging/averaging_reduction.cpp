// The averaging reduction. Every sample is the float blend the converter has always
// computed, iy x (ix x P + fx x P') + fy x (ix x P'' + fx x P'''), truncated to a byte.
// Work goes target row by target row and, within one, chunk by chunk of target columns
// small enough that their running sums stay in the processor's nearest cache: each
// window row of a chunk is read once, blended across, and combined with the row above
// it, four to sixteen lanes at a time. The float operations of every sample are those
// of one sample at a time, in the same order, so the bytes out are the same.
#include "imaging/averaging_reduction.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glib {
namespace {

// Lanes of float and integer vectors: four on every processor, eight or sixteen where
// the processor has 256-bit or 512-bit registers. Slots are laid out for the widest.
template <std::size_t kWidth>
struct Lanes;
template <>
struct Lanes<4> {
    typedef float Float __attribute__((vector_size(16)));
    typedef std::int32_t Int __attribute__((vector_size(16)));
    typedef std::uint32_t UInt __attribute__((vector_size(16)));
};
template <>
struct Lanes<8> {
    typedef float Float __attribute__((vector_size(32)));
    typedef std::int32_t Int __attribute__((vector_size(32)));
    typedef std::uint32_t UInt __attribute__((vector_size(32)));
};
template <>
struct Lanes<16> {
    typedef float Float __attribute__((vector_size(64)));
    typedef std::int32_t Int __attribute__((vector_size(64)));
    typedef std::uint32_t UInt __attribute__((vector_size(64)));
};
constexpr std::size_t kLanes = 16;

// Lanes a chunk of target columns may use at most (unless one column needs more).
constexpr std::size_t kChunkLanes = 1024;

std::size_t WholeSpans(std::size_t lanes) { return (lanes + kLanes - 1) / kLanes * kLanes; }

// Where a target column samples, the same for every target row: origin px + fx, cw
// samples across (0 at the right edge). Its slots start at `lane` of its chunk: cw
// slots of kChannels lanes, or for a column of no samples one slot holding P(px)
// itself, rounded up to whole spans. `alpha` is its blended alpha when the source has
// none (three-byte pixels, opaque).
struct Column {
    int px;
    float fx;
    float ix;
    int cw;
    std::size_t lane;
    float alpha;
};

// Target columns [first, end) reading source pixels [firstPx, endPx) of every row.
struct Chunk {
    int first;
    int end;
    int firstPx;
    int endPx;
    std::size_t lanes;
};

// The window cut so that its samples' right (bottom) neighbours stay inside the image;
// an origin past the last pixel, which float accumulation can reach on huge images,
// gets an empty window rather than a negative one.
int CutWindow(int origin, int window, int limit) {
    if (static_cast<std::int64_t>(origin) + window < limit) return window;
    return std::max(limit - origin - 1, 0);
}

// What a window row does with its blended lanes B: the first row keeps iy x B for the
// samples below it; the next ones complete those samples with fy x B, add them
// truncated to the sums, and keep their own iy x B; the last only completes. A window
// of one row (the bottom edge) takes trunc(B) as the sums.
enum class WindowRow { kFirst, kMiddle, kLast, kAlone };

template <WindowRow kRow, std::size_t kWidth>
[[gnu::always_inline]] inline void Combine(std::uint32_t* sums, float* kept,
                                           const typename Lanes<kWidth>::Float& blend, float iy,
                                           float fy) {
    typedef typename Lanes<kWidth>::Float FloatLanes;
    typedef typename Lanes<kWidth>::Int IntLanes;
    typedef typename Lanes<kWidth>::UInt UIntLanes;
    if (kRow == WindowRow::kAlone) {
        const IntLanes samples = __builtin_convertvector(blend, IntLanes);
        std::memcpy(sums, &samples, sizeof samples);
        return;
    }
    if (kRow != WindowRow::kFirst) {
        FloatLanes above;
        UIntLanes sum;
        std::memcpy(&above, kept, sizeof above);
        std::memcpy(&sum, sums, sizeof sum);
        sum += reinterpret_cast<UIntLanes>(__builtin_convertvector(above + fy * blend, IntLanes));
        std::memcpy(sums, &sum, sizeof sum);
    } else {
        const UIntLanes zero{};
        std::memcpy(sums, &zero, sizeof zero);
    }
    if (kRow != WindowRow::kLast) {
        const FloatLanes below = iy * blend;
        std::memcpy(kept, &below, sizeof below);
    }
}

// One window row of a chunk: `segment` holds the row's pixels from the chunk's firstPx
// as float lanes, with padding after. Slot k of a column blends ix x P(px + k) +
// fx x P(px + k + 1); the slot of a column of no samples is P(px), 0 past the image.
// The last span of a column runs into the column's own padding lanes.
template <int kChannels, WindowRow kRow, std::size_t kWidth>
[[gnu::always_inline]] inline void SumRowBody(std::uint32_t* sums, float* kept,
                                              const float* segment, const Column* columns,
                                              int count, int firstPx, int width, float iy,
                                              float fy) {
    typedef typename Lanes<kWidth>::Float FloatLanes;
    for (int i = 0; i < count; ++i) {
        const Column& c = columns[i];
        std::uint32_t* columnSums = sums + c.lane;
        float* columnKept = kept + c.lane;
        if (c.cw == 0) {
            FloatLanes pixel{};
            if (c.px < width)
                std::memcpy(&pixel, segment + static_cast<std::size_t>(c.px - firstPx) * kChannels,
                            sizeof pixel);
            Combine<kRow, kWidth>(columnSums, columnKept, pixel, iy, fy);
            continue;
        }
        const float* left = segment + static_cast<std::size_t>(c.px - firstPx) * kChannels;
        const std::size_t lanes = static_cast<std::size_t>(c.cw) * kChannels;
        for (std::size_t t = 0; t < lanes; t += kWidth) {
            FloatLanes leftLanes, rightLanes;
            std::memcpy(&leftLanes, left + t, sizeof leftLanes);
            std::memcpy(&rightLanes, left + t + kChannels, sizeof rightLanes);
            const FloatLanes blend = c.ix * leftLanes + c.fx * rightLanes;
            Combine<kRow, kWidth>(columnSums + t, columnKept + t, blend, iy, fy);
        }
    }
}

using ToFloatsKernel = void (*)(float*, const std::uint8_t*, std::size_t);
using SumRowKernel = void (*)(std::uint32_t*, float*, const float*, const Column*, int, int, int,
                              float, float);

void ToFloatsPlain(float* out, const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i words = _mm_unpacklo_epi8(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i)), zero);
        _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
        _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero)));
    }
#endif
    for (; i < count; ++i) out[i] = static_cast<float>(bytes[i]);
}

template <int kChannels, WindowRow kRow>
void SumRowPlain(std::uint32_t* sums, float* kept, const float* segment, const Column* columns,
                 int count, int firstPx, int width, float iy, float fy) {
    SumRowBody<kChannels, kRow, 4>(sums, kept, segment, columns, count, firstPx, width, iy, fy);
}

#if defined(__x86_64__)
#define SNAPDUEL_WIDE_KERNELS 1
// The same loops on processors with 256-bit and 512-bit registers (no fused
// multiply-add: each product is rounded before the sum, as above).
[[gnu::target("avx2")]] void ToFloatsAvx2(float* out, const std::uint8_t* bytes,
                                          std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
        _mm256_storeu_ps(out + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(eight)));
    }
    for (; i < count; ++i) out[i] = static_cast<float>(bytes[i]);
}

template <int kChannels, WindowRow kRow>
[[gnu::target("avx2")]] void SumRowAvx2(std::uint32_t* sums, float* kept, const float* segment,
                                        const Column* columns, int count, int firstPx,
                                        int width, float iy, float fy) {
    SumRowBody<kChannels, kRow, 8>(sums, kept, segment, columns, count, firstPx, width, iy, fy);
}

template <int kChannels, WindowRow kRow>
[[gnu::target("avx512f")]] void SumRowAvx512(std::uint32_t* sums, float* kept,
                                             const float* segment, const Column* columns,
                                             int count, int firstPx, int width, float iy,
                                             float fy) {
    SumRowBody<kChannels, kRow, 16>(sums, kept, segment, columns, count, firstPx, width, iy, fy);
}
#endif

struct Kernels {
    ToFloatsKernel toFloats;
    SumRowKernel first;
    SumRowKernel middle;
    SumRowKernel last;
    SumRowKernel alone;
};

template <int kChannels, template <int, WindowRow> class Family>
Kernels KernelsOf(ToFloatsKernel toFloats) {
    return {toFloats, Family<kChannels, WindowRow::kFirst>::Run,
            Family<kChannels, WindowRow::kMiddle>::Run, Family<kChannels, WindowRow::kLast>::Run,
            Family<kChannels, WindowRow::kAlone>::Run};
}

template <int kChannels, WindowRow kRow>
struct PlainFamily {
    static constexpr SumRowKernel Run = SumRowPlain<kChannels, kRow>;
};
#if defined(SNAPDUEL_WIDE_KERNELS)
template <int kChannels, WindowRow kRow>
struct Avx2Family {
    static constexpr SumRowKernel Run = SumRowAvx2<kChannels, kRow>;
};
template <int kChannels, WindowRow kRow>
struct Avx512Family {
    static constexpr SumRowKernel Run = SumRowAvx512<kChannels, kRow>;
};
#endif

template <int kChannels>
Kernels ChooseKernels(ReductionKernels choice) {
#if defined(SNAPDUEL_WIDE_KERNELS)
    const bool widest = choice == ReductionKernels::kWidest;
    // Bytes become floats at the pace of memory: 256 bits at a time do.
    if ((widest || choice == ReductionKernels::kSixteenLanes) &&
        __builtin_cpu_supports("avx512f"))
        return KernelsOf<kChannels, Avx512Family>(ToFloatsAvx2);
    if ((widest || choice == ReductionKernels::kEightLanes) && __builtin_cpu_supports("avx2"))
        return KernelsOf<kChannels, Avx2Family>(ToFloatsAvx2);
#else
    (void)choice;
#endif
    return KernelsOf<kChannels, PlainFamily>(ToFloatsPlain);
}

// Pieces of source rows as float lanes, kChannels a pixel: 32-bit pixels and palette
// indices (expanded to 32 bits) give B, G, R, A, 24-bit pixels B, G, R.
template <int kChannels>
class SourceSegments {
  public:
    SourceSegments(const ImageBuffer& image, ToFloatsKernel toFloats)
        : image_(image), toFloats_(toFloats) {
        if (image.bits == 32)
            rowBytes_ = static_cast<std::size_t>(image.width) * 4;
        else
            rowBytes_ = image.rowsAligned ? AlignedRowBytes(image.width, image.bits)
                                          : PackedRowBytes(image.width, image.bits);
    }
    SourceSegments(const SourceSegments&) = delete;
    SourceSegments& operator=(const SourceSegments&) = delete;
    ~SourceSegments() { FreePixels(expanded_); }

    // Room for segments of up to `pixels` pixels.
    bool Prepare(std::size_t pixels) {
        floats_.reset(new (std::nothrow) float[pixels * kChannels + kLanes + kChannels]());
        if (floats_ == nullptr) return false;
        if (image_.bits == 32 || image_.bits == 24) return true;
        expanded_ = static_cast<RGB32*>(AllocPixels(image_.width, 1, 32));
        return expanded_ != nullptr;
    }

    // Asks the processor to start reading pixels [first, end) of row y.
    void Prefetch(int y, int first, int end) const {
        const std::size_t pixelBits = static_cast<std::size_t>(image_.bits);
        const std::uint8_t* row = image_.pixels + rowBytes_ * static_cast<std::size_t>(y);
        const std::size_t from = static_cast<std::size_t>(first) * pixelBits / 8;
        const std::size_t to = (static_cast<std::size_t>(end) * pixelBits + 7) / 8;
        for (std::size_t at = from; at < to; at += 64) __builtin_prefetch(row + at);
    }

    // Pixels [first, end) of row y, 0 <= y < height, followed by padding lanes.
    const float* Segment(int y, int first, int end) {
        const std::uint8_t* row = image_.pixels + rowBytes_ * static_cast<std::size_t>(y);
        const std::size_t count = static_cast<std::size_t>(end - first);
        if (expanded_ == nullptr) {
            const std::size_t pixelBytes = static_cast<std::size_t>(image_.bits / 8);
            toFloats_(floats_.get(), row + static_cast<std::size_t>(first) * pixelBytes,
                      count * pixelBytes);
            return floats_.get();
        }
        // Indices expand from a whole byte: pixel 8k starts byte k * bits.
        const int start = first & ~7;
        const std::uint8_t* from = row + static_cast<std::size_t>(start) / 8 * image_.bits;
        ImageBuffer::ExpandIndexedRow(expanded_, from, image_.palette, end - start, image_.bits);
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(expanded_ + (first - start));
        toFloats_(floats_.get(), pixels, count * 4);
        return floats_.get();
    }

  private:
    const ImageBuffer& image_;
    ToFloatsKernel toFloats_;
    std::size_t rowBytes_ = 0;
    RGB32* expanded_ = nullptr;
    std::unique_ptr<float[]> floats_;
};

// A lane sum as the byte it stands for: negative sums (wrapped) give 0, large ones 255.
std::uint8_t SaturatedByte(std::uint32_t sum) {
    const std::int32_t value = static_cast<std::int32_t>(sum);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// sum / divisor in unsigned integers for every 32-bit sum, by one multiplication: with
// m = ceil(2^64 / divisor), the quotient is the high 64 bits of sum x m (64 bits cover
// the 32 of the sum and the 32 of the divisor). The divisor of a pixel is mostly that of
// the pixel before, so m is worked out again only when it changes.
class Divider {
  public:
    std::uint32_t Quotient(std::uint32_t sum, std::uint32_t divisor) {
        if (divisor != divisor_) {
            divisor_ = divisor;
            multiplier_ = divisor > 1 ? UINT64_MAX / divisor + 1 : 0;
        }
        if (divisor <= 1) return divisor == 1 ? sum : 0;
        return static_cast<std::uint32_t>((static_cast<unsigned __int128>(sum) * multiplier_) >> 64);
    }

  private:
    std::uint32_t divisor_ = 1;
    std::uint64_t multiplier_ = 0;
};

// The sums of the samples of one target pixel, channel by channel; `slot` has a lane
// to spare after the last sample (the sums have padding lanes).
template <int kChannels>
void AddSamples(std::uint32_t channel[4], const std::uint32_t* slot, unsigned samples) {
    typedef std::uint32_t FourLanes __attribute__((vector_size(16)));
    FourLanes total{};
    for (unsigned sample = 0; sample < samples; ++sample, slot += kChannels) {
        FourLanes lanes;
        std::memcpy(&lanes, slot, sizeof lanes);
        total += lanes;
    }
    for (int t = 0; t < kChannels; ++t) channel[t] = total[t];
}

template <int kChannels>
bool Reduce(const ImageBuffer& source, std::uint8_t* target, int targetWidth, int targetHeight,
            ReductionKernels choice, ProgressCallback callback, void* userData) {
    const int width = source.width;
    const int height = source.height;
    const float scaleX = static_cast<float>(width) / targetWidth;
    const float scaleY = static_cast<float>(height) / targetHeight;
    const int windowWidth = std::max(static_cast<int>(static_cast<double>(scaleX) + 0.5), 1);
    const int windowHeight = std::max(static_cast<int>(static_cast<double>(scaleY) + 0.5), 1);
    const Kernels kernels = ChooseKernels<kChannels>(choice);

    // The columns are the same for every target row: x starts at 0 and grows by sx in
    // float after every target pixel. They are grouped into chunks as they come.
    std::unique_ptr<Column[]> columns(new (std::nothrow) Column[targetWidth]);
    if (columns == nullptr) return false;
    std::unique_ptr<Chunk[]> chunks(new (std::nothrow) Chunk[targetWidth]);
    if (chunks == nullptr) return false;
    int chunkCount = 0;
    std::size_t mostLanes = 0;
    std::size_t mostPixels = 0;
    float x = 0.0f;
    for (int i = 0; i < targetWidth; ++i, x += scaleX) {
        Column& c = columns[i];
        c.px = static_cast<int>(x);
        c.fx = x - static_cast<float>(c.px);
        c.ix = 1.0f - c.fx;
        c.cw = CutWindow(c.px, windowWidth, width);
        c.alpha = c.cw > 0 ? c.ix * 255.0f + c.fx * 255.0f : (c.px < width ? 255.0f : 0.0f);
        const std::size_t lanes =
            WholeSpans(static_cast<std::size_t>(std::max(c.cw, 1)) * kChannels);
        if (chunkCount == 0 || chunks[chunkCount - 1].lanes + lanes > kChunkLanes) {
            const int firstPx = std::min(c.px, width);
            chunks[chunkCount++] = Chunk{i, i, firstPx, firstPx, 0};
        }
        Chunk& chunk = chunks[chunkCount - 1];
        c.lane = chunk.lanes;
        chunk.lanes += lanes;
        chunk.end = i + 1;
        const int endPx = c.cw > 0 ? c.px + c.cw + 1 : std::min(c.px + 1, width);
        chunk.endPx = std::max(chunk.endPx, endPx);
        mostLanes = std::max(mostLanes, chunk.lanes);
        mostPixels = std::max(mostPixels, static_cast<std::size_t>(chunk.endPx - chunk.firstPx));
    }
    SourceSegments<kChannels> segments(source, kernels.toFloats);
    std::unique_ptr<std::uint32_t[]> sums(new (std::nothrow) std::uint32_t[mostLanes + 4]());
    std::unique_ptr<float[]> kept(new (std::nothrow) float[mostLanes]());
    if (!segments.Prepare(mostPixels) || sums == nullptr || kept == nullptr) return false;

    const std::size_t outRowBytes = static_cast<std::size_t>(targetWidth) * 4;
    RowProgress progress(callback, userData, "scaling...", targetWidth, targetHeight);
    Divider divider;
    float y = 0.0f;
    for (int j = 0; j < targetHeight; ++j, y += scaleY) {
        if (!progress.BeforeRow(j)) break;
        const int py = static_cast<int>(y);
        const float fy = y - static_cast<float>(py);
        const float iy = 1.0f - fy;
        const int ch = CutWindow(py, windowHeight, height);
        for (int k = 0; k < chunkCount; ++k) {
            const Chunk& chunk = chunks[k];
            const Column* first = columns.get() + chunk.first;
            const int count = chunk.end - chunk.first;
            auto sumRow = [&](SumRowKernel kernel, int row) {
                if (row + 1 < height) segments.Prefetch(row + 1, chunk.firstPx, chunk.endPx);
                kernel(sums.get(), kept.get(), segments.Segment(row, chunk.firstPx, chunk.endPx),
                       first, count, chunk.firstPx, width, iy, fy);
            };
            if (ch > 0) {
                sumRow(kernels.first, py);
                for (int r = 1; r < ch; ++r) sumRow(kernels.middle, py + r);
                sumRow(kernels.last, py + ch);
            } else if (py < height) {
                sumRow(kernels.alone, py);
            } else {
                std::fill_n(sums.get(), chunk.lanes, 0u);
            }
            std::uint8_t* out =
                target + outRowBytes * j + 4 * static_cast<std::size_t>(chunk.first);
            for (int i = 0; i < count; ++i, out += 4) {
                // cw x ch samples; along one edge the other count alone; at the corner
                // the pixel itself.
                const Column& c = first[i];
                const unsigned across = static_cast<unsigned>(std::max(c.cw, 1));
                const unsigned divisor = across * static_cast<unsigned>(std::max(ch, 1));
                std::uint32_t channel[4] = {0, 0, 0, 0};
                AddSamples<kChannels>(channel, sums.get() + c.lane, across);
                if (kChannels == 3) {
                    // Every row of an opaque source blends to the column's alpha.
                    const float alpha = ch > 0 ? iy * c.alpha + fy * c.alpha
                                               : (py < height ? c.alpha : 0.0f);
                    channel[3] =
                        divisor * static_cast<std::uint32_t>(static_cast<std::int32_t>(alpha));
                }
                for (int t = 0; t < 4; ++t) out[t] = SaturatedByte(divider.Quotient(channel[t], divisor));
            }
        }
    }
    return true;
}

}  // namespace

bool AveragingReduction(const ImageBuffer& source, std::uint8_t* target, int targetWidth,
                        int targetHeight, ProgressCallback callback, void* userData,
                        ReductionKernels kernels) {
    if (source.bits == 24)
        return Reduce<3>(source, target, targetWidth, targetHeight, kernels, callback, userData);
    return Reduce<4>(source, target, targetWidth, targetHeight, kernels, callback, userData);
}

}  // namespace glib
