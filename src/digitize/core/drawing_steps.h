// The drawing steps of the canvas's two drawing modes, without the canvas:
// a multi-bend fault drawn segment by segment, and an ad hoc bed drawn vertex
// by vertex and resampled after every release. The points are stored pixels
// (the canvas point less the scroll offsets). Qt-free.
#pragma once

#include <vector>

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// What a step tells the canvas about the drawing.
enum class DrawOutcome {
  Going,   // the drawing goes on
  Ended,   // the drawing has ended (prompt to close)
  NoRoom,  // ended at the last vertex the arrays hold (prompt to close, message)
};

// ---- Multi-bend fault ---------------------------------------------------

// The fault drawing's share of the window: its mode flag and the copy of the
// last drawn fault, which File > New can put back.
struct FaultDrawing {
  bool& DrawingMBfault;
  DrawnFaultCopy& copy;
  Messages* messages = nullptr;  // SolveKink's warning (never shown while drawing)
};

// True from the first press of a drawn fault to its release: the first
// segment is not placed yet.
bool FirstSegmentPending(const GlobalModule& g);

// The press at stored point p. A press that would need a vertex beyond the
// arrays ends the fault with the segments drawn so far (NoRoom).
DrawOutcome FaultPress(GlobalModule& g, FaultDrawing& f, Vertex p);
// A drag to stored point p: the last segment follows the pointer (not during
// the first segment's drag, whose start is placed only at its release).
void FaultDrag(GlobalModule& g, FaultDrawing& f, Vertex p);
// The release at stored point p, d the stored press point. A first segment of
// zero length (without a flat start) places nothing and the fault stays armed.
// A release within 2 pixels (strictly) of the last fixed vertex ends the fault.
DrawOutcome FaultRelease(GlobalModule& g, FaultDrawing& f, Vertex d, Vertex p);

// Segment nr re-derived with its end at p: angle, slope, length, the bend at
// its start (kink axis and slip) and the intercepts.
void RederiveLastSegment(GlobalModule& g, FaultDrawing& f, Vertex p);

// ---- Ad hoc bed ---------------------------------------------------------

// The bed drawing's share of the window: its mode flag, the vertices drawn
// so far (used from 1) and the gaps.
struct BedDrawing {
  bool& DrawingBedWithMouse;
  Array1<Vertex, 100>& tempVert;
  int& nTempVert;
  int& ngap;
  std::vector<int>& gapIndex;
};

// The press at stored point p; `gap` (Alt held) makes the step into this
// vertex a gap. A press that would need vertex 101 ends the bed with the
// vertices drawn so far (NoRoom).
DrawOutcome BedPress(GlobalModule& g, BedDrawing& b, Vertex p, bool gap);
void BedDrag(BedDrawing& b, Vertex p);
// The release: the vertex lands at p; a click within 2 pixels (inclusive) of
// the previous vertex ends the bed, dropping its own vertex. The bed is
// resampled in every case.
DrawOutcome BedRelease(GlobalModule& g, BedDrawing& b, Vertex p);
// The double click that ends the bed, dropping the vertex of its second click.
// Does nothing (Going) when no bed is drawn.
DrawOutcome BedDoubleClick(GlobalModule& g, BedDrawing& b);

}  // namespace brevan
