// The launch state: the complete default model.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Gives every property its launch value and builds the default model for a
// canvas of the given height (the program gives the laid-out canvas's 565,
// whatever size the window has).
void SetDefaultValues(Model& m, Int canvasHeight, Messages* messages = nullptr);

}  // namespace brevan
