// The whole-model transforms: turning the model about a centre, moving it by
// distances in model units, and setting the scale and origin with an optional
// rescale of the stored model. They work on the model state alone.
//
// Each transform has a check that says why it cannot go ahead (an empty text
// when it can). A transform is only carried out after its check passed, so a
// refused transform changes nothing and none leaves a number that is not
// finite, or a zero scale, in the model. Nor does any carry a point, the tip
// or a bed's height beyond the reach of the drawing (model/reach.h): a finite
// but absurd distance, centre or rescale factor is refused as too large.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "model/state.h"

namespace brevan {

// ---- The point sets the transforms carry along ---------------------------

// Calls f(v) for every stored point that a whole-model transform carries
// along, set by set: the fault's vertices 1..nr+1 (the tip included), the
// forward beds, the ad hoc beds while any are held (AdHocBedsHeld), the
// strain markers, the particle paths and the old faults (none while nfaults
// <= 0). The growth surface is not among them. Counts beyond an array's bounds stop at them.
template <class G, class F>
void ForEachCarriedPoint(G& g, F&& f) {
  const Int nVertices = std::clamp<Int>(g.nr + 1, 0, kMaxFaultVertices);
  for (Int i = 1; i <= nVertices; ++i) f(g.xyf[static_cast<size_t>(i)]);

  const Int nBeds = std::min<Int>({g.nbeds, g.beds.ubound1(), static_cast<Int>(g.bed.size()) - 1});
  for (Int i = 1; i <= nBeds; ++i) {
    const Int n = std::clamp<Int>(g.bed[static_cast<size_t>(i)].nPts, 0, g.beds.ubound2());
    auto* row = g.beds.row(i);
    for (Int j = 1; j <= n; ++j) f(row[j]);
  }

  if (AdHocBedsHeld(g)) {
    const Int nAdHoc =
        std::min<Int>({g.nDbeds, g.defBeds.ubound1(), static_cast<Int>(g.dBed.size()) - 1});
    for (Int i = 1; i <= nAdHoc; ++i) {
      const Int n = std::clamp<Int>(g.dBed[static_cast<size_t>(i)].nPts, 0, g.defBeds.ubound2());
      auto* row = g.defBeds.row(i);
      for (Int j = 1; j <= n; ++j) f(row[j]);
    }
  }

  const Int nMarkers = std::min<Int>(g.n_ellipse, g.ellipse.ubound1());
  const Int nOutline = std::clamp<Int>(g.ptperEllps, 0, g.ellipse.ubound2());
  for (Int k = 1; k <= nMarkers; ++k) {
    auto* row = g.ellipse.row(k);
    for (Int j = 1; j <= nOutline; ++j) f(row[j]);
  }

  const Int nPaths =
      std::min<Int>({g.nPP, g.PP.ubound1(), static_cast<Int>(g.nPPsteps.size()) - 1});
  for (Int k = 1; k <= nPaths; ++k) {
    const Int n = std::clamp<Int>(g.nPPsteps[static_cast<size_t>(k)], 0, g.PP.ubound2());
    auto* row = g.PP.row(k);
    for (Int j = 1; j <= n; ++j) f(row[j]);
  }

  const Int nOld = std::min<Int>(g.nfaults, g.oldFaults.ubound1());
  const Int nTrace = std::min<Int>(kOldFaultPoints, g.oldFaults.ubound2());
  for (Int m = 1; m <= nOld; ++m) {
    auto* row = g.oldFaults.row(m);
    for (Int j = 1; j <= nTrace; ++j) f(row[j]);
  }
}

// Refits every forward bed's `dip` and `fitIntercept` to the least-squares
// line through its points. A bed that has no line (DefinedLineFit: fewer
// than two points, or all of them at one x) keeps the values it had.
void RefitBedDips(GlobalModule& g);

// ---- Rotate Model --------------------------------------------------------

// The turning matrix for an angle in degrees (taken within one turn), built with the model's own
// quarter-turn literal: off the diagonal it differs from -sin and +sin of the
// angle by up to about 5e-13 (4.8e-13 at an angle of 0).
struct TurnMatrix {
  double R11, R12, R21, R22;
};
TurnMatrix ModelTurnMatrix(double angle);

// True when a turn or a rescale refits the forward beds' dips to their
// carried points (RefitBedDips): while ad hoc beds are held, and while the
// model file's flag `dbeds` is set with none held, as in a model saved with
// ad hoc beds and opened again (the file keeps the flag, not the beds).
inline bool RefitsBedDips(const GlobalModule& g) { return g.dbeds || AdHocBedsHeld(g); }

// Turns every carried point by `angle` degrees (positive: clockwise on the
// screen; taken within one turn) about (cx, cy), then re-derives the fault's segment slopes and
// angles, the kink slopes 1..nr-1, the trishear-zone boundaries and every
// intercept; the forward beds' dips are refitted while RefitsBedDips holds.
void RotateModel(GlobalModule& g, double angle, double cx, double cy);
std::string CheckRotate(const GlobalModule& g, double angle, double cx, double cy);

// ---- Move Model ----------------------------------------------------------

// Shifts every carried point by dX model units to the right and dY up (dX /
// scale and dY / scale pixels), adds the pixel shift dY / scale to every
// forward bed's elevation and recomputes the intercepts.
void MoveModel(GlobalModule& g, double dX, double dY);
std::string CheckMove(const GlobalModule& g, double dX, double dY);

// ---- Set Scale and Origin -------------------------------------------------

// Model units per pixel from a pixel count and the same distance in units;
// the signs do not count.
inline double ScaleFrom(double pixels, double units) { return std::fabs(units / pixels); }

struct ScaleRequest {
  double pixels = 100.0;
  double units = 100.0;
  bool setOrigin = false;  // the origin becomes (originX, originY)
  Int originX = 0;
  Int originY = 0;
  bool rescale = false;  // the stored model keeps its model coordinates
};

// The most a rescale may shrink or stretch the model: beyond it a shrink
// followed by the stretch back no longer gives the points back to a
// millionth of a pixel.
constexpr double kMaxRescale = 1e6;

// Why the typed numbers cannot give a scale (checked before a point is picked).
std::string CheckScaleNumbers(const GlobalModule& g, double pixels, double units);
// Why a rescale by these numbers would shrink or stretch the model too far
// (checked before a point is picked, when "rescale current model" is on).
std::string CheckRescaleFactor(const GlobalModule& g, double pixels, double units);
// The whole check, with the picked origin.
std::string CheckSetScale(const GlobalModule& g, const ScaleRequest& request);
// Sets the scale and origin; then rescales the model or re-expresses the
// forward beds' elevations for the new scale and origin.
void SetScaleAndOrigin(GlobalModule& g, const ScaleRequest& request);

// Carries the model over from the old scale and origin to those now in the
// model state, so that every carried point keeps its model coordinates; the
// run lengths, slip increments and marker radius follow the ratio; the
// forward beds' dips are refitted while RefitsBedDips holds.
void ReScaleModel(GlobalModule& g, double oldScale, Int oldOriginX, Int oldOriginY);
// Without a rescale: each forward bed's elevation becomes the model y, under
// the new scale and origin, of the height at which it was built.
void ReExpressElevations(GlobalModule& g, double oldScale, Int oldOriginY);

// ---- Messages --------------------------------------------------------------

inline const char* const kScaleNeedsNumbers =
    "Please enter the number of pixels and the equivalent distance in units, both as numbers "
    "other than 0.";
inline const char* const kValueTooLarge =
    "One of the values entered is too large to be used. Please enter a smaller number.";
inline const char* const kScaleOutOfRange =
    "These numbers give a scale that cannot be used. Please enter a pixel count and a distance "
    "closer to each other in size.";
inline const char* const kModelScaleUnusable =
    "The model cannot be moved while its scale is not a positive number. Please set the scale "
    "first (Model > Set Scale and Origin).";
inline const char* const kTurnTooFar =
    "The centre of rotation is too far from the model: this turn would carry the model far "
    "outside the drawing, so nothing was changed. Please choose a centre closer to the model.";
inline const char* const kRescaleTooLarge =
    "The rescale factor (the present scale over the new one) is too large to be used: the model "
    "would shrink or grow more than a million times, or reach far outside the drawing. Please "
    "enter numbers closer to the present scale, or leave \"rescale current model\" unchecked.";
inline const char* const kBeyondRange =
    "This would carry the model beyond the range of numbers that can be stored, so nothing was "
    "changed.";

}  // namespace brevan
