#include "converter/jobs.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "converter/destinations.h"
#include "converter/failure_reasons.h"
#include "converter/image_report.h"
#include "colour/quantize.h"
#include "imaging/layer.h"
#include "imaging/resize.h"

namespace {

// The destination folder as the results' paths use it, made when missing; message 11
// when it cannot be.
bool prepare_destination(BatchRun& run, gen::string& folder) {
    folder = run.batch.dest_folder;
    sanitize_path(folder);
    if (ensure_folder(folder.view())) return true;
    run.writer.report(kMessageCannotCreateFolder, folder.view());
    run.writer.explain(folder.view(), folder_failure_reason(folder.view()));
    return false;
}

// Loads a file through the film (replacing or appending its pages); message 9 with its
// reason when it fails or gives no picture.
bool load_source(BatchRun& run, glib::Film& film, const gen::string& path, bool append) {
    const int slides_before = append ? film.GetSlideCount() : 0;
    const glib::ResultCode code =
        append ? film.AppendFile(path.c_str(), &run.save) : film.LoadFile(path.c_str(), &run.save);
    if (code == glib::RCOK && film.GetSlideCount() > slides_before) return true;
    run.writer.report(kMessageLoadingFailed);
    run.writer.explain(path.view(), load_failure_reason(code, path.view()));
    return false;
}

int clamp_to_int(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX)); }

enum class CollageResult { kEmpty, kWritten, kFailed };

// Places the layers cell by cell, row by row: each image centred in its cell, its canvas
// grown to the cell's right and bottom edges in the slide's background colour (palette
// pictures become true colour for that).
void lay_out_collage(glib::Slide& slide, const BATCH_OPTIONS& batch) {
    const int count = slide.LayerCount();
    long long widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max<long long>(widest, slide.LayerAt(i)->image.width);
    const long long cell_width = widest + batch.collage_hgap;
    long long top = 0;
    int i = 0;
    for (int row = 0; row < batch.collage_rows && i < count; ++row) {
        long long row_height = 0;
        for (int j = i; j < std::min(count, i + batch.collage_columns); ++j) {
            row_height = std::max<long long>(row_height, slide.LayerAt(j)->image.height);
        }
        row_height += batch.collage_vgap;
        long long last_y = top;
        for (int column = 0; column < batch.collage_columns && i < count; ++column, ++i) {
            glib::Layer& layer = *slide.LayerAt(i);
            // Integer halves truncate toward zero, as C division does.
            const long long gap_x = (cell_width - layer.image.width) / 2;
            const long long gap_y = (row_height - layer.image.height) / 2;
            layer.SetPosition(clamp_to_int(column * cell_width + gap_x), clamp_to_int(top + gap_y));
            // Grown palette pixels would take palette entry 0; in true colour they take
            // the background. The saver composes several layers in true colour anyway.
            if (layer.image.bits >= 1 && layer.image.bits <= 8) glib::ConvertTo24(layer.image, 0.0, 0.0);
            glib::ResizeCanvas(layer, clamp_to_int(cell_width - gap_x), clamp_to_int(row_height - gap_y));
            last_y = layer.y;
        }
        top = last_y + row_height;
    }
}

// Whether a grey of this value is one of the levels the saver writes at an indexed depth
// (level i is i * 255 / (2^bits - 1)), so that it comes back unchanged.
bool on_grey_ladder(std::uint8_t red, std::uint8_t green, std::uint8_t blue, int bits) {
    const int top = (1 << bits) - 1;
    return red == green && green == blue && red * top % 255 == 0;
}

// The depth a collage is written at when the command line gave none: one that holds every
// picture in it. A palette picture keeps its depth only when its colours and the
// background are grey levels of that depth, which the saver writes exactly; other palette
// pictures and true colour need 24 bits, and pictures with transparency 32.
std::uint32_t collage_depth(const glib::Slide& slide) {
    const glib::RGB32 background = glib::PixelFromColour(slide.background);
    int depth = 1;
    for (int i = 0; i < slide.LayerCount(); ++i) {
        const glib::ImageBuffer& image = slide.LayerAt(i)->image;
        int needed = 24;
        if (image.bits >= 1 && image.bits <= 8) {
            const glib::RGB32* end = image.palette + (1 << image.bits);
            const bool grey = on_grey_ladder(background.r, background.g, background.b, image.bits) &&
                              std::all_of(image.palette, end, [&](const glib::RGB32& entry) {
                                  return on_grey_ladder(entry.r, entry.g, entry.b, image.bits);
                              });
            needed = grey ? image.bits : 24;
        } else if (image.bits == 32 && image.pixels != nullptr) {
            const auto* pixels = reinterpret_cast<const glib::RGB32*>(image.pixels);
            const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
            if (std::any_of(pixels, pixels + count, [](const glib::RGB32& pixel) { return pixel.a != 255; })) needed = 32;
        }
        depth = std::max(depth, needed);
    }
    return static_cast<std::uint32_t>(depth);
}

CollageResult write_one_collage(BatchRun& run, std::unique_ptr<glib::Slide> owned, glib::Film& film) {
    if (owned == nullptr || owned->LayerCount() == 0) return CollageResult::kEmpty;
    if (run.requested.bits == 0) run.save.bitsPerPixel = collage_depth(*owned);
    lay_out_collage(*owned, run.batch);
    film.AppendSlide(owned.release());

    gen::string folder = run.batch.dest_folder;
    sanitize_path(folder);
    std::string name(folder.view());
    name += "\\collage";
    name += run.batch.out_ext.view();
    gen::string output = run.names.free_name(name, run.batch.out_ext.view());

    run.writer.report(kMessageSaving);
    std::string reason;
    const bool written = write_result(run, film, output, reason);
    if (written) {
        run.writer.report(kMessageReady);
    } else {
        run.writer.report(kMessageConvertingFailed);
        run.writer.explain(output.view(), reason);
    }
    film.Clear();
    return written ? CollageResult::kWritten : CollageResult::kFailed;
}

// The pages the collages take, file by file in the batch's order: each file loaded once
// into a film of its own and its steps run; without -sep only its first page is taken.
class CollagePages {
  public:
    CollagePages(BatchRun& run, glib::Film& film) : run_(run), pages_(nullptr, true) {
        glib::ProgressCallback callback = nullptr;
        void* user_data = nullptr;
        film.GetProgress(&callback, &user_data);
        pages_.SetProgress(callback, user_data);
        pages_.SetBackground(colour_value(run.batch.back_colour), 0, -1);
    }

    // Loads the file in place of the one before, said as the batch says it; false (and no
    // pages) when it cannot be loaded.
    bool load(const gen::string& source) {
        pages_.Clear();
        run_.writer.report(kMessageFileStart, file_name_of(source.view()));
        if (!load_source(run_, pages_, source, false)) return false;
        print_image_report(run_.writer, source.view(), kMessageLoaded, run_.batch.image_info != 0);
        run_tasks(run_, pages_);
        return true;
    }

    // The pages of the file that go on collages.
    int count() const {
        return run_.batch.separate_pages ? pages_.GetSlideCount() : std::min(1, pages_.GetSlideCount());
    }

    // Whether the file loaded has pages that go on no collage.
    bool pages_left_out() const { return pages_.GetSlideCount() > count(); }

    // A copy of the first layer of a page, for the collage slide; null for a page without.
    std::unique_ptr<glib::Layer> layer_copy(int page, glib::Slide& collage) const {
        const glib::Slide* slide = pages_.GetSlide(page);
        if (slide == nullptr || slide->LayerCount() == 0) return nullptr;
        return std::unique_ptr<glib::Layer>(slide->LayerAt(0)->Clone(&collage));
    }

    // The film the files are queried through.
    glib::Film& film() { return pages_; }

  private:
    BatchRun& run_;
    glib::Film pages_;
};

// Fills collages cell by cell, row by row, and writes each as soon as its cells are full.
class CollagePacker {
  public:
    CollagePacker(BatchRun& run, glib::Film& film, long long cells)
        : run_(run), film_(film), cells_(cells), background_(colour_value(run.batch.back_colour)) {}

    // Puts a copy of the page into the next free cell.
    void place(const CollagePages& pages, int page) {
        if (collage_ == nullptr) collage_ = std::make_unique<glib::Slide>(background_);
        std::unique_ptr<glib::Layer> layer = pages.layer_copy(page, *collage_);
        if (layer != nullptr && collage_->AppendLayer(layer.get())) layer.release();
        if (collage_->LayerCount() >= cells_) finish();
    }

    // Writes the collage begun, full or not.
    void finish() {
        const CollageResult result = write_one_collage(run_, std::move(collage_), film_);
        any_written_ |= result == CollageResult::kWritten;
        any_failed_ |= result == CollageResult::kFailed;
    }

    bool any_written() const { return any_written_; }
    bool any_failed() const { return any_failed_; }

  private:
    BatchRun& run_;
    glib::Film& film_;
    const long long cells_;
    const glib::ColourValue background_;
    std::unique_ptr<glib::Slide> collage_;
    bool any_written_ = false;
    bool any_failed_ = false;
};

// The resolutions the collages are written with, from the first file of a group, where
// the command line gave none. (Their depth comes from the pictures of each collage.)
void take_collage_values(BatchRun& run, glib::Film& pages, const gen::string& path) {
    glib::ImageInfo* info = nullptr;
    if (pages.QueryFile(path.c_str(), &info) != glib::RCOK || info == nullptr) return;
    const std::unique_ptr<glib::ImageInfo> owned(info);
    if (run.save.dpiX == 0.0) run.save.dpiX = info->dpiX;
    if (run.save.dpiY == 0.0) run.save.dpiY = info->dpiY;
}

// A source of the unite job and the pages it gave the film: first_page .. end_page - 1.
struct UnitedSource {
    std::string path;
    int first_page;
    int end_page;
};

// Names the pages a file of the output format could not hold, and the sources they came
// from.
void explain_pages_left_out(BatchRun& run, const gen::string& output, const std::vector<UnitedSource>& sources,
                            int pages_written, int page_count) {
    if (pages_written >= page_count) return;
    std::string left_out;
    for (const UnitedSource& source : sources) {
        if (source.end_page <= pages_written) continue;
        left_out += left_out.empty() ? " " : ", ";
        left_out += file_name_of(source.path);
    }
    const std::string pages = page_count - pages_written == 1 ? format_text("page %d was", page_count)
                                                              : format_text("pages %d to %d were", pages_written + 1, page_count);
    run.writer.explain(output.view(), format_text("a BMP file holds one picture: page 1 of %d written, %s not written "
                                                  "(from%s)",
                                                  page_count, pages.c_str(), left_out.c_str()));
}

}  // namespace

bool unite_files(BatchRun& run, glib::Film& film) {
    BATCH_OPTIONS& batch = run.batch;
    gen::string folder;
    if (!prepare_destination(run, folder)) return false;

    gen::string output;
    if (!batch.dest_file.empty()) {
        output = batch.dest_file;
    } else {
        std::string joined(folder.view());
        joined += '\\';
        joined += batch.unite_name.view();
        output = replace_extension(joined, batch.out_ext.view());
    }
    sanitize_path(output);
    if (!claim_output(run, output)) return false;
    // An entry whose mask found nothing has no first file to take values from.
    if (batch.files.empty()) {
        run.writer.explain(batch.source_folder.view(), empty_search_reason(batch.source_folder.view(),
                                                                           batch.source_pattern.view()) +
                                                           "; nothing to unite");
        return false;
    }

    std::vector<UnitedSource> appended;
    for (const gen::string* source : batch.files) {
        run.writer.report(kMessageFileStart, file_name_of(source->view()));
        const int first_page = film.GetSlideCount();
        if (!load_source(run, film, *source, true)) continue;
        print_image_report(run.writer, source->view(), kMessageOk, batch.image_info != 0);
        appended.push_back({std::string(source->view()), first_page, film.GetSlideCount()});
    }
    run_tasks(run, film);
    const int page_count = film.GetSlideCount();
    run.save.firstSlide = 0;
    run.save.slideCount = page_count;
    run.writer.report(kMessageSaving);
    take_source_values(run, film, batch.files[0]->c_str());
    run.writer.report(kMessageSaving);

    // No message follows the save; a failure is explained on standard error.
    std::string reason;
    const std::size_t result = run.results.written.size();
    if (!write_result(run, film, output, reason)) {
        run.writer.explain(output.view(), reason);
        return false;
    }
    const int pages_written = glib::FormatHas(run.save.formatId, glib::kFormatMultiPage) ? page_count : 1;
    explain_pages_left_out(run, output, appended, pages_written, page_count);
    if (batch.remove_sources) {
        for (const UnitedSource& source : appended) {
            if (source.first_page < source.end_page && source.end_page <= pages_written) {
                run.results.note_source(source.path, result);
            } else {
                run.writer.explain(source.path, "kept: not all of its pages are in " +
                                                    std::string(file_name_of(output.view())));
            }
        }
    }
    return true;
}

bool collage_files(BatchRun& run, glib::Film& film) {
    const BATCH_OPTIONS& batch = run.batch;
    const long long cells = static_cast<long long>(batch.collage_columns) * batch.collage_rows;
    if (cells <= 0) return false;
    gen::string folder;
    if (!prepare_destination(run, folder)) return false;
    if (batch.overwrite) {
        delete_matching(folder.view(), "collage*" + std::string(batch.out_ext.view()));
    }

    CollagePages pages(run, film);
    CollagePacker packer(run, film, cells);
    const std::size_t first_result = run.results.written.size();
    std::vector<std::string> placed_whole;    // every page of the file is on a collage
    std::vector<std::string> placed_in_part;  // some pages are not

    // The files in groups of as many as a collage has cells; a group's last collage is
    // written even when cells are left.
    const auto file_count = static_cast<long long>(batch.files.size());
    for (long long start = 0; start < file_count; start += cells) {
        const long long end = std::min(start + cells, file_count);
        take_collage_values(run, pages.film(), *batch.files[static_cast<std::uint32_t>(start)]);
        for (long long i = start; i < end; ++i) {
            const gen::string& source = *batch.files[static_cast<std::uint32_t>(i)];
            if (!pages.load(source)) continue;
            if (pages.count() > 0) (pages.pages_left_out() ? placed_in_part : placed_whole).emplace_back(source.view());
            for (int page = 0; page < pages.count(); ++page) packer.place(pages, page);
            // With a collage per file, a file's last collage is written with it.
            if (batch.collage_per_file != 0) packer.finish();
        }
        packer.finish();
    }

    if (batch.remove_sources && packer.any_written() && !packer.any_failed()) {
        for (const std::string& source : placed_whole) run.results.note_source(source, first_result);
        for (const std::string& source : placed_in_part) {
            run.writer.explain(source, "kept: only its first page is on a collage (-sep places every page)");
        }
    }
    return packer.any_written();
}
