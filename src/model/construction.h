// Construction of straight beds, growth strata, old-fault traces, strain
// markers and particle-path seeds.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// Builds beds nbedsOld+1..nbeds; starts the growth surface and clips growth
// beds when asked to (messages from the clipping go to `messages`).
void Loadbeds(GlobalModule& g, Int xOffset, Messages* messages);
void LoadOneBed(GlobalModule& g, Int n, Int xOffset);

// Stores the active fault's 500-point trace as old fault nfaults (1..34).
void Loadfaults(GlobalModule& g);

// Fills trace[1..500] with the resampled active fault; never writes past 500.
void DigFaultTrace(const GlobalModule& g, Array1<Vertex, kOldFaultPoints>& trace);

// Clips bed nbeds against the growth surface and rebuilds the surface.
void DefineSurface(GlobalModule& g, Messages* messages);

// Appends rows of strain markers (and path seeds) for the beds; stops at the
// arrays' ends and says so once.
void LoadCircles(GlobalModule& g, Messages* messages);

// Appends one row of circles. Returns false when an array was full.
bool CalcCirclePP(GlobalModule& g, Int nCircles, const double* angles, double rad, double stepLen,
                  double rowDip, double xStart, double yStart);

inline const char* const kBedBelowSurface =
    "Bed specified is completely below the surface so nothing was was clipped!";

}  // namespace brevan
