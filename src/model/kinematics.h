// The trishear velocity fields and the hanging-wall transport that advance
// the model by one slip increment. They read a KinematicState (the fault, the
// zone, the run values and the caches) and write only what they are given:
// MovePt writes nothing but its point, so candidates can run on any thread.
#pragma once

#include "model/state.h"

namespace brevan {

// Fills RampSin, RampCos for segments 1..nr and TanAlpha from ramp and Alpha.
void FillRunCaches(KinematicState& k);

// Sets the tip frame `a` from ramp(nr) and neg.
void TS_coordTrans(KinematicState& k);

// Advances the tip by one step's propagation, adds one increment to displ and
// refreshes the zone intercepts.
void MoveFault(KinematicState& k);

// Moves one point by one step.
void MovePt(const KinematicState& k, double& x, double& y);
inline void MovePt(const KinematicState& k, Vertex& v) { MovePt(k, v.x, v.y); }

void TStrans(const KinematicState& k, double& x, double& y);
void TStransAsymm(const KinematicState& k, double& x, double& y);
void HWtrans(const KinematicState& k, double& x, double& y, Int i);
void HWtransSS(const KinematicState& k, double& x, double& y, Int i);

}  // namespace brevan
