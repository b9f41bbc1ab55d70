// Fault geometry helpers: the derived lines of the active fault, the kink
// solution over a bend and the placement of the first fault vertex.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

void CalcIntercepts(KinematicState& k, bool all);
void SetTSBoundaries(KinematicState& k);
void InitModel(KinematicState& k);
void AdjustSlipIncr(KinematicState& k);

// Slope of segment i's line: the vertical-ramp literal gets the vertical slope.
double RampSlopeOf(double ramp);

// Places xyf(1) outside the bed pile (reads the beds' extent).
void SetFirstPt(GlobalModule& g);

// Puts back the multi-bend fault last drawn with the mouse; n is not used.
void InitMBfault(GlobalModule& g, const DrawnFaultCopy& copy, Int n);

// The kink axis inclination and slip ratio at the bend between segments nr-1
// and nr. `drawingMBfault` is True while a fault is drawn with the mouse; the
// warning goes to `messages` otherwise.
void SolveKink(const GlobalModule& g, bool drawingMBfault, double& angle, double& ratio,
               Messages* messages);

inline const char* const kSolveKinkWarning =
    "Warning: Ramp entered is impossible given the previous ramp. Tessaroc has chosen a value, "
    "but area will not be preserved! Choose 'Undo' from the Edit Menu to go back.";

}  // namespace brevan
