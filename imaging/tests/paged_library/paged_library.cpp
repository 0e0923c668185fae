// A stand-in format library for the film's tests, serving the PNG entry. Its "pictures"
// are text after the PNG signature, one page a line:
//   <slideGroup> <x> <y> <visible> <width> <height> <B> <G> <R> <A> <name or ->
// and a line "fail" ends the load with BADI after the pages read so far. Every page is
// 32 bits of one colour; page i gets delay 10 + i, resolution 72 + i and the slide
// background 0xFF000000 + i. Its thumbnails are the same pages with delay 99. Saving
// writes one line per received page:
//   <slideGroup> <bits> <width> <height> <x> <y> <visible> <name or -> <B> <G> <R> <A>
// For the converter's workers: with PAGED_LIBRARY_SEVERAL_THREADS set it declares that
// several threads may enter it at once; with PAGED_LIBRARY_MOST_INSIDE=<file> each load
// and query waits inside (up to 200 ms) for a second thread to come in, and the file
// holds the most threads that were inside at once. With PAGED_LIBRARY_MOST_PAGES=<file>
// each load, from a page's block of more than 8 MiB until it returns, counts as holding
// a large page, waits (up to 200 ms) for four loads to hold one at once, and the file holds
// the most that did. With PAGED_LIBRARY_SAYS set each load
// writes how many pages it read on standard error, as an outside library may. With
// PAGED_LIBRARY_MAKES=<host path> a load of a file whose name holds "makes" makes that
// file, as another program writing into the output folder during a run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "formats/plugin_contract.h"
#include "host/host.h"

namespace {

constexpr std::int32_t kPngId = 0x20000010;
constexpr std::size_t kSignatureBytes = 8;

// A count of threads, and the most it reached, noted in the file that an environment
// variable names; without it nothing is counted.
class MostNoted {
  public:
    explicit MostNoted(const char* variable) : report_(host::environment(variable)) {}

    bool Counts() const { return !report_.empty(); }

    // One more: noted, and again after waiting (up to 200 ms) for `meet` at once.
    void Join(int meet) {
        Note(++count_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (count_ < meet && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Note(count_);
    }
    void Leave() { --count_; }

  private:
    void Note(int now) {
        const std::lock_guard lock(mutex_);
        most_ = std::max(most_, now);
        if (std::FILE* file = std::fopen(report_.c_str(), "w")) {
            std::fprintf(file, "%d\n", most_);
            std::fclose(file);
        }
    }

    const std::string report_;
    std::atomic<int> count_{0};
    std::mutex mutex_;
    int most_ = 0;
};

MostNoted& ThreadsInside() {
    static MostNoted most("PAGED_LIBRARY_MOST_INSIDE");
    return most;
}

MostNoted& LargePagesHeld() {
    static MostNoted most("PAGED_LIBRARY_MOST_PAGES");
    return most;
}

// Counts a load holding a large page, from its block until the load returns.
class LargePages {
  public:
    ~LargePages() {
        if (holds_) LargePagesHeld().Leave();
    }
    void Took(std::size_t bytes) {
        static constexpr std::size_t kLargeBytes = std::size_t{8} << 20;
        if (holds_ || bytes <= kLargeBytes || !LargePagesHeld().Counts()) return;
        holds_ = true;
        LargePagesHeld().Join(4);
    }

  private:
    bool holds_ = false;
};

glib::ResultCode ReadPages(std::FILE* file, glib::ImageDataExchange& exchange, LargePages& large) {
    std::fseek(file, kSignatureBytes, SEEK_SET);
    char line[256];
    for (int index = 0; std::fgets(line, sizeof line, file) != nullptr; ++index) {
        if (std::strncmp(line, "fail", 4) == 0) return glib::BADI;
        int group, x, y, visible, width, height, b, g, r, a;
        char name[64];
        if (std::sscanf(line, "%d %d %d %d %d %d %d %d %d %d %63s", &group, &x, &y, &visible,
                        &width, &height, &b, &g, &r, &a, name) != 11)
            continue;
        auto* block = static_cast<glib::RGB32*>(exchange.allocPixels(width, height, 32));
        if (block == nullptr) return glib::OMEM;
        large.Took(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int i = 0; i < width * height; ++i)
            block[i] = glib::RGB32{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                   static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(a)};
        auto* page = new glib::ImageDataExchange::Page;
        page->SetImage(block, nullptr, 32, width, height, false);
        page->slideGroup = group;
        page->x = x;
        page->y = y;
        page->layerFlag = static_cast<std::uint8_t>(visible);
        if (std::strcmp(name, "-") != 0) page->name.assign(name);
        page->delay = static_cast<std::uint32_t>(10 + index);
        page->dpiX = page->dpiY = 72.0 + index;
        page->slideBackground = 0xFF000000u + static_cast<std::uint32_t>(index);
        exchange.pages.append(page);
    }
    return glib::RCOK;
}

// Counts the threads inside a load or query while it lives.
class CountedEntry {
  public:
    CountedEntry() : counted_(ThreadsInside().Counts()) {
        if (counted_) ThreadsInside().Join(2);
    }
    ~CountedEntry() {
        if (counted_) ThreadsInside().Leave();
    }
    CountedEntry(const CountedEntry&) = delete;
    CountedEntry& operator=(const CountedEntry&) = delete;

  private:
    const bool counted_;
};

}  // namespace

extern "C" {

int SeveralThreadsAtOnce() { return host::environment("PAGED_LIBRARY_SEVERAL_THREADS").empty() ? 0 : 1; }

void GetFilterInfo(glib::MakeFilterFormatDescFn makeEntry,
                   gen::array_ptr<glib::FilterFormatDesc>* table) {
    table->append(makeEntry(kPngId, 8, -1, "\x89PNG\r\n\x1A\n", "png",
                            "|PNG - Portable Network Graphic|*.png", "qpng"));
}

glib::ResultCode GetFileInfo(const char*, glib::ImageDataExchange*, glib::ImageInfo** out) {
    const CountedEntry entry;
    *out = new glib::ImageInfo(kPngId);
    return glib::RCOK;
}

glib::ResultCode LoadImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc*) {
    if (exchange->formatId != kPngId) return glib::NSUP;
    const CountedEntry entry;
    std::FILE* file = host::open_file(path, "rb");
    if (file == nullptr) return glib::MISS;
    LargePages large;
    const glib::ResultCode result = ReadPages(file, *exchange, large);
    std::fclose(file);
    const std::string makes = host::environment("PAGED_LIBRARY_MAKES");
    if (!makes.empty() && std::strstr(path, "makes") != nullptr) {
        if (std::FILE* made = host::open_file(host::windows_form(makes), "wx")) {
            std::fputs("theirs", made);
            std::fclose(made);
        }
    }
    if (!host::environment("PAGED_LIBRARY_SAYS").empty()) {
        std::fprintf(stderr, "paged library: %u pages\n", static_cast<unsigned>(exchange->pages.size()));
        std::fflush(stderr);
    }
    return result;
}

glib::ResultCode LoadImageThumbnail(const char* path, glib::ImageDataExchange* exchange) {
    const glib::ResultCode result = LoadImageData(path, exchange, nullptr);
    for (glib::ImageDataExchange::Page* page : exchange->pages) page->delay = 99;
    return result;
}

glib::ResultCode SaveImageData(const char* path, glib::ImageDataExchange* exchange,
                               glib::BaseFormatDesc* options) {
    if (options->formatId != kPngId) return glib::NSUP;
    std::FILE* file = host::open_file(path, "wb");
    if (file == nullptr) return glib::MISS;
    for (const glib::ImageDataExchange::Page* page : exchange->pages) {
        const glib::RGB32 first = page->bits == 32 && page->pixels != nullptr
                                      ? *reinterpret_cast<const glib::RGB32*>(page->pixels)
                                      : glib::RGB32{};
        std::fprintf(file, "%d %d %d %d %d %d %d %s %d %d %d %d\n", page->slideGroup, page->bits,
                     page->width, page->height, page->x, page->y, page->layerFlag,
                     page->name.empty() ? "-" : page->name.c_str(), first.b, first.g, first.r,
                     first.a);
    }
    std::fclose(file);
    return glib::RCOK;
}

}  // extern "C"
