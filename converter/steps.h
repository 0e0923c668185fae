// The image function behind each kind of step.
#pragma once

#include "converter/batch_options.h"

// The function that runs a step of this kind on a film; null when this build has no
// image operation for it (the batch then skips the step).
StepFunction step_function(StepKind kind);
