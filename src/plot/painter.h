// The cross-section painter. Every paint rebuilds the whole picture from the
// model state as a display list (Group2D) and draws it; the animation frame
// and the plot export draw from the same list.
//
// Typical use in the canvas's paint event:
//   QPainter p(this);
//   PaintCrossSection(p, model, view, size(), model.G.SvAnimation ? &screenPic : nullptr);
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "model/state.h"
#include "plot/build_options.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

class QPainter;

namespace brevan {

// The canvas's size in the main window as laid out, at the 9-point font. The
// model is made for this canvas whatever the window's size: the launch
// model's origin lies 50 pixels above its foot, and a picture fitted to the
// window's width spans it. A window grown with a larger font or opened on a
// larger screen shows more of the cross-section, not another model.
inline constexpr int kCanvasWidth = 1158;
inline constexpr int kCanvasHeight = 565;

// Squared step above which two bed points are not joined (5 pixels).
inline constexpr double kBedGapSquared = 25.0;
// Step above which two old-fault points are not joined.
inline constexpr double kOldFaultGap = 5.0;

// One paint's picture. Before building it recomputes dx and dy from the
// scroll bars (when the view has them) and copies the bed table's check boxes
// into the beds' `shown` flags and the strain table's selection into the
// markers' `ellipSelected` flags (when the view has the tables); the scale
// stores the canvas size in ScrWidth and ScrHeight. Everything is appended to
// `out` in drawing order, in canvas coordinates.
void BuildCrossSection(Model& m, ViewState& view, Group2D& out, int canvasWidth = kCanvasWidth,
                       int canvasHeight = kCanvasHeight);

// The picture alone: reads the model as it stands (no scroll bars, no tables)
// apart from ScrWidth and ScrHeight, which the scale writes. `options` choose
// the rules of a plot file instead of the canvas's (the SVG list has no scale
// and leaves ScrWidth and ScrHeight alone).
void BuildShapes(Model& m, const ViewState& view, Group2D& out, int canvasWidth, int canvasHeight,
                 BuildOptions options = {});

// What the canvas's paint event calls: builds the picture and draws it. While
// the forward run is going (view.runActive) lines are drawn without
// antialiasing. With `screenPic` given (recording on) the animation frame is
// stored there.
void PaintCrossSection(QPainter& p, Model& m, ViewState& view, QSize canvas,
                       QImage* screenPic = nullptr);

// The animation frame: a transparent picture of the canvas's size holding the
// scanned picture (when it is part of the list) and the collected shapes; no
// background, no scale, nothing else drawn straight onto the canvas.
QImage RenderFrame(const Group2D& group, QSize canvas, bool antialias = true);

}  // namespace brevan
