// The ad hoc (digitized) bed set: resampling a drawn bed, the copies between
// the forward beds and the ad hoc set, clearing and shifting it, and opening
// a new bed for drawing. Qt-free; the menu commands ask the questions and
// show the messages, these routines change the model.
#pragma once

#include <vector>

#include "model/state.h"

namespace brevan {

// Fills ad hoc bed nDbeds with the drawn vertices verts[1..n] resampled at
// one spacing L = (measured length) / 499: vertex 1 first, then for every
// step inside a piece the whole part of s / L - 1 points built one after the
// other from the previous point, then the step's end vertex exactly. A gap
// number g (gapIndex[1..ngap], increasing) starts a new piece at vertex g: the
// step into it is neither measured nor filled. A spacing of 0 gives the
// vertices themselves. Writes defBeds(nDbeds, 1..N) and dBed(nDbeds).nPts = N
// and nothing else; never writes past the bed's 1000 points. Does nothing when
// nDbeds is not a bed of the set.
void ReSampleDefBeds(GlobalModule& g, const Vertex* verts, const std::vector<int>& gapIndex, Int n,
                     Int ngap);

// What Forward->Ad Hoc would make: the number of ad hoc beds (the forward
// beds, and with the faults the old faults and the fault trace) and whether
// they fit the set (20 beds of at most 1000 points).
enum class AdHocFit { Fits, TooManyBeds, TooManyPoints };
AdHocFit ForwardToAdHocFit(const GlobalModule& g, bool withFaults);

// Forward->Ad Hoc after its question: the ad hoc set becomes a copy of the
// forward beds in the ad hoc colour; with `withFaults` the old faults (500
// points each) and the fault trace resampled into 500 points follow. Sets
// dbeds. Refuses (changing nothing) when ForwardToAdHocFit says it does not
// fit, and returns that answer.
AdHocFit ForwardToAdHoc(Model& m, bool withFaults);

// Ad Hoc->Forward. `append` (Yes): the ad hoc beds are added after the
// forward beds as growth strata, the forward arrays growing as needed.
// Otherwise (No): they replace the forward beds as pre-growth beds. A bed of
// no points is no bed to copy: it is left out, and the beds copied follow
// one another in their order. Each copy's record gets the line of its own
// points (FitNewBedRecord), so that its row in File > New and in the exported
// model describes it.
void AdHocToForward(Model& m, bool append);
// The same with ad hoc beds 1 to `count` only (at most nDbeds).
void AdHocToForward(Model& m, bool append, Int count);
// How many of ad hoc beds 1 to `count` (at most nDbeds) AdHocToForward
// copies: those that have points.
Int AdHocBedsToCopy(const GlobalModule& g, Int count);

// Clear Ad Hoc Beds after its Yes: the set is empty; the records and points
// stay and are overwritten by the next beds.
void ClearAdHocBeds(GlobalModule& g);

// Move Ad Hoc Beds: shifts every ad hoc point by deltaX model units to the
// right and deltaY up (divided by scale into pixels). Returns false, moving
// nothing, when a shift in pixels is not a finite number (scale 0, 1e999) or
// when it would carry a point beyond the reach of the drawing (model/reach.h;
// a finite but absurd distance such as 1e300). With no ad hoc beds held
// (AdHocBedsHeld) nothing moves and it returns true.
bool MoveAdHocBeds(GlobalModule& g, double deltaX, double deltaY);

// Draw Ad Hoc Bed: opens bed nDbeds + 1 in the ad hoc colour with no points.
// Returns false, changing nothing, when the set already holds 20 beds.
bool OpenAdHocBed(Model& m);

}  // namespace brevan
