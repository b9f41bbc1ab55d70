// Model changes shared by the model definition dialogs, free of any widget:
// the point count of new beds, the typed (straight) fault, keeping the active
// fault as an old fault, and a new segment at the tip.
#pragma once

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

// More points than this in one new bed is taken for a mistyped bed length or
// spacing rather than a bed anyone wants (every point is moved at every step).
constexpr Int kMaxNewBedPoints = 100000;

inline const char* const kBadBedPointCount =
    "The bed length and point spacing give no usable number of points for a new bed. "
    "Set a point spacing other than 0 and a bed length of at least one spacing "
    "(at most 100000 points), then try again.";

inline const char* const kBadScale =
    "The model scale must be a positive number before a new model can be built.";

inline const char* const kOldFaultsFull =
    "This model already keeps 34 old faults, the most it can hold, so no new fault can be started.";

// Int(BedLength / |BedPtSpacing|), or 0 when that is no usable point count
// (spacing 0, fewer than one point, more than kMaxNewBedPoints, not a number).
Int NewBedPointCount(const GlobalModule& g);

// The sense of the model's fault, the sense the fault sheets propose: True
// for a normal fault. A thrust propagates its tip as its hanging wall goes
// up, a normal fault as its hanging wall goes down, so the ratio of
// propagation to slip is positive for a thrust and negative for a normal
// fault whichever way the fault last moved: a restoration (a grid search)
// leaves a thrust with a negative slip and a positive ratio. Without a ratio
// the slip's sign tells.
bool FaultIsNormal(const GlobalModule& g);

// `value` with the sign of the sense: its magnitude, negated for a normal
// fault (no sign on zero).
double WithSense(double value, bool normal);

// The typed fault: vertex 2 at the typed point (the tip, or with RampUp the
// bend where the flat ramps up, with a ramp of zero length and its kink axis
// there), the unbounded first segment, and the tip as last defined. Reads
// nr, ramp, neg, RampUp, parallel, Alpha and slipIncr(1).
void PlaceTypedFault(GlobalModule& g, double tipX, double tipY);

// Completes the typed fault against the beds present: xyf(1) behind the
// beds, the trishear-zone slopes, the ramp slopes and every intercept.
void FinishTypedFault(GlobalModule& g);

// Length of the active fault along its vertices xyf(1)..xyf(nr+1).
double FaultTraceLength(const GlobalModule& g);

// Keeps the active fault as old fault number nfaults (already raised, 1..34).
// A fault of no length is kept as its single point repeated 500 times.
void StoreOldFault(GlobalModule& g);

}  // namespace brevan
