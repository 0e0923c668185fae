// The converter's job records: the batch-wide options the command line fills, and the
// image steps (TASK) with their parameter records.
#pragma once

#include <cstdint>

#include "foundation/gen_array_ptr.h"
#include "foundation/gen_string.h"

namespace glib {
class Film;
class BMPSave;
}  // namespace glib

// A size or position: a plain value, or a percentage of the source width or height.
struct Measure {
    int percent = 0;
    float value = 0.0f;
};

// A colour as the steps take it: R, G, B, then A (255 once an option sets it).
struct StepColour {
    std::uint8_t bytes[4] = {0, 0, 0, 0};
};

struct ResizeParams {
    Measure width;
    Measure height;
    int smooth = 0;
    int keep_proportions = 0;
    int size_condition = 0;  // 0 none, 1 only enlarge, 2 only shrink
    int fill = 0;
};

struct RotateParams {
    float angle = 0.0f;
    int interpolate = 0;
};

struct CropParams {
    Measure left;
    Measure top;
    Measure right;
    Measure bottom;
    int margins = 0;
};

struct FilterParams {
    int filter = 0;
};

struct MirrorParams {
    int vertical = 0;
    int horizontal = 0;
};

struct PaletteFileParams {
    char* path = nullptr;  // heap copy, owned
    int mode = 0;
    glib::BMPSave* save_options = nullptr;

    PaletteFileParams() = default;
    PaletteFileParams(const PaletteFileParams&) = delete;
    PaletteFileParams& operator=(const PaletteFileParams&) = delete;
    ~PaletteFileParams() { delete[] path; }
};

// The colour-effect record is a bare array of doubles (new[]): the effect number, its
// parameters, then 0.0. It always holds at least this many values, so that an effect
// given fewer parameters than it reads finds zeros.
inline constexpr std::uint32_t kColourEffectMinValues = 5;

enum class StepKind {
    Resize,
    Rotate,
    Crop,
    Filter,
    Mirror,
    ColorEffect,
    PaletteFile,
    ToTransparent,
    AutoCrop,
    NoTransparency,
};

using StepFunction = bool (*)(glib::Film& film, void* params);

// One image step. It owns its parameter record, whose type follows from the kind.
struct TASK {
    TASK(StepKind step_kind, void* step_params);
    ~TASK();
    TASK(const TASK&) = delete;
    TASK& operator=(const TASK&) = delete;

    StepKind kind;
    StepFunction step;  // null: this step is not available in this build
    void* params;
};

struct BATCH_OPTIONS {
    gen::array_ptr<TASK> tasks;
    int subfolders = 0;
    gen::string source_folder;
    gen::string dest_folder;
    gen::string source_pattern;
    gen::string list_file;
    std::uint8_t overwrite = 0;
    std::uint8_t separate_pages = 0;
    std::uint8_t unite = 0;
    gen::string unite_name;
    gen::string out_ext;
    gen::string dest_file;
    std::uint8_t back_colour[4] = {0xFF, 0xFF, 0xFF, 0x00};
    int max_size = 0;
    int sort_order = 0;  // 0 as found, 1 A to Z, 2 Z to A
    std::uint8_t remove_sources = 0;
    std::uint8_t remove_exif = 0;
    std::uint8_t image_info = 0;
    std::uint8_t keep_ext = 0;
    std::uint8_t log = 0;
    gen::string log_path;
    int collage_columns = 0;
    int collage_rows = 0;
    std::uint8_t collage = 0;
    int collage_per_file = 0;
    int collage_hgap = 0;
    int collage_vgap = 0;
    gen::array_ptr<gen::string> files;
    std::uint8_t help = 0;
    std::uint8_t confirm = 1;
};
