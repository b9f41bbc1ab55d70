// The scale: grey axis lines through the model origin with ticks at a whole
// number of model units and a label beside every tick.
#pragma once

#include "model/state.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

class QPainter;

namespace brevan {

// The tick step in model units for a scale (model units per pixel): the
// first of 5, 10, 20, 40, 50, 100, ..., 10000 above scale * 50 and not above
// scale * 100, else 1.
Int ScaleStep(double scale);

// Appends the scale for a canvas of the given size (Canvas tier), drawn with
// the current pen width; stores the canvas size in ScrWidth and ScrHeight and
// leaves the pen black. Only the ticks that fall on the canvas are produced.
// With a scale that is not positive and finite, or ticks less than a pixel
// apart, only the two axis lines are drawn.
void BuildScale(GlobalModule& g, const ViewState& view, int canvasWidth, int canvasHeight,
                Group2D& out, PenState& pen);

// Draws the scale straight onto a painter.
void DrawScale(QPainter& p, GlobalModule& g, const ViewState& view, int canvasWidth,
               int canvasHeight);

}  // namespace brevan
