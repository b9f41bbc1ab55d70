// The scale of the PDF plot: grey hairline axes through the drawn model
// origin, ticks 5 points long at whole model units and a label beside each.
// Unlike the canvas's scale its tick steps start at 10, its vertical-axis
// labels start 32 points left of the axis, and its ticks stop at the edges of
// the canvas-sized region of the page.
#pragma once

#include "model/state.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

namespace brevan {

// The first of 10, 20, 40, 50, 100, ..., 10000 above scale * 50 and not above
// scale * 100, else 1.
Int PdfScaleStep(double scale);

// Appends the scale (Canvas tier, width 0) for a canvas of the given size,
// through the scrolled origin (OriginX + dx, OriginY + dy); stores the
// canvas size in ScrWidth and ScrHeight. Ticks and labels point away from the
// canvas's centre. With a scale that is not positive and finite, or ticks
// less than a point apart, only the two axis lines are drawn.
void DrawScalePDF(GlobalModule& g, const ViewState& view, int canvasWidth, int canvasHeight,
                  Group2D& out);

}  // namespace brevan
