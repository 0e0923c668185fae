// The film: the document every picture of the converter lives in. An ordered list of
// slides, each a stack of layers; loads and saves go through the film's own format
// manager, and every long operation reports to the film's progress callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "formats/filter_manager.h"
#include "formats/plugin_contract.h"
#include "foundation/gen_array.h"
#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"
#include "pixels/progress.h"
#include "imaging/slide.h"

namespace glib {

class Film;
class Metafile;
struct ColourEffectParameters;

// The film's state; its format manager comes first.
struct FilmBody : FilterManager {
    FilmBody(Film* owner, const char* libraryFolder, bool useBuiltInTable);

    gen::array_ptr<Slide> slides;
    gen::basic_string<char> errorText;  // what the last call's manager and library said
    void (*errorTextHandler)(const char* text, void* userData) = nullptr;
    void* errorTextData = nullptr;
    int currentSlide = 0;
    ColourValue background = kDefaultBackground;
    std::uint8_t flag = 0;
    ProgressCallback progress = nullptr;
    void* progressData = nullptr;
    gen::array<unsigned char> extraData;
    Film* film;
};

class Film {
  public:
    // The library folder (or null) and the built-in-table flag go to the format manager.
    Film(const char* libraryFolder, bool useBuiltInTable);
    virtual ~Film();
    Film(const Film&) = delete;
    Film& operator=(const Film&) = delete;

    // Loads replace the slides, append to them or insert at a position (a position
    // not below the slide count gives BADA before anything is read).
    virtual ResultCode LoadFile(const char* path, BaseFormatDesc* options);
    virtual ResultCode AppendFile(const char* path, BaseFormatDesc* options);
    virtual ResultCode InsertFile(const char* path, BaseFormatDesc* options, int position);
    virtual ResultCode LoadMemory(const void* block, std::uint32_t length, std::int32_t formatId,
                                  BaseFormatDesc* options);
    virtual ResultCode AppendMemory(const void* block, std::uint32_t length,
                                    std::int32_t formatId, BaseFormatDesc* options);
    virtual ResultCode InsertMemory(const void* block, std::uint32_t length,
                                    std::int32_t formatId, BaseFormatDesc* options, int position);
    // Clear, then load a reduced picture: the library's thumbnail, or with fallBack
    // set and no thumbnail from the library the full picture. Layered slides are
    // merged into one layer, and slides larger than maxWidth x maxHeight are resized
    // smoothly to fit, keeping their proportions.
    virtual ResultCode LoadThumbnailFile(const char* path, bool fallBack, int maxWidth,
                                         int maxHeight);
    virtual ResultCode LoadThumbnailMemory(const void* block, std::uint32_t length,
                                           std::int32_t formatId, bool fallBack, int maxWidth,
                                           int maxHeight);
    virtual ResultCode QueryFile(const char* path, ImageInfo** out);
    virtual ResultCode QueryMemory(const void* block, std::uint32_t length, ImageInfo** out);
    virtual ResultCode SaveFile(const char* path, BaseFormatDesc* options);
    // The written block is allocated with malloc; the caller frees it.
    virtual ResultCode SaveMemory(void** block, std::uint32_t* length, BaseFormatDesc* options);
    virtual void Clear();
    // Replaces the film's extra data by a copy; returns the length.
    virtual std::uint32_t SetExtraData(const unsigned char* bytes, std::uint32_t length);
    // The extra data, or null when there is none.
    virtual const unsigned char* GetExtraData(std::uint32_t* length);

    int GetSlideCount() const;
    // Takes ownership; refuses null.
    bool AppendSlide(Slide* slide);
    // The slide at the index, or null past the end.
    Slide* GetSlide(int index) const;
    // The slide's extent; for -1 the largest width and height over all slides.
    Extent GetExtent(int slideIndex) const;
    // Stores the film default and gives the colour to the slides of the range.
    void SetBackground(ColourValue colour, int first, int count);
    ColourValue GetBackground(int slideIndex) const;
    void SetDelay(int delay, int first, int count);

    // Slide index -1 means the current slide.
    int GetLayerCount(int slideIndex) const;
    bool MergeLayers(int slideIndex, int first, int count);
    int GetLayerBits(int slideIndex, int layerIndex) const;
    bool ConvertLayer(int bits, int slideIndex, int layerIndex);
    bool IsLayerGray(int slideIndex, int layerIndex, bool deep) const;
    // Bits of the slide's image and its pixels, palette or metafile: a single layer
    // that is not 32-bit as it is, otherwise the composite. -1 for a bad or empty slide.
    int GetSlideImage(int slideIndex, std::uint8_t** pixels, RGB32** palette,
                      Metafile** metafile);

    // Geometry over a slide range (crop.cpp, resize.cpp). Crop keeps the rectangle
    // (left, top, width, height) of every slide; false for an empty film or range, a
    // zero width or height, a rectangle at least as large as the film's extent both
    // ways, or a stop. Stretch resizes every slide to width x height (0: missing);
    // false for an empty film or range, a slide that fails, or a stop.
    bool Crop(int left, int top, int width, int height, int first, int count);
    bool Stretch(int width, int height, bool smooth, bool keepProportions, int first,
                 int count);
    // Rotate (rotate.cpp) turns every slide by the angle in degrees, growing it to the
    // bounding box; Mirror (mirror.cpp) turns it upside down and/or swaps left and
    // right. False for an empty film or range, no flag for Mirror, a slide that fails or
    // a stop.
    bool Rotate(double angle, bool interpolate, int first, int count);
    bool Mirror(bool vertical, bool horizontal, int first, int count);
    // ColorEffect (colour_effects.cpp) applies effect 0..7 with its parameters to every
    // layer of every slide once. False for an empty film or range or a stop.
    bool ColorEffect(int effect, const ColourEffectParameters& parameters, int first,
                     int count);
    // Filter (filters.cpp) runs neighbourhood filter 0..6 on every layer. False for an
    // empty film or range, another number, a slide that fails or a stop.
    bool Filter(int number, int first, int count);

    void SetProgress(ProgressCallback callback, void* userData);
    void GetProgress(ProgressCallback* callback, void** userData) const;

    // What the format manager and the library said in a load, query or save (its error
    // text) is handed over on the calling thread right after the call, before the call's
    // closing progress: to the handler when one is set, else said on standard error.
    using ErrorTextHandler = void (*)(const char* text, void* userData);
    void SetErrorTextHandler(ErrorTextHandler handler, void* userData);

    // Runs the work on every slide of the range with the film's progress (total: the
    // slide count, the given text). False for an empty film or range, a failed slide
    // or a stop.
    bool ForEachSlide(int first, int count, const char* text,
                      const std::function<bool(Slide&)>& work);

    // The range (first, count) normalised: false when the film is empty or first is
    // not a slide; count -1 runs to the end.
    bool SlideRange(int first, int count, int& end) const;

    FilmBody& Body() { return *body_; }
    const gen::basic_string<char>& ErrorText() const { return body_->errorText; }

  private:
    enum class Placement { kReplace, kAppend, kInsert };

    ResultCode Load(const char* path, const void* block, std::uint32_t length,
                    std::int32_t formatId, BaseFormatDesc* options, Placement placement,
                    int position);
    ResultCode LoadThumbnail(const char* path, const void* block, std::uint32_t length,
                             std::int32_t formatId, bool fallBack, int maxWidth, int maxHeight);
    ResultCode Save(const char* path, void** block, std::uint32_t* length,
                    BaseFormatDesc* options);
    ResultCode Query(const char* path, const void* block, std::uint32_t length, ImageInfo** out);
    // The slide at an index, -1 for the current one; null when there is none.
    Slide* SlideOrCurrent(int slideIndex) const;
    Layer* LayerOf(int slideIndex, int layerIndex) const;
    // Reports -3 or -4 around a load, save or query.
    void ReportBoundary(int current);
    // Hands the error text of the call just made to the handler or the error stream.
    void HandOverErrorText();

    std::unique_ptr<FilmBody> body_;
};

}  // namespace glib
