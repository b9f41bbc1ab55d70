/*
 * Resets the model to its launch state: plain settings first, then the default geometry, built in
 * an order the calls depend on. Bed records get their elevations and colours, Loadbeds builds
 * their points, and LoadCircles seeds markers on those beds. Only then is the fault placed,
 * because SetFirstPt reads the extent of the built beds. The fault's slopes and intercepts are
 * derived last, from its vertices and angles.
 */
#include "model/defaults.h"

#include <cmath>

#include "model/construction.h"
#include "model/fault.h"
#include "model/whole.h"

namespace brevan {

void SetDefaultValues(Model& m, Int canvasHeight, Messages* messages) {
  GlobalModule& g = m.G;
  DefaultsModule& D = m.D;

  g.dbeds = false;
  g.OriginX = 30;
  // The origin sits 50 px above the canvas bottom: a 565 px canvas gives OriginY = 515.
  g.OriginY = canvasHeight - 50;

  g.ScrOriginX = 0;
  g.ScrOriginY = 0;
  g.SvAnimation = false;
  g.nfaults = 0;
  g.BedPtSpacing = 2.0;
  g.CenterConc = 1.0;
  g.plotPP = false;
  g.NormVelField = true;
  g.i_display = 2;
  g.Alpha = 0.0;
  g.nPP = 0;
  g.LeftEdge = 50;
  g.scale = 1.0;
  g.BedLength = 1000.0;
  g.ClipGrowth = true;
  g.nSurfVert = 0;
  g.calcStrain = true;
  g.parallel = true;
  g.RampUp = false;
  g.highRes = false;
  g.Slip = 100.0;
  g.n_ellipse = 0;
  g.displ = 0.0;
  g.prop = 0.0;
  g.nr = 1;
  g.neg = 1;
  g.nbeds = 5;
  g.nbedsStart = 5;

  // A 30 degree ramp rising to the right and a 60 degree trishear zone.
  g.ramp[1] = -0.5235987755981373;
  g.gamma = 0.5235987755981373;
  g.HWgamma = 0.5235987755981373;
  g.FWgamma = 0.5235987755981373;
  g.PS_ratio = 1.5;
  g.slipIncr[1] = 2.0;

  for (Int k = 1; k <= 682; ++k) g.nPPsteps[static_cast<size_t>(k)] = 0;

  D.GrowthStrataColor = 0xFF8000;
  D.GrowthStrataWeight = 1.0f;
  D.preGrowthColor = 0x000000;
  D.preGrowthWeight = 1.0f;
  D.OFcolor = 0x808080;
  D.OFweight = 2.0f;
  D.DefBedsColor = 0x804000;
  D.DefBedsWeight = 1.0f;
  g.Fault.faultWeight = 2.0f;
  g.Fault.faultColor = 0x000000;
  g.Fault.zoneColor = 0xB3B3B3;
  g.Fault.zoneWeight = 1.0f;
  g.Fault.kinkColor = 0x00B300;
  g.Fault.kinkWeight = 1.0f;

  // With the values above this is 1000 / 2 = 500 points per bed. fabs keeps the count positive for
  // a negative spacing.
  const Int nPts = Truncated(g.BedLength / std::fabs(g.BedPtSpacing));
  // Capacity for every bed slot is made before the loop below writes all kMaxBeds records.
  g.EnsureBedCapacity(kMaxBeds, nPts);
  for (Int j = 1; j <= kMaxBeds; ++j) {
    BedProperties& b = g.bed[static_cast<size_t>(j)];
    b.nPts = nPts;
    b.dip = 0.0;
    // Beds 1..5 lie flat at elevations 0, 30, 60, 90 and 120. Slots after nbeds only get elevation
    // -100 and keep whatever colour and weight they had.
    if (j <= g.nbeds) {
      b.elevation = 30.0 * static_cast<double>(j - 1);
      b.color = D.preGrowthColor;
      b.weight = D.preGrowthWeight;
    } else {
      b.elevation = -100.0;
    }
    b.shown = true;
  }

  // With nbedsOld at 0, Loadbeds builds beds 1..nbeds from the records just set.
  g.nbedsOld = 0;
  Loadbeds(g, g.LeftEdge, messages);

  g.ptperEllps = 15;
  LoadCircles(g, messages);

  // The tip starts 300 px right of the origin at origin height, e.g. x = 330 for OriginX 30.
  g.xyf[2] = Vertex{static_cast<double>(g.OriginX + 300), static_cast<double>(g.OriginY)};
  // This must follow Loadbeds, since it reads the beds' extent. With RampUp off and a nonzero
  // ramp, xyf(1) goes to y = ymax + 200 on the ramp's line through the tip.
  SetFirstPt(g);
  g.ramplength[1] = kUnboundedTyped;
  g.rampDispl[1] = 0.0;
  g.x_old = g.xyf[2].x;
  g.y_old = g.xyf[2].y;
  // The boundary slopes and segment slopes must exist before CalcIntercepts reads them.
  SetTSBoundaries(g);
  for (Int k = 1; k <= g.nr; ++k) g.rampSlope[k] = RampSlopeOf(g.ramp[k]);
  CalcIntercepts(g, true);

  // The first target is kept so that ExtendTarget can add it again for each further run.
  g.firstSlip = g.Slip;
  g.parallel = true;
  g.AsymmTS = false;
  g.HWpercent = 0.5;
  g.ClipGrowth = true;
  g.strn.normalColor = 0xFF0000;
  g.strn.fifthColor = 0x0000FF;
  g.strn.normalWeight = 1.0f;
  g.strn.fifthWeight = 1.0f;
  g.strn.lnfeColor = 0x0080FF;
  g.strn.lnfeWeight = 1.0f;
  g.strn.axesColor = 0xDD428C;
  g.strn.axesWeight = 1.0f;
  g.strn.colorFill = false;
  g.strn.selectedColor = 0xFCDE21;
}

}  // namespace brevan
