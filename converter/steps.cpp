/*
 * Maps each StepKind to a function that unpacks the step's parameter record and calls the matching
 * glib image step on the film. The record arrives as void*, and each function casts it to the type
 * its kind carries. TASK's destructor frees the record by the same kind. Integer flags in the
 * records become bools, with nonzero meaning set.
 */
#include "converter/steps.h"

#include "imaging/colour_steps.h"
#include "imaging/geometry_steps.h"
#include "imaging/transform_steps.h"

namespace {

glib::StepMeasure step_measure(const Measure& measure) {
    // For example, percent 1 with value 50 gives {true, 50}.
    return glib::StepMeasure{measure.percent != 0, measure.value};
}

bool resize_step(glib::Film& film, void* params) {
    const auto& resize = *static_cast<const ResizeParams*>(params);
    glib::ResizeRequest request;
    request.width = step_measure(resize.width);
    request.height = step_measure(resize.height);
    request.smooth = resize.smooth != 0;
    request.keepProportions = resize.keep_proportions != 0;
    // A size_condition of 1 enlarges only and 2 shrinks only. Any other value applies no
    // condition.
    request.condition = resize.size_condition == 1   ? glib::SizeCondition::kOnlyEnlarge
                        : resize.size_condition == 2 ? glib::SizeCondition::kOnlyShrink
                                                     : glib::SizeCondition::kNone;
    request.fill = resize.fill != 0;
    return glib::ResizeStep(film, request);
}

bool crop_step(glib::Film& film, void* params) {
    const auto& crop = *static_cast<const CropParams*>(params);
    const glib::CropRequest request{step_measure(crop.left), step_measure(crop.top),
                                    step_measure(crop.right), step_measure(crop.bottom),
                                    crop.margins != 0};
    return glib::CropStep(film, request);
}

// The colour's bytes are R, G, B; the fourth is not used.
bool auto_crop_step(glib::Film& film, void* params) {
    const std::uint8_t* rgb = static_cast<const StepColour*>(params)->bytes;
    // Packs the bytes from low to high; for example, 0x10, 0x20, 0x30 give 0x302010.
    const auto colour = static_cast<glib::ColourValue>(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
    return glib::AutoCropStep(film, colour);
}

bool rotate_step(glib::Film& film, void* params) {
    const auto& rotate = *static_cast<const RotateParams*>(params);
    return glib::RotateStep(film, rotate.angle, rotate.interpolate != 0);
}

bool mirror_step(glib::Film& film, void* params) {
    const auto& mirror = *static_cast<const MirrorParams*>(params);
    return glib::MirrorStep(film, mirror.vertical != 0, mirror.horizontal != 0);
}

// The effect number, then its parameters; the record holds at least four values.
bool colour_effect_step(glib::Film& film, void* params) {
    static_assert(kColourEffectMinValues >= 4);
    const auto* numbers = static_cast<const double*>(params);
    // numbers[0] is the effect number and numbers[1] to numbers[3] are its parameters. Values past
    // the fourth are not read here.
    const glib::ColourEffectParameters parameters{{numbers[1], numbers[2], numbers[3]}};
    return glib::ColorEffectStep(film, numbers[0], parameters);
}

bool filter_step(glib::Film& film, void* params) {
    return glib::FilterStep(film, static_cast<const FilterParams*>(params)->filter);
}

bool no_transparency_step(glib::Film& film, void*) { return glib::NoTransparencyStep(film); }

}  // namespace

// Each step calls an image operation of the film; a kind whose operation is not part
// of this build yet stays null.
StepFunction step_function(StepKind kind) {
    switch (kind) {
    case StepKind::Resize:
        return resize_step;
    case StepKind::Crop:
        return crop_step;
    case StepKind::AutoCrop:
        return auto_crop_step;
    case StepKind::Rotate:
        return rotate_step;
    case StepKind::Mirror:
        return mirror_step;
    case StepKind::ColorEffect:
        return colour_effect_step;
    case StepKind::Filter:
        return filter_step;
    case StepKind::NoTransparency:
        return no_transparency_step;
    case StepKind::PaletteFile:
        // A captureless lambda converts to StepFunction just as the named functions do.
        return [](glib::Film& film, void* params) {
            const auto& palette = *static_cast<const PaletteFileParams*>(params);
            return glib::PaletteFileStep(film, palette.path, palette.mode, palette.save_options);
        };
    case StepKind::ToTransparent:  // the colour's bytes are R, G, B
        return [](glib::Film& film, void* params) {
            const std::uint8_t* rgb = static_cast<const StepColour*>(params)->bytes;
            // Unlike auto crop, the bytes are passed as three separate values rather than packed.
            return glib::ToTransparentStep(film, rgb[0], rgb[1], rgb[2]);
        };
    }
    // Reached only for a kind outside the listed cases.
    return nullptr;
}
