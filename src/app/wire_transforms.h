// Hooks the whole-model transform sheets into the main window's Model menu.
#pragma once

namespace brevan {

class Window1;
struct TransformContext;

// Registers Model > Rotate Model, Move Model and Set Scale and Origin.
void InstallTransforms(Window1& w);

// The window's model, services, canvas and scroll offsets as the transform
// sheets use them.
TransformContext TransformContextOf(Window1& w);

}  // namespace brevan
