// Construction of straight beds, growth strata, old-fault traces, strain
// markers and particle-path seeds.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Builds beds nbedsOld+1..nbeds; starts the growth surface when the first
// growth bed is built and clips growth beds when ClipGrowth is on (messages
// from the clipping go to `messages`). Bed arrays too small for a bed are
// grown first.
void Loadbeds(GlobalModule& g, Int xOffset, Messages* messages);
void LoadOneBed(GlobalModule& g, Int n, Int xOffset);

// Where the beds of a new model start: 50 model units right of the origin,
// in whole pixels (the LeftEdge that New Model sets). A scale so small that
// the distance lies beyond the far reach of the drawing is taken as that
// reach; a scale that is no number gives 0.
Int NewModelLeftEdge(double scale);

// Gives bed i the record New Model builds such a bed from, taken from its
// points: the dip and fitted intercept of the least-squares line through
// them (DefinedLineFit), and as elevation the height of that line where the
// beds of a new model start (NewModelLeftEdge), in model units. A bed with
// no line (fewer than two points, or all of them at one x) keeps its dip and
// intercept, and its elevation is taken at its first point; so is the
// elevation of a line that starts beyond the numbers of model units at the
// model's scale. Beyond them at its first point too, or with no point, the
// bed keeps the elevation it had.
void FitBedRecord(GlobalModule& g, Int i);
// FitBedRecord for a bed just put in the model from points of its own (a
// copy of an ad hoc bed), whose record still describes the bed it replaced:
// a bed with no line gets the flat line through its first point (dip 0)
// rather than the dip of that record.
void FitNewBedRecord(GlobalModule& g, Int i);

// Stores the active fault's 500-point trace as old fault nfaults. Returns
// false and stores nothing when nfaults is outside 1..34.
bool Loadfaults(GlobalModule& g);

// Fills trace[1..500] with the active fault resampled from xyf(1) to the tip
// and returns how many points the resampling made (at most 500). Positions
// after those repeat the tip, so every one of the 500 points lies on the
// fault. The first and the tip segment are measured from their vertices (the
// tip segment's ramplength may hold the unbounded value), the segments
// between them by ramplength. When the spacing of one 499th of the length
// would need more than 500 points (many short segments), the spacing is
// widened until the trace fits; every vertex is always on it.
Int DigFaultTrace(const GlobalModule& g, Array1<Vertex, kOldFaultPoints>& trace);

// Clips bed nbeds against the growth surface and rebuilds the surface.
// Crossings are not limited in number. Beds built towards smaller x are
// clipped like beds built towards larger x, mirrored; a surface running the
// other way than the bed is read from its other end.
void DefineSurface(GlobalModule& g, Messages* messages);

// Appends rows of strain markers (and path seeds) for the beds; stops at the
// arrays' ends (3744 markers, 936 paths) and says so once per kind.
void LoadCircles(GlobalModule& g, Messages* messages);

// What CalcCirclePP had to leave out because an array was full.
struct CircleRowOverflow {
  bool markers = false;  // a marker (and every marker after it) was not made
  bool paths = false;    // a path seed was not made
};

// Appends one row of circles. Stops at the first marker that does not fit;
// seeds that do not fit are skipped while markers go on.
CircleRowOverflow CalcCirclePP(GlobalModule& g, Int nCircles, const double* angles, double rad,
                               double stepLen, double rowDip, double xStart, double yStart);

inline const char* const kBedBelowSurface =
    "Bed specified is completely below the surface so nothing was was clipped!";
inline const char* const kTooManyMarkers =
    "Too many strain markers: only the first 3744 were made.";
inline const char* const kTooManyPaths =
    "Too many particle paths: only the first 936 were made.";

}  // namespace brevan
