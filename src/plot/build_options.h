// Which rules a display list is built by. The canvas has its own; the PDF and
// SVG plot files keep a few rules of their own where they differ from the
// canvas (the PDF's scale and strain figures, the SVG's gap test and strain
// figures). Everything else is the canvas's code and the canvas's list.
#pragma once

#include "model/state.h"
#include "model/whole.h"

namespace brevan {

enum class PlotRules { Canvas, Pdf, Svg };

struct BuildOptions {
  PlotRules rules = PlotRules::Canvas;
};

// Strain markers per row as new markers are laid out: Int((BedLength - 30) / 20).
inline Int MarkersPerRow(double bedLength) { return Truncated((bedLength - 30.0) / 20.0); }

}  // namespace brevan
