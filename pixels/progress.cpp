// The tick rule of row loops.
#include "pixels/progress.h"

#include <cmath>

namespace glib {

int ProgressSteps(std::int64_t area) {
    if (area < 90000) return 0;
    // For 150000 pixels, sqrt(60000) is about 244.9, times 0.009 gives 2; for 12000000 it gives
    // 31.
    const int steps = static_cast<int>(std::sqrt(static_cast<double>(area - 90000)) * 0.009);
    return steps < 2 ? 0 : steps;
}

int RowsPerTick(int width, int height) {
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    const int steps = ProgressSteps(area);
    // A width of 0 or less would divide by zero below; for 4000 x 3000 the interval is 12000000 /
    // 31 / 4000 = 96 rows.
    if (steps == 0 || width <= 0) return 0;
    return static_cast<int>(area / steps / width);
}

RowProgress::RowProgress(ProgressCallback callback, void* userData, const char* text, int width,
                         int height, Numbering numbering)
    : callback_(callback),
      rowsPerTick_(callback != nullptr ? RowsPerTick(width, height) : 0),
      numbering_(numbering) {
    // With no ticks nothing is reported at all, not even the -1 start, and End stays silent too.
    if (rowsPerTick_ == 0) return;
    info_.total = static_cast<unsigned>(height);
    info_.userData = userData;
    info_.text.assign(text);
    info_.current = -1;
    callback_(&info_);
}

RowProgress::~RowProgress() { End(); }

bool RowProgress::Tick(int row) {
    // One-based ticks report rows 0 and 200 as 1 and 201.
    info_.current = numbering_ == Numbering::kOneBased ? row + 1 : row;
    return callback_(&info_);
}

void RowProgress::End() {
    if (rowsPerTick_ == 0 || ended_) return;
    // Set before the call so the destructor, which also calls End, cannot report -2 a second time.
    ended_ = true;
    info_.current = -2;
    callback_(&info_);
}

SlideProgress::SlideProgress(ProgressCallback callback, void* userData, const char* text,
                             int slideCount)
    : callback_(callback) {
    if (callback_ == nullptr) return;
    info_.total = static_cast<unsigned>(slideCount);
    info_.userData = userData;
    info_.text.assign(text);
    info_.current = -1;
    callback_(&info_);
}

// Reports -2 whether or not a callback asked to stop.
SlideProgress::~SlideProgress() {
    if (callback_ == nullptr) return;
    info_.current = -2;
    callback_(&info_);
}

bool SlideProgress::BeforeSlide(int index) {
    if (callback_ == nullptr) return true;
    info_.current = index + 1;
    return callback_(&info_);
}

}  // namespace glib
