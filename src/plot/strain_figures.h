// Strain figures: the fitted ellipse of every strain marker, its lines of no
// finite elongation and principal axes, the outlines of torn markers, and the
// colour ramp of strain.
#pragma once

#include "model/state.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

namespace brevan {

// The colour ramp by the stretch v of a marker's long axis: black up to 1
// (and for a value that is not a number), then lighter to darker reds in
// steps of 1/6 up to 3, and 0x330000 above 3.
Color EllipseColor(double v);

// Appends one straight segment shape (Group tier) and returns it.
LineShape CurveShapeFromLine(double x1, double y1, double x2, double y2, Color color, double width,
                             Group2D& group);

// Which strain figures to draw (the Plot menu's Ellipses, LNFEs and
// Principal Axes).
struct StrainLayers {
  bool ellipses = false;
  bool lnfes = false;
  bool principalAxes = false;
};

// Appends the strain figures of every marker to `group`, with the scroll
// offsets dx, dy added. Outlines of selected intact markers go to the Canvas
// tier (under every collected shape); `pen` is left at the colour and width
// of the last such marker, as the drawing context would be.
void DrawEllipse(const GlobalModule& g, StrainLayers layers, int dx, int dy, Group2D& group,
                 PenState& pen);

// The same, reading the layers and offsets from the view state.
void DrawEllipse(const GlobalModule& g, const ViewState& view, Group2D& group, PenState& pen);

}  // namespace brevan
