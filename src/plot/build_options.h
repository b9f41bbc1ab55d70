// Which rules a display list is built by. The canvas has its own; the PDF and
// SVG plot files keep a few rules of their own where they differ from the
// canvas (the PDF's scale and strain figures, the SVG's gap test and strain
// figures). Everything else is the canvas's code and the canvas's list.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "model/state.h"

namespace brevan {

enum class PlotRules { Canvas, Pdf, Svg };

struct BuildOptions {
  PlotRules rules = PlotRules::Canvas;
};

// The whole part of v, held within the range of Int (0 for a value that is
// not a number).
inline Int SaturatingInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kTop = 9.2e18;  // below the largest Int
  if (v >= kTop) return static_cast<Int>(kTop);
  if (v <= -kTop) return -static_cast<Int>(kTop);
  return static_cast<Int>(v);
}

// Strain markers per row as new markers are laid out: Int((BedLength - 30) / 20).
inline Int MarkersPerRow(double bedLength) { return SaturatingInt((bedLength - 30.0) / 20.0); }

}  // namespace brevan
