// Stored pixels, canvas pixels and model units, and the scroll offsets that
// follow the scroll bars. Qt-free.
#pragma once

#include "model/state.h"

namespace brevan {

// Pixel position to model units: mx = (x - OriginX) * scale,
// my = (OriginY - y) * scale. The differences are taken as doubles (exact for
// any drawing; an origin at the ends of the integer range cannot overflow).
// No scroll offset is removed: pass the stored position to convert.
void ScreenToModel(const GlobalModule& g, Int x, Int y, double& mx, double& my);

// The same for a real pixel position.
void ScreenToModelReal(const GlobalModule& g, double x, double y, double& mx, double& my);

// The two halves of ScreenToModelReal.
double XmodXscr(const GlobalModule& g, double x);
double YmodYscr(const GlobalModule& g, double y);

// The range a scroll bar spans: 2 * DrawingAreaDim less the visible part of
// the canvas (the canvas size less the other bar's thickness).
int ScrollRange(int drawingAreaDim, int canvasSize, int barThickness);

// One scroll offset from a scroll-bar value (0..100, 50 = unscrolled):
// (50 - value) * range / 100, truncated toward zero. A range of 0 or less
// leaves the offset as it was.
int ScrollOffset(int value, int range, int current);

// Both offsets at once, as the paint recomputes them: barX is the horizontal
// bar's value (it gives dx), barY the vertical one's (dy). `checkRange`
// false skips the test that the range is positive (the wheel handler's rule).
void UpdateScrollOffsets(int& dx, int& dy, int barX, int barY, int canvasWidth, int canvasHeight,
                         int drawingAreaDim, int barThickness = 16, bool checkRange = true);

}  // namespace brevan
