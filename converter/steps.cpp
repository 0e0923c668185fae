#include "converter/steps.h"

// Each step calls an image operation of the film; a kind whose operation is not part
// of this build yet stays null.
StepFunction step_function(StepKind kind) {
    switch (kind) {
    case StepKind::Resize:          // geometry: stretch
    case StepKind::Rotate:          // rotate
    case StepKind::Crop:            // geometry: crop
    case StepKind::Filter:          // neighbourhood filters
    case StepKind::Mirror:          // mirror
    case StepKind::ColorEffect:     // colour effects
    case StepKind::PaletteFile:     // palette files
    case StepKind::ToTransparent:   // colour transparency
    case StepKind::AutoCrop:        // geometry: auto-crop
    case StepKind::NoTransparency:  // laying over the background
        return nullptr;
    }
    return nullptr;
}
