// The two drawing modes' steps on the launch model: a multi-bend fault and an
// ad hoc bed, with the mends at the ends of the arrays.
#include <gtest/gtest.h>

#include <cmath>

#include "digitize/core/drawing_steps.h"
#include "model/defaults.h"
#include "model/fault.h"

namespace brevan {
namespace {

// Drives the fault-drawing steps straight on the launch model's GlobalModule, with no window. f is
// built over drawing and copy, and the tests read those two back after each step to see whether
// the fault ended and what was recorded.
class FaultSteps : public ::testing::Test {
 protected:
  // Tests that loop call SetUp again, so each case starts from the reloaded defaults and is armed
  // anew.
  void SetUp() override {
    SetDefaultValues(m, 565);
    Arm(false);
  }
  // With rampUp the fault starts after a flat segment one: nr is 1 and ramp[1] is 0, so the first
  // drawn segment becomes segment 2. Without it nr is 0, and the first drawn segment is segment 1.
  void Arm(bool rampUp) {
    g.MBfault = true;
    g.RampUp = rampUp;
    g.nr = rampUp ? 1 : 0;
    if (rampUp) g.ramp[1] = 0.0;
    drawing = true;
  }
  // One press-drag-release from d to p.
  DrawOutcome Click(Vertex d, Vertex p) {
    // A press can end the drawing when no room is left. Then neither drag nor release runs, and
    // the outcome is NoRoom.
    FaultPress(g, f, d);
    if (!drawing) return DrawOutcome::NoRoom;
    // A drag is sent only when p differs from d in both x and y. For example, (300,240) to
    // (300,240) is a click with no movement and gets no drag.
    if (p.x != d.x && p.y != d.y) FaultDrag(g, f, p);
    return FaultRelease(g, f, d, p);
  }

  Model m;
  GlobalModule& g = m.G;
  bool drawing = false;
  DrawnFaultCopy copy;
  // The null third argument is passed as it stands.
  FaultDrawing f{drawing, copy, nullptr};
};

TEST_F(FaultSteps, ThreeClicksDrawTwoSegmentsWithTheirBend) {
  EXPECT_EQ(Click({100, 300}, {200, 250}), DrawOutcome::Going);
  EXPECT_EQ(g.nr, 1);
  EXPECT_EQ(g.xyf[2], (Vertex{200, 250}));
  EXPECT_EQ(g.ramplength[1], kUnboundedDrawn);
  EXPECT_EQ(g.neg, 1);
  // The start vertex lies on the segment's line, 200 px below the beds.
  EXPECT_NEAR((g.xyf[2].y - g.xyf[1].y) / (g.xyf[2].x - g.xyf[1].x), -0.5, 1e-12);
  EXPECT_DOUBLE_EQ(g.ramp[1], std::atan(-0.5));

  // From (200,250) to (300,240) the slope is 10/-100, so ramp[2] is atan(-0.1) and the length is
  // sqrt(10100), about 100.5.
  EXPECT_EQ(Click({300, 240}, {300, 240}), DrawOutcome::Going);
  EXPECT_EQ(g.nr, 2);
  EXPECT_EQ(g.xyf[3], (Vertex{300, 240}));
  EXPECT_EQ(g.ramp[2], std::atan((250.0 - 240.0) / (200.0 - 300.0)));
  EXPECT_EQ(g.rampSlope[2], std::tan(g.ramp[2]));
  EXPECT_EQ(g.ramplength[2], std::sqrt(100.0 * 100.0 + 10.0 * 10.0));
  // SolveKink runs on a copy, so its result can be set against what the step stored without
  // touching g.
  GlobalModule check = g;
  double angle = 0, ratio = 0;
  SolveKink(check, true, angle, ratio, nullptr);
  EXPECT_EQ(g.slopeKink[1], std::tan(angle));
  EXPECT_EQ(g.slipIncr[2], g.slipIncr[1] * ratio);

  // A click 1 px from the tip in x and y ends the fault without that segment.
  EXPECT_EQ(Click({301, 241}, {301, 241}), DrawOutcome::Ended);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(g.nr, 2);
  EXPECT_EQ(copy.nrOld, 2);
  // On the end, the values of vertices and segments 1 to 3 must match the copy exactly.
  for (Int i = 1; i <= 3; ++i) {
    EXPECT_EQ(copy.tempFvert[i], g.xyf[i]);
    EXPECT_EQ(copy.initRamp[i], g.ramp[i]);
    EXPECT_EQ(copy.initRampLength[i], g.ramplength[i]);
    EXPECT_EQ(copy.initSlipIncr[i], g.slipIncr[i]);
    EXPECT_EQ(copy.initSlopeKink[i], g.slopeKink[i]);
    EXPECT_EQ(copy.initRampSlope[i], g.rampSlope[i]);
  }
}

// With parallel off, the kink comes from Alpha: slopeKink is tan(kQuarterTurn - 0.3). The slip
// increment is divided by cos(ramp) - sin(ramp)*tan(0.3).
TEST_F(FaultSteps, SimilarFoldingTakesTheKinkFromTheShearAngle) {
  g.parallel = false;
  g.Alpha = 0.3;
  Click({100, 300}, {200, 250});
  Click({300, 200}, {300, 200});
  EXPECT_EQ(g.slopeKink[1], std::tan(kQuarterTurn - 0.3));
  EXPECT_EQ(g.slipIncr[2], g.slipIncr[1] / (std::cos(g.ramp[2]) - std::sin(g.ramp[2]) * std::tan(0.3)));
}

// From the tip (200,250), offsets of (1,1) and (1.5,1.9) end the fault. A 2 px offset in either
// axis goes on, which fits a bound of under 2 px in each axis.
TEST_F(FaultSteps, TheEndTestIsStrict) {
  struct Case {
    Vertex release;
    bool ends;
  };
  const Case cases[] = {{{201, 251}, true}, {{202, 250}, false}, {{200, 252}, false}, {{198.5, 251.9}, true}};
  for (const Case& c : cases) {
    SetUp();
    Click({100, 300}, {200, 250});
    const DrawOutcome o = Click(c.release, c.release);
    EXPECT_EQ(o == DrawOutcome::Ended, c.ends) << c.release.x << "," << c.release.y;
  }
}

TEST_F(FaultSteps, AClickOnTheTipRightAfterTheFirstSegmentLeavesThatSegment) {
  Click({100, 300}, {200, 250});
  EXPECT_EQ(Click({200, 250}, {200, 250}), DrawOutcome::Ended);
  EXPECT_EQ(g.nr, 1);
  EXPECT_EQ(copy.nrOld, 1);
  EXPECT_EQ(g.xyf[2], (Vertex{200, 250}));
}

// Whether the end lies above (150) or below (350) the tip, a segment with no run in x gets
// kQuarterTurn and kVerticalSlope.
TEST_F(FaultSteps, AVerticalSegmentGetsTheQuarterTurnEitherWay) {
  for (double endY : {150.0, 350.0}) {
    SetUp();
    Click({100, 300}, {200, 250});
    Click({200, endY}, {200, endY});
    EXPECT_EQ(g.ramp[2], kQuarterTurn) << endY;
    EXPECT_EQ(g.rampSlope[2], kVerticalSlope) << endY;
  }
}

// The press point becomes vertex 2 and the release vertex 3. Vertex 1 takes the press's y, and the
// flat segment keeps its length. Segment 2 is sqrt(100²+50²), about 111.8, and the kink angle is
// the mean of ramp[2] and kPi.
TEST_F(FaultSteps, AFlatStartMakesTheFirstDrawnSegmentSegmentTwo) {
  Arm(true);
  const double flatLength = g.ramplength[1] = 12345.0;
  EXPECT_EQ(Click({100, 300}, {200, 250}), DrawOutcome::Going);
  EXPECT_EQ(g.nr, 2);
  EXPECT_EQ(g.xyf[2], (Vertex{100, 300}));
  EXPECT_EQ(g.xyf[3], (Vertex{200, 250}));
  EXPECT_EQ(g.xyf[1].y, 300.0);
  EXPECT_EQ(g.ramplength[1], flatLength);
  EXPECT_EQ(g.ramplength[2], std::sqrt(100.0 * 100.0 + 50.0 * 50.0));
  EXPECT_EQ(g.slipIncr[2], g.slipIncr[1]);
  EXPECT_EQ(g.slopeKink[1], std::tan((g.ramp[2] + kPi) / 2.0));
}

TEST_F(FaultSteps, AFlatStartClickedWithoutMovingEndsAsTheFlatSegmentAlone) {
  Arm(true);
  EXPECT_EQ(Click({150, 320}, {150, 320}), DrawOutcome::Ended);
  EXPECT_EQ(g.nr, 1);
  EXPECT_EQ(g.xyf[2], (Vertex{150, 320}));
}

TEST_F(FaultSteps, AFirstSegmentOfNoLengthPlacesNothingAndStaysArmed) {
  const GlobalModule before = g;
  EXPECT_EQ(Click({100, 300}, {100, 300}), DrawOutcome::Going);
  EXPECT_TRUE(drawing);
  EXPECT_EQ(g.nr, 0);
  EXPECT_TRUE(g.xyf == before.xyf);
  EXPECT_TRUE(g.ramp == before.ramp);
  // The next press-drag-release draws the first segment as usual.
  EXPECT_EQ(Click({100, 300}, {200, 250}), DrawOutcome::Going);
  EXPECT_EQ(g.nr, 1);
  EXPECT_TRUE(std::isfinite(g.xyf[1].x) && std::isfinite(g.xyf[1].y));
}

// Drags before the first release must leave the previous fault's arrays as they were.
TEST_F(FaultSteps, TheFirstSegmentsDragLeavesThePreviousFaultAlone) {
  const GlobalModule before = g;
  FaultPress(g, f, {100, 300});
  FaultDrag(g, f, {150, 280});
  FaultDrag(g, f, {190, 260});
  EXPECT_TRUE(g.xyf == before.xyf);
  EXPECT_TRUE(g.ramp == before.ramp);
  EXPECT_TRUE(g.slopeKink == before.slopeKink);
}

TEST_F(FaultSteps, APressBeyondVertexOneHundredEndsTheFaultWithAMessage) {
  Click({100, 300}, {200, 250});
  // Bends every 3 px to the right; the 99th segment ends at vertex 100.
  DrawOutcome o = DrawOutcome::Going;
  // The loop stops at the first outcome other than Going. The cap of 200 only guards against a
  // hang.
  for (int k = 1; k < 200 && o == DrawOutcome::Going; ++k) {
    const Vertex p{200.0 + 3 * k, 250.0 - (k % 2)};
    o = Click(p, p);
  }
  EXPECT_EQ(o, DrawOutcome::NoRoom);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(g.nr, 99);
  EXPECT_EQ(copy.nrOld, 99);
  EXPECT_EQ(copy.tempFvert[100], g.xyf[100]);
}

// ---------------------------------------------------------------------------

class BedSteps : public ::testing::Test {
 protected:
  // One ad hoc bed, bed 1, is open for drawing.
  void SetUp() override {
    SetDefaultValues(m, 565);
    m.G.nDbeds = 1;
    m.G.dbeds = true;
    drawing = true;
  }
  // alt marks the press as a gap. A press with no room returns before any drag or release.
  DrawOutcome Click(Vertex d, Vertex p, bool alt = false) {
    if (BedPress(m.G, b, d, alt) == DrawOutcome::NoRoom) return DrawOutcome::NoRoom;
    BedDrag(b, p);
    return BedRelease(m.G, b, p);
  }

  Model m;
  bool drawing = false;
  Array1<Vertex, 100> tempVert{};
  int nTempVert = 0;
  int ngap = 0;
  // gapIndex starts with seven entries, and the gap test shows BedPress growing it past that.
  std::vector<int> gapIndex = std::vector<int>(7, 0);
  BedDrawing b{drawing, tempVert, nTempVert, ngap, gapIndex};
};

TEST_F(BedSteps, AFirstClickWithoutMovementLeavesTwoVerticesOnOnePoint) {
  EXPECT_EQ(Click({10, 10}, {10, 10}), DrawOutcome::Going);
  EXPECT_EQ(nTempVert, 2);
  EXPECT_EQ(tempVert[1], tempVert[2]);
  EXPECT_EQ(m.G.dBed[1].nPts, 2);
}

// From the last vertex (100,50), an offset of 2 px in both axes ends the bed, and 3 px in either
// axis does not.
TEST_F(BedSteps, TheEndTestIsInclusive) {
  struct Case {
    Vertex release;
    bool ends;
  };
  const Case cases[] = {{{102, 52}, true}, {{103, 50}, false}, {{100, 53}, false}, {{98, 48}, true}};
  for (const Case& c : cases) {
    SetUp();
    // SetUp leaves nTempVert and ngap alone, so they are reset here between cases.
    nTempVert = 0;
    ngap = 0;
    Click({0, 0}, {100, 50});
    const DrawOutcome o = Click(c.release, c.release);
    EXPECT_EQ(o == DrawOutcome::Ended, c.ends) << c.release.x << "," << c.release.y;
    // An ending click adds no vertex: the bed ends on (100,50), not on the click.
    if (c.ends) {
      EXPECT_EQ(nTempVert, 2);
      EXPECT_EQ(m.G.defBeds(1, m.G.dBed[1].nPts), (Vertex{100, 50}));
    }
  }
}

// The gaps shown sit one past their count: gapIndex[1]=2, gapIndex[8]=9, gapIndex[9]=10.
TEST_F(BedSteps, AltClicksMakeGapsAndAnEighthGapGrowsTheList) {
  Click({0, 0}, {0, 0}, true);
  EXPECT_EQ(ngap, 1);
  EXPECT_EQ(gapIndex[1], 2);
  for (int k = 1; k <= 8; ++k) Click({10.0 * k, 0}, {10.0 * k, 0}, true);
  EXPECT_EQ(ngap, 9);
  ASSERT_GE(gapIndex.size(), 10u);
  EXPECT_EQ(gapIndex[8], 9);
  EXPECT_EQ(gapIndex[9], 10);
}

// Unlike the plain ending click in TheEndTestIsInclusive, an alt click that ends the bed records a
// gap at 3. The bed then ends at the click (500,1).
TEST_F(BedSteps, AnAltClickThatEndsTheBedPutsItsVertexAfterTheGap) {
  Click({0, 0}, {499, 0});  // anchor and vertex 2
  EXPECT_EQ(Click({500, 1}, {500, 1}, true), DrawOutcome::Ended);
  EXPECT_EQ(nTempVert, 2);
  EXPECT_EQ(gapIndex[ngap], 3);
  EXPECT_EQ(m.G.defBeds(1, m.G.dBed[1].nPts), (Vertex{500, 1}));
}

// The double click drops the (200,50) vertex its second click left. A second call finds nothing
// being drawn and returns Going.
TEST_F(BedSteps, ADoubleClickEndsTheBedDroppingItsSecondClick) {
  Click({0, 0}, {100, 0});      // anchor and vertex 2
  Click({200, 50}, {200, 50});  // the second click of the double click, 100 px on
  EXPECT_EQ(BedDoubleClick(m.G, b), DrawOutcome::Ended);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(nTempVert, 2);
  EXPECT_EQ(m.G.defBeds(1, m.G.dBed[1].nPts), (Vertex{100, 0}));
  EXPECT_EQ(BedDoubleClick(m.G, b), DrawOutcome::Going);
}

// Clicks 5 px apart clear the 2 px end test. The bed is capped at 100 vertices, and its last point
// is tempVert[100].
TEST_F(BedSteps, APressBeyondVertexOneHundredEndsTheBedWithItsVertices) {
  DrawOutcome o = DrawOutcome::Going;
  int clicks = 0;
  while (o == DrawOutcome::Going && clicks < 200) {
    const Vertex p{5.0 * clicks, 0};
    o = Click(p, p);
    ++clicks;
  }
  EXPECT_EQ(o, DrawOutcome::NoRoom);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(nTempVert, 100);
  EXPECT_EQ(m.G.defBeds(1, m.G.dBed[1].nPts), tempVert[100]);
}

}  // namespace
}  // namespace brevan
