/*
 * TASK ties a step kind to its image function and owns the step's parameter record.
 */
#include "converter/batch_options.h"

#include "converter/steps.h"

// The function is looked up once, at construction, and is null when the build has none.
TASK::TASK(StepKind step_kind, void* step_params)
    : kind(step_kind), step(step_function(step_kind)), params(step_params) {}

// Each record is freed as the type its kind carries. ColorEffect holds a double array, so it needs
// delete[]. ToTransparent and AutoCrop share the StepColour type.
TASK::~TASK() {
    switch (kind) {
    case StepKind::Resize: delete static_cast<ResizeParams*>(params); break;
    case StepKind::Rotate: delete static_cast<RotateParams*>(params); break;
    case StepKind::Crop: delete static_cast<CropParams*>(params); break;
    case StepKind::Filter: delete static_cast<FilterParams*>(params); break;
    case StepKind::Mirror: delete static_cast<MirrorParams*>(params); break;
    case StepKind::ColorEffect: delete[] static_cast<double*>(params); break;
    case StepKind::PaletteFile: delete static_cast<PaletteFileParams*>(params); break;
    case StepKind::ToTransparent:
    case StepKind::AutoCrop: delete static_cast<StepColour*>(params); break;
    // This step has no record to free.
    case StepKind::NoTransparency: break;
    }
}
