// Starting a program the front-end does not wait for.
#pragma once

#include "frontend/program_calls.h"

namespace frontend {

// Starts the call's program detached, with its argument list (no shell); false when
// it cannot be started.
bool start_detached(const ProgramCall& call);

}  // namespace frontend
