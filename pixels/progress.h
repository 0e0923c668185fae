// Progress reports of long operations, and the tick rule row loops share.
#pragma once

#include <cstdint>

#include "foundation/gen_string.h"

namespace glib {

struct ProgressInfo {
    unsigned total = 0;        // slides or rows
    int current = -1;          // -1 before the first step, -2 after the last,
                               // -3 / -4 at the start / end of a load, save or query
    void* userData = nullptr;
    std::uint8_t flag = 1;
    gen::basic_string<char> text;
};

// Returns false to ask the running operation to stop.
using ProgressCallback = bool (*)(ProgressInfo* info);

// Number of ticks for an area of pixels: 0 below 90000 pixels or when the
// square-root rule gives fewer than 2.
int ProgressSteps(std::int64_t area);

// Rows between two ticks of a width x height row loop; 0 means no ticks.
int RowsPerTick(int width, int height);

// Reports a row loop through a progress callback: current -1 once before the first
// row, a tick before every row whose index is a multiple of the tick interval, -2 at
// the end. Does nothing when there is no callback or the picture is too small.
class RowProgress {
  public:
    enum class Numbering { kOneBased, kZeroBased };  // what a tick reports as current

    RowProgress(ProgressCallback callback, void* userData, const char* text, int width,
                int height, Numbering numbering = Numbering::kOneBased);
    RowProgress(const RowProgress&) = delete;
    RowProgress& operator=(const RowProgress&) = delete;
    // Reports -2 when ticks were made and End was not called.
    ~RowProgress();

    // Before row `row`; false when the callback asked to stop.
    bool BeforeRow(int row) {
        if (rowsPerTick_ == 0 || row % rowsPerTick_ != 0) return true;
        return Tick(row);
    }
    // Reports -2 once (when ticking).
    void End();

  private:
    bool Tick(int row);

    ProgressCallback callback_;
    int rowsPerTick_;
    Numbering numbering_;
    bool ended_ = false;
    ProgressInfo info_;
};

// Reports a loop over slides: current -1 before the loop, slide index + 1 before
// each slide, -2 after the loop (also after a stop). Does nothing without a callback.
class SlideProgress {
  public:
    SlideProgress(ProgressCallback callback, void* userData, const char* text, int slideCount);
    SlideProgress(const SlideProgress&) = delete;
    SlideProgress& operator=(const SlideProgress&) = delete;
    ~SlideProgress();

    // Before the slide at the index; false when the callback asked to stop.
    bool BeforeSlide(int index);

  private:
    ProgressCallback callback_;
    ProgressInfo info_;
};

}  // namespace glib
