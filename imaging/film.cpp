// The film's slides, backgrounds, layers and progress.
#include "imaging/film.h"

#include <algorithm>

#include "pixels/metafile.h"

namespace glib {

FilmBody::FilmBody(Film* owner, const char* libraryFolder, bool useBuiltInTable)
    : FilterManager(libraryFolder, useBuiltInTable),
      slides(64, 32, true),
      errorText(""),
      extraData(64, 32),
      film(owner) {}

Film::Film(const char* libraryFolder, bool useBuiltInTable)
    : body_(std::make_unique<FilmBody>(this, libraryFolder, useBuiltInTable)) {
    // A new film has no slides, so SlideRange fails here and only the film's default background is
    // stored.
    SetBackground(kDefaultBackground, 0, -1);
}

Film::~Film() = default;

void Film::Clear() {
    body_->errorText.assign("");
    body_->slides.remove(0, body_->slides.size());
    // The current slide goes back to index 0 even though the film now has no slides.
    body_->currentSlide = 0;
}

std::uint32_t Film::SetExtraData(const unsigned char* bytes, std::uint32_t length) {
    body_->extraData.clear();
    // A null byte pointer with a nonzero length leaves the extra data empty, and the call returns
    // 0.
    for (std::uint32_t i = 0; i < length && bytes != nullptr; ++i) body_->extraData.append(bytes[i]);
    return body_->extraData.size();
}

const unsigned char* Film::GetExtraData(std::uint32_t* length) {
    if (length != nullptr) *length = body_->extraData.size();
    // The length is written even when the data is empty, as 0, while the pointer returned is null.
    return body_->extraData.empty() ? nullptr : body_->extraData.data();
}

int Film::GetSlideCount() const { return static_cast<int>(body_->slides.size()); }

bool Film::AppendSlide(Slide* slide) {
    if (slide == nullptr) return false;
    body_->slides.append(slide);
    return true;
}

Slide* Film::GetSlide(int index) const {
    if (index < 0 || index >= GetSlideCount()) return nullptr;
    return body_->slides[static_cast<std::uint32_t>(index)];
}

Slide* Film::SlideOrCurrent(int slideIndex) const {
    // Only -1 means the current slide; any other negative index gives null through GetSlide.
    return GetSlide(slideIndex == -1 ? body_->currentSlide : slideIndex);
}

Layer* Film::LayerOf(int slideIndex, int layerIndex) const {
    Slide* slide = SlideOrCurrent(slideIndex);
    return slide != nullptr ? slide->LayerAt(layerIndex) : nullptr;
}

bool Film::SlideRange(int first, int count, int& end) const {
    if (GetSlideCount() == 0 || first < 0 || first >= GetSlideCount()) return false;
    // With 10 slides and first 3, a count of 4 gives end 7, while a count of -1 or 20 gives end
    // 10. A count of 0 gives end == first, so the range is empty but the call still succeeds.
    end = count < 0 || count > GetSlideCount() - first ? GetSlideCount() : first + count;
    return true;
}

Extent Film::GetExtent(int slideIndex) const {
    if (slideIndex != -1) {
        const Slide* slide = GetSlide(slideIndex);
        return slide != nullptr ? slide->GetExtent() : Extent{};
    }
    // With no slides the result stays a default Extent. Otherwise the width and height may come
    // from different slides.
    Extent largest;
    for (const Slide* slide : body_->slides) {
        const Extent extent = slide->GetExtent();
        largest.width = std::max(largest.width, extent.width);
        largest.height = std::max(largest.height, extent.height);
    }
    return largest;
}

void Film::SetBackground(ColourValue colour, int first, int count) {
    // The default is stored even when the range is invalid; loads take it as the background of
    // their new slides.
    body_->background = colour;
    int end = 0;
    if (!SlideRange(first, count, end)) return;
    for (int i = first; i < end; ++i) GetSlide(i)->SetBackground(colour);
}

ColourValue Film::GetBackground(int slideIndex) const {
    const Slide* slide = GetSlide(slideIndex);
    // Unlike the layer getters, -1 here does not mean the current slide: any index that is not a
    // slide gives the film's default.
    return slide != nullptr ? slide->background : body_->background;
}

void Film::SetDelay(int delay, int first, int count) {
    int end = 0;
    if (!SlideRange(first, count, end)) return;
    for (int i = first; i < end; ++i) GetSlide(i)->delay = delay;
}

int Film::GetLayerCount(int slideIndex) const {
    const Slide* slide = SlideOrCurrent(slideIndex);
    return slide != nullptr ? slide->LayerCount() : -1;
}

bool Film::MergeLayers(int slideIndex, int first, int count) {
    Slide* slide = SlideOrCurrent(slideIndex);
    return slide != nullptr && slide->MergeLayers(first, count);
}

int Film::GetLayerBits(int slideIndex, int layerIndex) const {
    const Layer* layer = LayerOf(slideIndex, layerIndex);
    return layer != nullptr ? layer->image.bits : -1;
}

bool Film::ConvertLayer(int bits, int slideIndex, int layerIndex) {
    Layer* layer = LayerOf(slideIndex, layerIndex);
    if (layer == nullptr) return false;
    // The film's progress callback is given to the image before converting, so the conversion can
    // report to it.
    layer->image.progress = body_->progress;
    layer->image.progressData = body_->progressData;
    // Only 32 and 8 bits are targets; any other value returns false and leaves the slide as it
    // was.
    if (bits == 32) {
        if (!layer->ToRGB32()) return false;
    } else if (bits != 8 || !layer->ConvertTo8()) {
        return false;
    }
    // Marks the parent slide as stale after a successful conversion.
    layer->parent->stale = 1;
    return true;
}

bool Film::IsLayerGray(int slideIndex, int layerIndex, bool deep) const {
    const Layer* layer = LayerOf(slideIndex, layerIndex);
    if (layer == nullptr) return false;
    const ImageBuffer& image = layer->image;
    if (image.bits >= 1 && image.bits <= 8) {
        // All 1 << bits palette entries must be gray, so 16 entries at 4 bits, whether or not the
        // pixels use them.
        for (int i = 0; i < (1 << image.bits); ++i) {
            const RGB32& entry = image.palette[i];
            if (entry.r != entry.g || entry.g != entry.b) return false;
        }
        return true;
    }
    // 24- and 32-bit layers are scanned only when deep is set; otherwise they never count as gray.
    if ((image.bits != 24 && image.bits != 32) || !deep || image.pixels == nullptr) return false;
    const int bytesPerPixel = image.bits / 8;
    const std::size_t rowBytes = AlignedRowBytes(image.width, image.bits);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* pixel = image.pixels + rowBytes * y;
        for (int x = 0; x < image.width; ++x, pixel += bytesPerPixel)
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return false;
    }
    return true;
}

int Film::GetSlideImage(int slideIndex, std::uint8_t** pixels, RGB32** palette,
                        Metafile** metafile) {
    Slide* slide = SlideOrCurrent(slideIndex);
    if (slide == nullptr || slide->LayerCount() == 0) return -1;
    Layer* source = slide->LayerAt(0);
    // A single layer is returned as it is unless it is 32-bit; several layers or a 32-bit one are
    // composited first.
    if (slide->LayerCount() != 1 || source->image.bits == 32) {
        if (!slide->Composite()) return -1;
        source = slide->composite.get();
    }
    // The pointers handed out are the image's own pointers, not copies of its buffers.
    if (pixels != nullptr) *pixels = source->image.pixels;
    if (palette != nullptr) *palette = source->image.palette;
    if (metafile != nullptr) *metafile = source->image.metafile;
    return source->image.bits;
}

void Film::SetProgress(ProgressCallback callback, void* userData) {
    body_->progress = callback;
    body_->progressData = userData;
}

void Film::GetProgress(ProgressCallback* callback, void** userData) const {
    if (callback != nullptr) *callback = body_->progress;
    if (userData != nullptr) *userData = body_->progressData;
}

bool Film::ForEachSlide(int first, int count, const char* text,
                        const std::function<bool(Slide&)>& work) {
    int end = 0;
    if (!SlideRange(first, count, end)) return false;
    // The progress total is the film's whole slide count, even when the range is smaller.
    SlideProgress progress(body_->progress, body_->progressData, text, GetSlideCount());
    for (int i = first; i < end; ++i) {
        if (!progress.BeforeSlide(i)) return false;
        // A failing slide stops the run, and the slides before it keep their changes.
        if (!work(*GetSlide(i))) return false;
    }
    return true;
}

}  // namespace glib
