// Loading pages into slides and saving slides as pages, through the format manager.
#include <algorithm>
#include <utility>

#include "formats/error_text.h"
#include "imaging/composite.h"
#include "imaging/film.h"
#include "imaging/resize.h"

namespace glib {
namespace {

using Page = ImageDataExchange::Page;

// A layer that takes over a page's image; the page's pointers are cleared.
Layer* LayerFromPage(Page& page, Slide& slide, const char* layerName) {
    auto* layer = new Layer(&slide);
    layer->name.assign(layerName);
    ImageBuffer& image = layer->image;
    image.bits = page.bits;
    image.width = page.width;
    image.height = page.height;
    std::copy(std::begin(page.palette), std::end(page.palette), std::begin(image.palette));
    image.rowsAligned = page.rowsAligned;
    // std::exchange leaves the page's pointers null, so afterwards only the layer refers to the
    // buffers.
    image.pixels = std::exchange(page.pixels, nullptr);
    image.metafile = std::exchange(page.metafile, nullptr);
    image.owns = 1;
    return layer;
}

Slide* NewSlide(ColourValue background, const char* name, const Page& first) {
    auto* slide = new Slide(background);
    slide->name.assign(name);
    // Delay and resolution come from the first page only; in a layered slide the later pages'
    // values are not used.
    slide->delay = static_cast<int>(first.delay);
    slide->dpiX = first.dpiX;
    slide->dpiY = first.dpiY;
    return slide;
}

// The slides of a successful load's pages: with a first group of -1 a slide per page,
// otherwise one layered slide per run of pages with equal groups.
void SlidesFromPages(gen::array_ptr<Page>& pages, ColourValue background, const char* name,
                     gen::array_ptr<Slide>& slides) {
    if (pages.empty()) return;
    // The mode is decided by the first page's group alone.
    if (pages[0]->slideGroup == -1) {
        for (Page* page : pages) {
            Slide* slide = NewSlide(background, name, *page);
            slide->AppendLayer(LayerFromPage(*page, *slide, "Layer 1"));
            slides.append(slide);
        }
        return;
    }
    // Pages are grouped only in consecutive runs of equal groups: groups 0, 0, 1, 0 give three
    // slides, pages 0–1, page 2 and page 3.
    for (std::uint32_t start = 0; start < pages.size();) {
        std::uint32_t end = start + 1;
        while (end < pages.size() && pages[end]->slideGroup == pages[start]->slideGroup) ++end;
        Slide* slide = NewSlide(background, name, *pages[start]);
        for (std::uint32_t i = start; i < end; ++i) {
            Page& page = *pages[i];
            gen::basic_string<char> layerName(page.name);
            // An unnamed page's layer is numbered from 1 within its run, so the third page of a
            // run becomes "Layer 3".
            if (layerName.empty()) layerName.format("Layer %u", i - start + 1);
            Layer* layer = LayerFromPage(page, *slide, layerName.c_str());
            layer->SetPosition(page.x, page.y);
            layer->visible = page.layerFlag;
            // Extra data is copied only when the page has some; otherwise the layer keeps its own.
            if (!page.extraData.empty()) layer->extraData = page.extraData;
            slide->AppendLayer(layer);
            // The background is set for each page, so in the end the slide has the last page's
            // background.
            slide->SetBackground(page.slideBackground);
        }
        slides.append(slide);
        start = end;
    }
}

// A save page that borrows a layer's image.
Page* PageFromLayer(const Layer& layer, const Slide& slide, int slideGroup,
                    const BaseFormatDesc& options) {
    auto* page = new Page;
    const ImageBuffer& image = layer.image;
    page->x = layer.x;
    page->y = layer.y;
    page->bits = image.bits;
    page->width = image.width;
    page->height = image.height;
    std::copy(std::begin(image.palette), std::end(image.palette), std::begin(page->palette));
    // The pixels and metafile are only borrowed: the layer keeps them, and the page is not given
    // ownership here.
    page->pixels = image.pixels;
    page->metafile = image.metafile;
    page->dither = image.dither;
    page->reductionFlag = image.reductionFlag;
    page->rowsAligned = image.rowsAligned;
    page->reductionByte = image.reductionByte;
    page->reductionWord = image.reductionWord;
    page->name.assign(layer.name);
    // Save passes i - first, so all layers of one slide share a group. On load, SlidesFromPages
    // then rebuilds them as one layered slide.
    page->slideGroup = slideGroup;
    page->delay = static_cast<std::uint32_t>(slide.delay);
    page->layerFlag = layer.visible;
    page->slideBackground = slide.background;
    // A nonzero resolution in the options overrides the slide's own resolution.
    page->dpiX = options.dpiX != 0.0 ? options.dpiX : slide.dpiX;
    page->dpiY = options.dpiY != 0.0 ? options.dpiY : slide.dpiY;
    return page;
}

// The layer that stands for a slide in a format without layers: the slide's only
// layer when the format takes it as it is, else a flattened one (kept in temporaries).
const Layer* FlatLayer(Slide& slide, std::int32_t formatId, gen::array_ptr<Layer>& temporaries) {
    const Layer* only = slide.LayerAt(0);
    // A single layer at the origin goes as it is, unless it is 32-bit or has 0 bits for a format
    // without kFormatVector; in those cases the slide's composite is used.
    if (slide.LayerCount() == 1 && only->x == 0 && only->y == 0) {
        const bool flatten =
            only->image.bits == 32 || (only->image.bits == 0 && !FormatHas(formatId, kFormatVector));
        if (!flatten) return only;
        return slide.Composite() ? slide.composite.get() : nullptr;
    }
    auto* merged = new Layer(&slide);
    // The merged layer goes into temporaries before compositing, so it is held for the whole save
    // even when CompositeInto fails.
    temporaries.append(merged);
    if (!slide.CompositeInto(*merged, 0, -1)) return nullptr;
    // For a format that does not keep alpha, the width × height 32-bit pixels are laid over the
    // slide's background colour.
    if (!FormatHas(formatId, kFormatKeepsAlpha))
        LayOverBackground(reinterpret_cast<RGB32*>(merged->image.pixels),
                          static_cast<std::size_t>(merged->image.width) * merged->image.height,
                          PixelFromColour(slide.background));
    return merged;
}

// The exchange of a load or query: the film, its progress, error text, background
// and flag, and the memory block when there is one.
void FillExchange(ImageDataExchange& exchange, Film& film, FilmBody& body, const void* block,
                  std::uint32_t length) {
    exchange.film = &film;
    exchange.progress = body.progress;
    exchange.progressData = body.progressData;
    exchange.errorText = &body.errorText;
    exchange.background = body.background;
    exchange.memData = const_cast<void*>(block);
    exchange.reserved1 = body.flag;
    // memSize is 0 for a file, so a block is taken only when there is one.
    exchange.memSize = block != nullptr ? length : 0;
}

}  // namespace

void Film::ReportBoundary(int current) {
    // Without a callback no boundary is reported.
    if (body_->progress == nullptr) return;
    ProgressInfo info;
    info.current = current;
    info.userData = body_->progressData;
    info.text.assign("");
    body_->progress(&info);
}

void Film::SetErrorTextHandler(ErrorTextHandler handler, void* userData) {
    body_->errorTextHandler = handler;
    body_->errorTextData = userData;
}

void Film::HandOverErrorText() {
    // An empty error text is not handed to anyone.
    if (body_->errorText.empty()) return;
    if (body_->errorTextHandler != nullptr)
        body_->errorTextHandler(body_->errorText.c_str(), body_->errorTextData);
    else
        SayErrorText(body_->errorText.view());
}

ResultCode Film::Load(const char* path, const void* block, std::uint32_t length,
                      std::int32_t formatId, BaseFormatDesc* options, Placement placement,
                      int position) {
    // Replacing clears the film before the load runs, so a failed load leaves the film empty.
    if (placement == Placement::kReplace) Clear();
    // An insert must name an existing slide: position == slide count is refused, and the caller
    // should append instead.
    if (placement == Placement::kInsert && (position < 0 || position >= GetSlideCount()))
        return BADA;
    body_->errorText.assign("");
    ReportBoundary(-3);

    ImageDataExchange exchange;
    FillExchange(exchange, *this, *body_, block, length);
    // The format id counts only for memory loads; a file load always passes -1.
    exchange.formatId = block != nullptr ? formatId : -1;
    const char* source = block != nullptr ? "" : path;
    const ResultCode result = body_->LoadImage(source, &exchange, options);
    HandOverErrorText();
    if (result != RCOK) {
        // Whatever a failed load left in its pages goes with them.
        for (Page* page : exchange.pages) page->owns = 1;
        ReportBoundary(-4);
        return result;
    }

    const int oldCount = GetSlideCount();
    // New slides are appended after the existing ones; oldCount marks where they begin.
    SlidesFromPages(exchange.pages, body_->background, source != nullptr ? source : "",
                    body_->slides);
    if (placement == Placement::kInsert) {
        for (int i = oldCount, at = position; i < GetSlideCount(); ++i, ++at)
            std::swap(body_->slides[static_cast<std::uint32_t>(i)],
                      body_->slides[static_cast<std::uint32_t>(at)]);
    }
    ReportBoundary(-4);
    return RCOK;
}

ResultCode Film::LoadThumbnail(const char* path, const void* block, std::uint32_t length,
                               std::int32_t formatId, bool fallBack, int maxWidth,
                               int maxHeight) {
    // A thumbnail load always starts from an empty film.
    Clear();
    ReportBoundary(-3);
    ImageDataExchange exchange;
    FillExchange(exchange, *this, *body_, block, length);
    exchange.thumbFallback = fallBack ? 1 : 0;
    const char* source = block != nullptr ? "" : path;
    FilterFormatDesc* entry = block != nullptr ? body_->DetectMemory(block, length, formatId)
                                               : body_->DetectFile(path);
    // If detection or binding gives no entry, no library call is made and the result stays NSUP.
    entry = body_->BindEntry(entry, &body_->errorText);
    ResultCode result = NSUP;
    if (entry != nullptr) {
        exchange.formatId = entry->formatId;
        // The library allocates and frees pixel blocks with the same functions that CropLayer
        // uses.
        exchange.allocPixels = &AllocPixels;
        exchange.freePixels = &FreePixels;
        BaseFormatDesc options(entry->formatId);
        // The lock is held until the end of this block, so it covers the library call.
        const auto lock = LockLibraryCalls(*entry);
        // The library's own thumbnail is preferred. Without one, the full picture is loaded only
        // when fallBack is set; otherwise the result is NSUP.
        if (entry->loadThumbnail != nullptr)
            result = entry->loadThumbnail(source, &exchange);
        else if (fallBack)
            result = entry->loadImageData(source, &exchange, &options);
    }
    HandOverErrorText();
    if (result != RCOK) {
        for (Page* page : exchange.pages) page->owns = 1;
        ReportBoundary(-4);
        return result;
    }

    SlidesFromPages(exchange.pages, body_->background, source != nullptr ? source : "",
                    body_->slides);
    for (Slide* slide : body_->slides) {
        if (slide->LayerCount() > 1) slide->MergeLayers(0, -1);
        const Extent extent = slide->GetExtent();
        // Only single-layer slides over the limit are resized, smoothly and keeping proportions. A
        // failed resize sets OMEM, but the loop goes on and the slides are kept.
        if (slide->LayerCount() == 1 && (extent.width > maxWidth || extent.height > maxHeight) &&
            !Resize(*slide->LayerAt(0), maxWidth, maxHeight, true, true, body_->progress,
                    body_->progressData))
            result = OMEM;
    }
    ReportBoundary(-4);
    return result;
}

ResultCode Film::Save(const char* path, void** block, std::uint32_t* length,
                      BaseFormatDesc* options) {
    // A null options pointer, like a bad first slide, returns before any progress boundary is
    // reported.
    if (options == nullptr) return BADA;
    const int first = options->firstSlide;
    // A count of -1 is written back into the caller's options as the slide count.
    if (options->slideCount == -1) options->slideCount = GetSlideCount();
    if (first < 0 || first >= GetSlideCount()) return BADA;
    // The sum is formed in 64 bits. A negative count other than -1 gives end <= first, so no pages
    // are made and the result is IERR.
    const int end = std::min<std::int64_t>(GetSlideCount(),
                                           static_cast<std::int64_t>(first) + options->slideCount);
    body_->errorText.assign("");
    ReportBoundary(-3);

    ImageDataExchange exchange;
    FillExchange(exchange, *this, *body_, nullptr, 0);
    exchange.memSize = block != nullptr ? 1 : 0;  // asks for the file in memory
    gen::array_ptr<Layer> temporaries(64, 32, true);

    ResultCode result = RCOK;
    for (int i = first; i < end && result == RCOK; ++i) {
        Slide& slide = *GetSlide(i);
        // Empty slides add no pages; if every slide in the range is empty, the save fails with
        // IERR.
        if (slide.LayerCount() == 0) continue;
        // A format that keeps layers gets one page per layer, all tagged with the slide's group.
        if (FormatHas(options->formatId, kFormatKeepsLayers)) {
            for (const Layer* layer : slide.layers)
                exchange.pages.append(PageFromLayer(*layer, slide, i - first, *options));
            continue;
        }
        const Layer* flat = FlatLayer(slide, options->formatId, temporaries);
        // A slide that cannot be flattened stops the loop, and nothing is written.
        if (flat == nullptr)
            result = OMEM;
        else
            exchange.pages.append(PageFromLayer(*flat, slide, i - first, *options));
    }
    if (result == RCOK) {
        if (exchange.pages.empty()) {
            result = IERR;
        } else {
            result = body_->SaveImage(path, &exchange, options);
            HandOverErrorText();
            // The block is written by the library and handed to the caller only on success.
            if (result == RCOK && block != nullptr) {
                *block = exchange.memData;
                if (length != nullptr) *length = exchange.memSize;
            }
        }
    }
    ReportBoundary(-4);
    return result;
}

ResultCode Film::Query(const char* path, const void* block, std::uint32_t length,
                       ImageInfo** out) {
    body_->errorText.assign("");
    ReportBoundary(-3);
    ImageDataExchange exchange;
    FillExchange(exchange, *this, *body_, block, length);
    // A memory query passes an empty path so the format manager reads the block set in the
    // exchange.
    const ResultCode result = body_->QueryImage(block != nullptr ? "" : path, &exchange, out);
    HandOverErrorText();
    ReportBoundary(-4);
    return result;
}

ResultCode Film::LoadFile(const char* path, BaseFormatDesc* options) {
    return Load(path, nullptr, 0, -1, options, Placement::kReplace, 0);
}
ResultCode Film::AppendFile(const char* path, BaseFormatDesc* options) {
    return Load(path, nullptr, 0, -1, options, Placement::kAppend, 0);
}
ResultCode Film::InsertFile(const char* path, BaseFormatDesc* options, int position) {
    return Load(path, nullptr, 0, -1, options, Placement::kInsert, position);
}
ResultCode Film::LoadMemory(const void* block, std::uint32_t length, std::int32_t formatId,
                            BaseFormatDesc* options) {
    return Load(nullptr, block, length, formatId, options, Placement::kReplace, 0);
}
ResultCode Film::AppendMemory(const void* block, std::uint32_t length, std::int32_t formatId,
                              BaseFormatDesc* options) {
    return Load(nullptr, block, length, formatId, options, Placement::kAppend, 0);
}
ResultCode Film::InsertMemory(const void* block, std::uint32_t length, std::int32_t formatId,
                              BaseFormatDesc* options, int position) {
    return Load(nullptr, block, length, formatId, options, Placement::kInsert, position);
}
ResultCode Film::LoadThumbnailFile(const char* path, bool fallBack, int maxWidth,
                                   int maxHeight) {
    return LoadThumbnail(path, nullptr, 0, -1, fallBack, maxWidth, maxHeight);
}
ResultCode Film::LoadThumbnailMemory(const void* block, std::uint32_t length,
                                     std::int32_t formatId, bool fallBack, int maxWidth,
                                     int maxHeight) {
    return LoadThumbnail(nullptr, block, length, formatId, fallBack, maxWidth, maxHeight);
}
ResultCode Film::QueryFile(const char* path, ImageInfo** out) {
    return Query(path, nullptr, 0, out);
}
ResultCode Film::QueryMemory(const void* block, std::uint32_t length, ImageInfo** out) {
    return Query(nullptr, block, length, out);
}
ResultCode Film::SaveFile(const char* path, BaseFormatDesc* options) {
    return Save(path, nullptr, nullptr, options);
}
ResultCode Film::SaveMemory(void** block, std::uint32_t* length, BaseFormatDesc* options) {
    return Save(nullptr, block, length, options);
}

}  // namespace glib
