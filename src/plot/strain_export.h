// The strain figures as the two plot files draw them. Both count markers per
// row like the canvas (every fifth marker of a row in the second style) but
// differ from it and from each other:
// - PDF: a marker is broken when a step of its outline is longer than
//   sqrt(100 / scale); an intact marker is drawn as its outline polygon
//   (filled first by the colour ramp when colour fill is on) or, while still
//   practically round, as the circle of the initial radius; LNFEs have a half
//   length of 7 and, like the principal axes, are drawn for broken markers
//   too, each in a pass of its own.
// - SVG: broken above sqrt(2) * radius like the canvas; the fill is an ellipse
//   of its own under the outline circle or turned ellipse; LNFEs have a half
//   length of the initial radius; principal axes are drawn for every
//   non-circular intact marker.
// All shapes go to the Group tier; points are shifted by the view's dx, dy.
#pragma once

#include "model/state.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

namespace brevan {

// The PDF's pen width as the drawing leaves it (the fill of a marker is edged
// with the width left by the marker before it). Starts at 0.
struct PdfPen {
  double width = 0.0;
};

void DrawEllipsePDF(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen);
void DrawLNFEpdf(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen);
void DrawPrincipalAxesPDF(const GlobalModule& g, int dx, int dy, Group2D& out, PdfPen& pen);

// The SVG strain figures, each kind gated by its Plot item.
void DrawSVGStrain(const GlobalModule& g, const PlotSwitches& plot, Group2D& out);

}  // namespace brevan
