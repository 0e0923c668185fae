// The film loop of rotate and filter.
#include "imaging/pixel_progress_loop.h"

#include <cstdio>

namespace glib {

// Every slide of the range goes through the same rowCallback and rowRecord; only rowRecord's text
// changes from slide to slide.
bool ForEachSlideWithRowProgress(Film& film, int first, int count, const char* text,
                                 const SlideRowWork& work) {
    int end = 0;
    // Here end is the exclusive upper bound of the slide indices the loop walks, and it is set
    // only when SlideRange succeeds.
    if (!film.SlideRange(first, count, end)) return false;
    ProgressCallback callback = nullptr;
    void* userData = nullptr;
    film.GetProgress(&callback, &userData);

    ProgressCallback rowCallback = callback;
    bool filmTicks = false;
    // The row callback and the per-slide ticks are never both active: once the film ticks, the
    // rows get a null callback.
    if (callback != nullptr && end > 1) {
        const Extent extent = film.GetExtent(-1);
        if (RowsPerTick(extent.width, extent.height) == 0) {
            filmTicks = true;
            rowCallback = nullptr;
        }
    }
    ProgressInfo filmRecord;
    filmRecord.total = static_cast<unsigned>(end);
    filmRecord.userData = userData;
    filmRecord.text.assign(text);
    ProgressInfo rowRecord;
    rowRecord.total = static_cast<unsigned>(end);
    rowRecord.userData = userData;
    rowRecord.text.assign("");

    bool done = true;
    for (int i = first; i < end; ++i) {
        if (end > 1) {
            // 32 bytes hold "Slide " plus the longest int and the terminator.
            char slideText[32];
            std::snprintf(slideText, sizeof slideText, "Slide %d", i + 1);
            rowRecord.text.assign(slideText);
        }
        if (filmTicks) {
            filmRecord.current = i - first + 1;
            // A stop from the callback ends the loop before that slide's work runs.
            if (!callback(&filmRecord)) {
                done = false;
                break;
            }
        }
        if (!work(*film.GetSlide(i), rowCallback, rowRecord)) {
            done = false;
            break;
        }
    }
    // The closing -2 tick is sent even after a stop or a failure, and its answer is ignored.
    if (filmTicks) {
        filmRecord.current = -2;
        callback(&filmRecord);
    }
    return done;
}

}  // namespace glib
