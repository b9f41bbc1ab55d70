// The grid-search dialog's OK: conversions of the typed values, the slip
// increment's size and sense, the key bed, and the input it refuses.
#include "search_fixtures.h"

namespace brevan::test {
namespace {

using F = GridSearchDialogInput;

struct Dialog {
  std::unique_ptr<Model> m = LaunchModel();
  Grid_Search gs;
  Dialog() { AddFlatAdHocBed(*m); }
  DialogOutcome Ok(std::vector<std::pair<F::Field, const char*>> changes, Int keyRow = 0,
                   bool reverse = true) {
    GridSearchDialogInput in = AcceptanceInput(false);
    for (auto& [field, text] : changes) in.text[field] = text;
    in.keyBedRow = keyRow;
    in.reverse = reverse;
    return GridSearchDialogOK(in, gs, *m);
  }
};

TEST(GridSearchDialog, TrishearCountsAreTruncatedFromRadians) {
  Dialog a;
  ASSERT_TRUE(a.Ok({{F::TSAMin, "40"}, {F::TSAMax, "100"}, {F::TSAStep, "10"}}).launch);
  EXPECT_EQ(a.gs.nTSA, 7);
  Dialog b;
  ASSERT_TRUE(b.Ok({{F::TSAMin, "5"}, {F::TSAMax, "30"}, {F::TSAStep, "5"}}).launch);
  EXPECT_EQ(b.gs.nTSA, 5);
}

TEST(GridSearchDialog, TipBoxBecomesPixels) {
  Dialog a;
  ASSERT_TRUE(a.Ok({{F::XMin, "100"}, {F::XMax, "200"}, {F::YMin, "-50"}, {F::YMax, "50"}, {F::XYStep, "10"}}).launch);
  EXPECT_EQ(a.gs.XminGS, 130.0);
  EXPECT_EQ(a.gs.XmaxGS, 230.0);
  EXPECT_EQ(a.gs.YminGS, 465.0);
  EXPECT_EQ(a.gs.YmaxGS, 565.0);
  EXPECT_EQ(a.gs.nX, 11);
  EXPECT_EQ(a.gs.nY, 11);
  Dialog b;
  ASSERT_TRUE(b.Ok({{F::XMin, "100"}, {F::XMax, "200"}, {F::YMin, "-50"}, {F::YMax, "50"}, {F::XYStep, "1"}}).launch);
  EXPECT_EQ(b.gs.XminGS, 130.0);
  EXPECT_EQ(b.gs.XmaxGS, 130.0);
  EXPECT_EQ(b.gs.YminGS, 465.0);
  EXPECT_EQ(b.gs.YmaxGS, 465.0);
  EXPECT_EQ(b.gs.nX, 1);
  EXPECT_EQ(b.gs.nY, 1);
}

// How many values each row searches, as the manual tells the user: the
// whole part of (largest - smallest) / step + 1, reckoned on the trishear
// angles in radians and on the tip in pixels, so that a range of a whole
// number of steps can lose its largest value. Suspended files and the worked
// example hold these counts.
TEST(GridSearchDialog, RowCountsAreTheWholePartOfTheQuotientAsReckoned) {
  struct Case {
    const char* row;
    double scale;
    std::vector<std::pair<F::Field, const char*>> changes;
    Int Grid_Search::*count;
    Int expected;
  };
  const Case cases[] = {
      {"trishear 30 to 60 by 2", 1.0, {{F::TSAMin, "30"}, {F::TSAMax, "60"}, {F::TSAStep, "2"}}, &Grid_Search::nTSA, 15},
      {"trishear 30 to 50 by 2", 1.0, {{F::TSAMin, "30"}, {F::TSAMax, "50"}, {F::TSAStep, "2"}}, &Grid_Search::nTSA, 11},
      {"trishear 30 to 61 by 2", 1.0, {{F::TSAMin, "30"}, {F::TSAMax, "61"}, {F::TSAStep, "2"}}, &Grid_Search::nTSA, 16},
      {"P/S 0.5 to 1.2 by 0.1", 1.0, {{F::PSMin, "0.5"}, {F::PSMax, "1.2"}, {F::PSStep, "0.1"}}, &Grid_Search::nPS, 7},
      {"P/S 1.0 to 3.0 by 0.1", 1.0, {{F::PSMin, "1.0"}, {F::PSMax, "3.0"}, {F::PSStep, "0.1"}}, &Grid_Search::nPS, 21},
      {"ramp 20 to 40 by 1", 1.0, {{F::RampMin, "20"}, {F::RampMax, "40"}, {F::RampStep, "1"}}, &Grid_Search::nRamp, 21},
      {"X 230 to 300 by 10 at scale 3", 3.0,
       {{F::XMin, "230"}, {F::XMax, "300"}, {F::YMin, "230"}, {F::YMax, "300"}, {F::XYStep, "10"}}, &Grid_Search::nX, 7},
      {"Y 230 to 300 by 10 at scale 3", 3.0,
       {{F::XMin, "230"}, {F::XMax, "300"}, {F::YMin, "230"}, {F::YMax, "300"}, {F::XYStep, "10"}}, &Grid_Search::nY, 7},
      {"X 230 to 300 by 10 at scale 1", 1.0,
       {{F::XMin, "230"}, {F::XMax, "300"}, {F::YMin, "230"}, {F::YMax, "300"}, {F::XYStep, "10"}}, &Grid_Search::nX, 8},
      {"Y 230 to 300 by 10 at scale 1", 1.0,
       {{F::XMin, "230"}, {F::XMax, "300"}, {F::YMin, "230"}, {F::YMax, "300"}, {F::XYStep, "10"}}, &Grid_Search::nY, 8},
  };
  for (const Case& c : cases) {
    Dialog s;
    s.m->G.scale = c.scale;
    const DialogOutcome out = s.Ok(c.changes);
    ASSERT_TRUE(out.launch) << c.row << ": " << out.message;
    EXPECT_EQ(s.gs.*c.count, c.expected) << c.row;
  }
}

TEST(GridSearchDialog, SlipIncrementSizeAndSense) {
  struct Case {
    double increment;
    const char* step;
    bool reverse;
    double expected;
    Int kmin;
  };
  // Displacement from 20 to 100.
  const Case cases[] = {
      {2.0, "4", true, -2.0, 10},   // the step does not shorten a smaller increment
      {2.0, "1", true, -1.0, 20},   // the step caps the increment
      {-2.0, "2", false, 2.0, 10},  // Normal makes it positive
      {-5.0, "2", true, -2.0, 10},  // a negative increment is capped by its size too
      {2.0, "-1", true, -1.0, 20},  // the step's sign is dropped
  };
  for (const Case& c : cases) {
    Dialog s;
    s.m->G.slipIncr[1] = c.increment;
    const DialogOutcome out = s.Ok({{F::DisplMin, "20"}, {F::DisplMax, "100"}, {F::DisplStep, c.step}}, 0, c.reverse);
    ASSERT_TRUE(out.launch) << out.message;
    EXPECT_EQ(s.m->G.slipIncr[1], c.expected) << c.increment << " step " << c.step;
    EXPECT_EQ(s.gs.kmin, c.kmin) << c.increment << " step " << c.step;
  }
}

TEST(GridSearchDialog, SenseFollowsTheSmallestRampAngle) {
  Dialog a;
  ASSERT_TRUE(a.Ok({{F::RampMin, "-40"}, {F::RampMax, "-20"}, {F::RampStep, "10"}}).launch);
  EXPECT_EQ(a.m->G.neg, -1);
  EXPECT_EQ(a.gs.nRamp, 3);
  Dialog b;
  b.m->G.neg = -1;
  ASSERT_TRUE(b.Ok({{F::RampMin, "0"}, {F::RampMax, "20"}, {F::RampStep, "10"}}).launch);
  EXPECT_EQ(b.m->G.neg, 1);
}

TEST(GridSearchDialog, KeyBedFromThePopUpRow) {
  Dialog s;
  s.m->G.nDbeds = 3;
  s.m->G.dBed[2].nPts = 4;
  s.m->G.dBed[3].nPts = 5;
  ASSERT_TRUE(s.Ok({}, 2).launch);
  EXPECT_EQ(s.gs.kb, 3);
  EXPECT_EQ(s.gs.Automate.keyBedIndex, 3);
  EXPECT_EQ(s.m->G.nbeds, 3);
  EXPECT_EQ(s.m->G.bed[3].nPts, 5);
}

TEST(GridSearchDialog, AddedBedsAreDrawnLikePreGrowthBeds) {
  Dialog s;
  GlobalModule& g = s.m->G;
  g.nbeds = 1;
  g.bed[2] = BedProperties{};
  g.nDbeds = 2;
  g.dBed[2].nPts = 3;
  const BedProperties first = g.bed[1];
  ASSERT_TRUE(s.Ok({}).launch);
  EXPECT_EQ(g.bed[1].color, first.color);  // a forward bed keeps its style
  EXPECT_EQ(g.bed[2].color, s.m->D.preGrowthColor);
  EXPECT_EQ(g.bed[2].weight, s.m->D.preGrowthWeight);
  EXPECT_TRUE(g.bed[2].shown);
}

TEST(GridSearchDialog, NoKeyBedIsRefusedAfterTheFaultIsReset) {
  Dialog s;
  s.m->G.nr = 3;
  s.m->G.AsymmTS = true;
  const Int bedsBefore = s.m->G.nbeds;
  const DialogOutcome out = s.Ok({}, -1);
  EXPECT_FALSE(out.launch);
  EXPECT_EQ(out.message, kNoKeyBed);
  EXPECT_EQ(s.m->G.nr, 1);
  EXPECT_FALSE(s.m->G.AsymmTS);
  EXPECT_EQ(s.gs.kb, 0);
  EXPECT_EQ(s.m->G.nbeds, bedsBefore);
}

// Ad hoc beds none of which has points hold no bed to fit: refused before
// anything is taken, the fault, the zone and the search state included.
TEST(GridSearchDialog, AdHocBedsOfNoPointsAreRefusedBeforeAnythingIsTaken) {
  Dialog s;
  GlobalModule& g = s.m->G;
  g.nr = 3;
  g.AsymmTS = true;
  g.nDbeds = 2;
  g.dBed[1].nPts = 0;
  g.dBed[2].nPts = 0;
  const Model before = *s.m;
  const Grid_Search state = s.gs;
  const DialogOutcome out = s.Ok({});
  EXPECT_FALSE(out.launch);
  EXPECT_EQ(out.message, "No digitized beds have been entered. Nothing was changed");
  EXPECT_FALSE(out.slipIncrement);
  EXPECT_TRUE(*s.m == before);
  EXPECT_TRUE(s.gs == state);
}

TEST(GridSearchDialog, InputTheSearchCannotRunWithIsRefused) {
  struct Case {
    std::vector<std::pair<F::Field, const char*>> changes;
    const char* row;  // the row the message names
  };
  const std::vector<Case> cases = {
      {{{F::RampStep, "0"}}, "Ramp angle"},
      {{{F::RampMax, "20"}}, "Ramp angle"},  // below the smallest: no value
      {{{F::PSStep, "-1"}}, "P/S ratio"},
      {{{F::PSStep, ""}}, "P/S ratio"},
      {{{F::TSAStep, "0"}}, "Trishear angle"},
      {{{F::TSAMin, "1"}, {F::TSAMax, "51"}, {F::TSAStep, "1"}}, "Trishear angle"},  // 51 values
      {{{F::TSAMin, "0"}}, "Trishear angle"},
      {{{F::TSAMax, "180"}}, "Trishear angle"},
      {{{F::DisplStep, "0"}}, "Displacement"},
      {{{F::XYStep, "0"}}, "Tip Line"},
      {{{F::XMax, "460"}, {F::XYStep, "2"}}, "X (hz)"},
  };
  for (const Case& c : cases) {
    Dialog s;
    const Model before = *s.m;
    const DialogOutcome out = s.Ok(c.changes);
    EXPECT_FALSE(out.launch) << c.row;
    EXPECT_NE(out.message.find(c.row), std::string::npos) << out.message;
    EXPECT_FALSE(out.slipIncrement) << out.message;  // mended in the sheet itself
    EXPECT_TRUE(s.m->G.beds == before.G.beds);
    EXPECT_EQ(s.m->G.nbeds, before.G.nbeds);
    EXPECT_EQ(s.m->G.slipIncr[1], before.G.slipIncr[1]);
  }
  Dialog zero;
  zero.m->G.slipIncr[1] = 0.0;
  const DialogOutcome out = zero.Ok({});
  EXPECT_FALSE(out.launch);
  EXPECT_EQ(out.message, "The model's slip increment is 0.");
  EXPECT_TRUE(out.slipIncrement);
  // Fifty values are fine.
  Dialog fifty;
  EXPECT_TRUE(fifty.Ok({{F::TSAMin, "1"}, {F::TSAMax, "50"}, {F::TSAStep, "1"}}).launch);
  EXPECT_EQ(fifty.gs.nTSA, 50);
}

TEST(GridSearchDialog, MessagesNameTheFieldAndWhatIsWrong) {
  struct Case {
    std::vector<std::pair<F::Field, const char*>> changes;
    bool toMaxDispl;
    const char* message;
  };
  const std::vector<Case> cases = {
      // Ranges typed backwards, whatever their count comes out at.
      {{{F::RampMin, "40"}, {F::RampMax, "30"}, {F::RampStep, "1"}}, false,
       "Ramp angle: the largest value is below the smallest."},
      {{{F::PSMin, "3"}, {F::PSMax, "1"}, {F::PSStep, "1"}}, false,
       "P/S ratio: the largest value is below the smallest."},
      {{{F::RampMax, "29.5"}}, false, "Ramp angle: the largest value is below the smallest."},
      {{{F::RampMax, "1e300"}, {F::RampStep, "1e-300"}}, false, "Ramp angle: too many values to search."},
      // The tip step is its own field.
      {{{F::XYStep, "0"}}, false, "Tip Line: the tip step must be greater than 0."},
      {{{F::XYStep, "-1"}}, false, "Tip Line: the tip step must be greater than 0."},
      {{{F::XMin, "400"}, {F::XMax, "300"}, {F::XYStep, "2"}}, false,
       "X (hz): the largest value is below the smallest."},
      // Counts of increments beyond what a model can be restored by.
      {{{F::DisplStep, "1e-300"}}, true,
       "Displacement: the largest value is more than 100000000 restoration steps of 1e-300; take a "
       "larger step."},
      {{{F::DisplStep, "1e-300"}}, false,
       "Displacement: the largest value is more than 100000000 restoration steps of 1e-300; take a "
       "larger step."},
      {{{F::DisplMin, "1e300"}, {F::DisplMax, "1e300"}}, false,
       "Displacement: the smallest value is more than 100000000 restoration steps of the model's "
       "slip increment, 2."},
      {{{F::DisplMin, "20"}, {F::DisplStep, "1e-300"}}, false,
       "Displacement: the smallest value is more than 100000000 restoration steps of 1e-300; take a "
       "larger step."},
  };
  for (const Case& c : cases) {
    Dialog s;
    const Model before = *s.m;
    GridSearchDialogInput in = AcceptanceInput(false);
    for (auto& [field, text] : c.changes) in.text[field] = text;
    in.toMaxDispl = c.toMaxDispl;
    const DialogOutcome out = GridSearchDialogOK(in, s.gs, *s.m);
    EXPECT_FALSE(out.launch) << c.message;
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(out.slipIncrement, out.message.find("slip increment") != std::string::npos) << c.message;
    EXPECT_TRUE(s.m->G.beds == before.G.beds);
    EXPECT_EQ(s.m->G.slipIncr[1], before.G.slipIncr[1]);
  }
  // A model of a hundred million increments is still searched.
  Dialog most;
  ASSERT_TRUE(most.Ok({{F::DisplMin, "2e8"}, {F::DisplMax, "2e8"}}).launch);
  EXPECT_EQ(most.gs.kmin, 100000000);
}

// A value in model units that comes to no number of pixels at a tiny scale
// is refused naming the scale and the value; a value typed beyond the range
// of numbers is refused as before, whatever the scale.
TEST(GridSearchDialog, ValuesBeyondNumbersNameTheirCause) {
  struct Case {
    double scale;
    std::vector<std::pair<F::Field, const char*>> changes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {4.9e-324, {},
       "The model's scale, 5e-324 units per pixel, is too small for the values typed: the largest "
       "Displacement, 20, comes to more pixels than a number can hold."},
      {1e-300, {{F::XMax, "1e10"}},
       "The model's scale, 1e-300 units per pixel, is too small for the values typed: the largest X (hz), "
       "10000000000, comes to more pixels than a number can hold."},
      {1e-300, {{F::YMin, "-1e9"}},
       "The model's scale, 1e-300 units per pixel, is too small for the values typed: the smallest Y (vt), "
       "-1000000000, comes to more pixels than a number can hold."},
      {1e-300, {{F::XYStep, "2e8"}},
       "The model's scale, 1e-300 units per pixel, is too small for the values typed: the tip step, "
       "200000000, comes to more pixels than a number can hold."},
      {1.0, {{F::DisplMax, "1e999"}}, "Every value must be a finite number."},
      {4.9e-324, {{F::DisplMax, "-1e999"}}, "Every value must be a finite number."},
      {4.9e-324, {{F::RampStep, "1e400"}}, "Every value must be a finite number."},
  };
  for (const Case& c : cases) {
    Dialog s;
    s.m->G.scale = c.scale;
    const Model before = *s.m;
    const DialogOutcome out = s.Ok(c.changes);
    EXPECT_FALSE(out.launch) << c.message;
    EXPECT_EQ(out.message, c.message);
    EXPECT_FALSE(out.slipIncrement) << c.message;
    EXPECT_TRUE(s.m->G.beds == before.G.beds);
    EXPECT_EQ(s.m->G.slipIncr[1], before.G.slipIncr[1]);
  }
}

// A displacement too long for the restoration steps is refused naming what
// limits them, and following the message lifts the refusal: the step only
// ever shortens the model's slip increment, so when that increment is the
// smaller one the message names it (the screens add where it is set), and a
// larger step would not help.
TEST(GridSearchDialog, TooManyRestorationStepsNameWhatLimitsThem) {
  const std::string slipAdvice = "restoration steps of the model's slip increment, 0.000001.";
  struct Case {
    double slipIncr;
    const char* min;
    const char* max;
    const char* step;
    std::string message;
  };
  const Case cases[] = {
      {1e-6, "0", "1000", "2", "Displacement: the largest value is more than 100000000 " + slipAdvice},
      {1e-6, "0", "1000", "10", "Displacement: the largest value is more than 100000000 " + slipAdvice},
      {1e-6, "0", "1000", "1000", "Displacement: the largest value is more than 100000000 " + slipAdvice},
      {-1e-6, "0", "1000", "1000", "Displacement: the largest value is more than 100000000 " + slipAdvice},
      {1e-6, "1000", "1000", "1000", "Displacement: the smallest value is more than 100000000 " + slipAdvice},
      // The step is the smaller: a larger one is the way out.
      {2.0, "0", "1000", "1e-06",
       "Displacement: the largest value is more than 100000000 restoration steps of 0.000001; take a "
       "larger step."},
      {2.0, "1000", "1000", "1e-06",
       "Displacement: the smallest value is more than 100000000 restoration steps of 0.000001; take a "
       "larger step."},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.slipIncr) + " step " + c.step;
    Dialog s;
    s.m->G.slipIncr[1] = c.slipIncr;
    const DialogOutcome out = s.Ok({{F::DisplMin, c.min}, {F::DisplMax, c.max}, {F::DisplStep, c.step}});
    EXPECT_FALSE(out.launch) << what;
    EXPECT_EQ(out.message, c.message) << what;
    EXPECT_EQ(s.m->G.slipIncr[1], c.slipIncr) << what;
    // Following the advice: a hundred times the slip increment, or a step as
    // large as the slip increment.
    Dialog advised;
    const bool slipLimits = c.message.find("slip increment") != std::string::npos;
    EXPECT_EQ(out.slipIncrement, slipLimits) << what;
    advised.m->G.slipIncr[1] = slipLimits ? c.slipIncr * 100.0 : c.slipIncr;
    const DialogOutcome after = advised.Ok(
        {{F::DisplMin, c.min}, {F::DisplMax, c.max}, {F::DisplStep, slipLimits ? c.step : "2"}});
    EXPECT_TRUE(after.launch) << what << ": " << after.message;
  }
}

TEST(GridSearchDialog, SingleTipUsesOnlyXSmallestAndYLargest) {
  // With a tip step of 1 the X largest and Y smallest fields are not used,
  // whatever they hold.
  const std::vector<std::vector<std::pair<F::Field, const char*>>> typed = {
      {{F::XMin, "230"}, {F::XMax, ""}, {F::YMin, "15"}, {F::YMax, "15"}},
      {{F::XMin, "242"}, {F::XMax, "230"}, {F::YMin, "15"}, {F::YMax, "15"}},
      {{F::XMin, "230"}, {F::XMax, "230"}, {F::YMin, "900"}, {F::YMax, "15"}},
      {{F::XMin, "230"}, {F::XMax, "1e300"}, {F::YMin, "-1e300"}, {F::YMax, "15"}},
  };
  for (const auto& changes : typed) {
    Dialog s;
    const DialogOutcome out = s.Ok(changes);
    ASSERT_TRUE(out.launch) << out.message;
    EXPECT_EQ(s.gs.XminGS, 30.0 + Val(changes[0].second));
    EXPECT_EQ(s.gs.XmaxGS, s.gs.XminGS);
    EXPECT_EQ(s.gs.YminGS, 500.0);
    EXPECT_EQ(s.gs.YmaxGS, 500.0);
    EXPECT_EQ(s.gs.nX, 1);
    EXPECT_EQ(s.gs.nY, 1);
    EXPECT_EQ(s.gs.totalModels, 6);
  }
}

}  // namespace
}  // namespace brevan::test
