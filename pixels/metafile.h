// The package's own small metafile: a frame in hundredths of a millimetre and a list
// of drawing records, played into 32-bit pixels by our own rasteriser.
#pragma once

#include <cstdint>
#include <vector>

#include "pixels/pixel_types.h"

namespace glib {

// A rectangle in hundredths of a millimetre; right and bottom are exclusive.
struct MetafileRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Hundredths of a millimetre in one inch.
inline constexpr double kMetafileUnitsPerInch = 2540.0;

class Metafile {
  public:
    explicit Metafile(const MetafileRect& frame) : frame_(frame) {}

    const MetafileRect& Frame() const { return frame_; }

    // A rectangle filled with one colour.
    void AddFill(const MetafileRect& area, RGB32 colour);

    // A block of width x height 32-bit pixels (top row first) stretched into a
    // rectangle. The pixels are copied into the record.
    void AddPicture(const MetafileRect& area, const RGB32* pixels, int width, int height);

    // Plays the records in order into a canvas of width x height 32-bit pixels, the
    // frame mapped onto the whole canvas. Drawn pixels get alpha 0, which marks them
    // as touched; the alpha of untouched pixels is left alone.
    void Play(RGB32* canvas, int width, int height) const;

  private:
    struct Record {
        MetafileRect area;
        RGB32 colour;                // fill records
        int pictureWidth = 0;        // picture records: 0 for a fill
        int pictureHeight = 0;
        std::vector<RGB32> pixels;
    };

    MetafileRect frame_;
    std::vector<Record> records_;
};

}  // namespace glib
