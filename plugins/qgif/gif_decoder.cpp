// The giflib glue: the file is walked record by record (no slurping, so no frame is
// allocated before its size is checked) and giflib's error codes become result codes.
#include "plugins/qgif/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "pixels/progress.h"
#include "plugins/support/checked_size.h"
#include "plugins/support/pending_page.h"

namespace qgif {
namespace {

using glib::RGB32;

struct MemoryReader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    const std::size_t count = std::min(wanted, reader->size - reader->at);
    if (count == 0) return 0;  // an empty source has no bytes to point at
    std::memcpy(out, reader->bytes + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

glib::ResultCode CodeOf(int gifError) {
    return gifError == D_GIF_ERR_NOT_ENOUGH_MEM ? glib::OMEM : glib::BADI;
}

// An open GIF over the source bytes.
class GifReader {
  public:
    explicit GifReader(const plugin_support::SourceBytes& source) : memory_{source.bytes, source.size} {
        gif = DGifOpen(&memory_, ReadFromMemory, &openError);
    }
    ~GifReader() {
        int ignored;
        if (gif != nullptr) DGifCloseFile(gif, &ignored);
    }
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    glib::ResultCode Failure() const { return CodeOf(gif != nullptr ? gif->Error : openError); }

    GifFileType* gif = nullptr;
    int openError = 0;

  private:
    MemoryReader memory_;
};

// Skips the data blocks that follow an extension or an image's first code block.
bool SkipExtensionBlocks(GifFileType* gif, GifByteType* block) {
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

bool SkipCodeBlocks(GifFileType* gif) {
    int codeSize;
    GifByteType* block;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    while (block != nullptr)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// Reads an extension; a graphic control block fills `control`.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& control) {
    int function;
    GifByteType* block;
    if (DGifGetExtension(gif, &function, &block) == GIF_ERROR) return false;
    if (function == GRAPHICS_EXT_FUNC_CODE && block != nullptr)
        DGifExtensionToGCB(block[0], block + 1, &control);
    return SkipExtensionBlocks(gif, block);
}

GraphicsControlBlock NoControl() {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    control.DelayTime = -1;
    return control;
}

// What the file holds, learnt without decoding its frames.
struct GifOutline {
    int frames = 0;
    bool firstFillsScreen = false;
    bool transparent = false;  // some frame has a transparent colour

    // A single opaque frame filling the screen is an 8-bit page; else 32-bit pages.
    bool Indexed() const { return frames == 1 && firstFillsScreen && !transparent; }
};

glib::ResultCode ReadOutline(GifReader& reader, GifOutline& outline) {
    GifFileType* gif = reader.gif;
    for (GifRecordType record;;) {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) return reader.Failure();
        if (record == TERMINATE_RECORD_TYPE) break;
        bool read = true;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            read = DGifGetImageDesc(gif) != GIF_ERROR && SkipCodeBlocks(gif);
            if (read && outline.frames++ == 0)
                outline.firstFillsScreen = gif->Image.Left == 0 && gif->Image.Top == 0 &&
                                           gif->Image.Width == gif->SWidth && gif->Image.Height == gif->SHeight;
        } else if (record == EXTENSION_RECORD_TYPE) {
            GraphicsControlBlock control = NoControl();
            read = ReadExtension(gif, control);
            outline.transparent = outline.transparent || control.TransparentColor != NO_TRANSPARENT_COLOR;
        }
        if (!read) return reader.Failure();
    }
    return outline.frames > 0 ? glib::RCOK : glib::BADI;
}

// The frame's colour map (its own, else the screen's) as 256 opaque colours.
bool FrameColours(const GifFileType* gif, RGB32* colours) {
    const ColorMapObject* map = gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
    if (map == nullptr) return false;
    std::fill(colours, colours + 256, RGB32{0, 0, 0, 255});
    for (int i = 0; i < map->ColorCount && i < 256; ++i)
        colours[i] = RGB32{map->Colors[i].Blue, map->Colors[i].Green, map->Colors[i].Red, 255};
    return true;
}

// Row index in the file's order to row of the frame, for interlaced frames.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

// What the screen shows before a frame is drawn: a page already delivered (none: all
// transparent), with the rectangle of the frame before it cleared when that frame
// asked to be disposed of to the background.
struct ScreenBefore {
    int page = -1;
    bool clear = false;
    GifImageDesc rectangle{};
};

// Clips a rectangle to the screen: first and last-plus-one column and row.
struct Clipped {
    int left, top, right, bottom;
    Clipped(const GifImageDesc& r, int width, int height)
        : left(std::clamp(r.Left, 0, width)), top(std::clamp(r.Top, 0, height)),
          right(std::clamp(r.Left + r.Width, 0, width)), bottom(std::clamp(r.Top + r.Height, 0, height)) {}
};

class FrameDecoder {
  public:
    FrameDecoder(GifReader& reader, glib::ImageDataExchange& exchange, bool indexed)
        : reader_(reader), exchange_(exchange), indexed_(indexed),
          width_(reader.gif->SWidth), height_(reader.gif->SHeight) {}

    glib::ResultCode DecodeAll() {
        GifFileType* gif = reader_.gif;
        GraphicsControlBlock control = NoControl();
        for (GifRecordType record;;) {
            if (DGifGetRecordType(gif, &record) == GIF_ERROR) return reader_.Failure();
            if (record == TERMINATE_RECORD_TYPE) return glib::RCOK;
            if (record == EXTENSION_RECORD_TYPE) {
                if (!ReadExtension(gif, control)) return reader_.Failure();
            } else if (record == IMAGE_DESC_RECORD_TYPE) {
                if (DGifGetImageDesc(gif) == GIF_ERROR) return reader_.Failure();
                if (const glib::ResultCode drawn = DrawFrame(control); drawn != glib::RCOK) return drawn;
                control = NoControl();
            }
        }
    }

  private:
    // The new page's pixels as the screen shows them before the frame.
    void PaintScreenBefore(plugin_support::PendingPage& page) {
        if (before_.page < 0) return;  // the fresh block is transparent
        const std::uint8_t* source = exchange_.pages[static_cast<std::uint32_t>(before_.page)]->pixels;
        std::memcpy(page.Block(), source, page.RowBytes() * static_cast<std::size_t>(height_));
        if (!before_.clear) return;
        const Clipped r(before_.rectangle, width_, height_);
        for (int y = r.top; y < r.bottom; ++y)
            std::memset(page.Row(y) + std::size_t{4} * r.left, 0, std::size_t{4} * (r.right - r.left));
    }

    glib::ResultCode DrawFrame(const GraphicsControlBlock& control) {
        GifFileType* gif = reader_.gif;
        const GifImageDesc frame = gif->Image;
        if (frame.Width <= 0 || frame.Height <= 0 ||
            !plugin_support::PageSizeAllowed(frame.Width, frame.Height))
            return glib::BADI;
        RGB32 colours[256];
        if (!FrameColours(gif, colours)) return glib::BADI;
        const bool indexed = indexed_;

        plugin_support::PendingPage page(exchange_);
        if (const glib::ResultCode allocated = page.Allocate(width_, height_, indexed ? 8 : 32);
            allocated != glib::RCOK)
            return allocated;
        if (!indexed) PaintScreenBefore(page);
        row_.resize(static_cast<std::size_t>(frame.Width));
        const Clipped visible(frame, width_, height_);
        glib::RowProgress progress(exchange_.progress, exchange_.progressData, "loading...",
                                   frame.Width, frame.Height, glib::RowProgress::Numbering::kZeroBased);
        const std::vector<int> order = RowOrder(frame.Height, frame.Interlace);
        for (int i = 0; i < frame.Height; ++i) {
            if (!progress.BeforeRow(i)) return glib::USRA;
            if (DGifGetLine(gif, row_.data(), frame.Width) == GIF_ERROR) return reader_.Failure();
            const int y = frame.Top + order[static_cast<std::size_t>(i)];
            if (indexed) {
                std::memcpy(page.Row(y), row_.data(), row_.size());
                continue;
            }
            if (y < visible.top || y >= visible.bottom) continue;
            auto* out = reinterpret_cast<RGB32*>(page.Row(y));
            for (int x = visible.left; x < visible.right; ++x) {
                const std::uint8_t index = row_[static_cast<std::size_t>(x - frame.Left)];
                if (index != control.TransparentColor) out[x] = colours[index];
            }
        }
        progress.End();

        const int pageIndex = static_cast<int>(exchange_.pages.size());
        glib::ImageDataExchange::Page& appended = page.Append(colours, 72.0, 72.0);
        if (control.DelayTime >= 0) appended.delay = static_cast<std::uint32_t>(control.DelayTime);
        if (control.DisposalMode != DISPOSE_PREVIOUS)
            before_ = ScreenBefore{pageIndex, control.DisposalMode == DISPOSE_BACKGROUND, frame};
        return glib::RCOK;
    }

    GifReader& reader_;
    glib::ImageDataExchange& exchange_;
    bool indexed_;
    int width_;
    int height_;
    ScreenBefore before_;
    std::vector<std::uint8_t> row_;
};

}  // namespace

glib::ResultCode ReadGifFacts(const plugin_support::SourceBytes& source,
                              plugin_support::PictureFacts& facts) {
    GifReader reader(source);
    if (reader.gif == nullptr) return reader.Failure();
    GifOutline outline;
    if (const glib::ResultCode read = ReadOutline(reader, outline); read != glib::RCOK) return read;
    facts.width = static_cast<std::uint32_t>(reader.gif->SWidth);
    facts.height = static_cast<std::uint32_t>(reader.gif->SHeight);
    facts.bitsPerPixel = outline.Indexed() ? 8 : 32;
    facts.pageCount = static_cast<std::uint32_t>(outline.frames);
    return glib::RCOK;
}

glib::ResultCode DecodeGif(const plugin_support::SourceBytes& source,
                           glib::ImageDataExchange& exchange) {
    GifOutline outline;
    {
        GifReader outliner(source);
        if (outliner.gif == nullptr) return outliner.Failure();
        if (const glib::ResultCode read = ReadOutline(outliner, outline); read != glib::RCOK) return read;
    }
    GifReader reader(source);
    if (reader.gif == nullptr) return reader.Failure();
    // Every frame is a page of the whole screen: all of them together are held to what
    // one page may take, so a small file of many frames on a huge screen is refused.
    if (!plugin_support::PageSizeAllowed(reader.gif->SWidth, reader.gif->SHeight) ||
        std::uint64_t(reader.gif->SWidth) * std::uint64_t(reader.gif->SHeight) * std::uint64_t(outline.frames) >
            plugin_support::kMaxPagePixels)
        return glib::OMEM;
    // Pages of more than 16 MB at 32 bits must be ones the file's data can fill: a byte of
    // LZW codes gives at most 4096 pixels. A few bytes on a huge screen are refused.
    constexpr std::uint64_t kMostPixelsPerByte = 4096;
    const std::uint64_t pixels =
        std::uint64_t(reader.gif->SWidth) * std::uint64_t(reader.gif->SHeight) * std::uint64_t(outline.frames);
    if (!plugin_support::PageBackedByData(pixels * 4, pixels,
                                          plugin_support::Expanded(source.length, kMostPixelsPerByte)))
        return glib::BADI;
    FrameDecoder decoder(reader, exchange, outline.Indexed());
    return decoder.DecodeAll();
}

}  // namespace qgif
