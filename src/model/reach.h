// How far from the drawing's 0, 0 a command that moves stored geometry may
// carry it. The reach lies far outside any drawing (a section scanned at 600
// dpi is some 10^4 pixels across) and within it a double still holds every
// coordinate to about 1.5e-8 pixel, so a move and the move back give every
// point back to well under a millionth of a pixel. Beyond it a finite but
// absurd distance (1e300) would leave the model where a move back collapses
// it: a command refuses such a move before anything changes.
#pragma once

#include <algorithm>
#include <cmath>

#include "model/state.h"

namespace brevan {

constexpr double kFarReach = 1e8;  // pixels

// The farther of a point's two coordinates from 0.
inline double ReachOf(const Vertex& v) { return std::max(std::fabs(v.x), std::fabs(v.y)); }

// True when a value (a coordinate, a height in pixels) carried from `before`
// to `after` would end beyond the reach and farther out than it was. A value
// that already lay beyond it (a model read from a file) may still be carried
// back towards the drawing.
inline bool CarriedBeyondReach(double before, double after) {
  return std::fabs(after) > kFarReach && std::fabs(after) > std::fabs(before);
}
inline bool CarriedBeyondReach(const Vertex& before, const Vertex& after) {
  return ReachOf(after) > kFarReach && ReachOf(after) > ReachOf(before);
}

}  // namespace brevan
