// The dialogs that change a model between runs: Modify Model, Add Beds and
// Start New Fault, driven through their controls on a stand-in main window.
#include <QTest>
#include <cmath>
#include <limits>

#include "../gridsearch/search_fixtures.h"
#include "dialog_harness.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"
#include "model/construction.h"
#include "model/fault.h"
#include "model/forward_run.h"
#include "model/numtext.h"

namespace brevan::testing {
namespace {

constexpr double kD = 57.2957795131;

void RunModel(GlobalModule& g) {
  ForwardRun run;
  run.RunToEnd(g);
}

// ================================================================ Modify Model

class ModifyModelTest : public ::testing::Test {
 protected:
  ModifyModel* Open() { return d = ShowModifyModel(&h.window, h.ctx()); }
  void Okay() { Click(d, "PushButton1"); }
  Harness h;
  ModifyModel* d = nullptr;
};

TEST_F(ModifyModelTest, OpensWithTheModelsValues) {
  h.m.G.displ = 40;
  h.m.G.scale = 2;
  h.m.G.Alpha = 20 / kD;
  Open();
  EXPECT_EQ(d->windowTitle(), "Modify Model Parameters");
  EXPECT_EQ(d->size(), QSize(307, 448));
  EXPECT_EQ(d->windowModality(), Qt::WindowModal);
  EXPECT_EQ(h.crossSectionPages, 1);
  EXPECT_EQ(Text(d, "TextField1"), "30");
  EXPECT_EQ(Field(d, "TextField1")->selectedText(), "30");
  EXPECT_EQ(Text(d, "TextField2"), "1.5");
  EXPECT_EQ(Text(d, "TextField3"), "80");  // the slip reached so far, model units
  EXPECT_EQ(Text(d, "TextField4"), "60");
  EXPECT_EQ(Text(d, "TextField5"), "1");
  EXPECT_EQ(Text(d, "TextField7"), "20");
  EXPECT_EQ(Text(d, "TextField8"), "2");
  EXPECT_TRUE(Checked(d, "RadioButton1"));
  EXPECT_TRUE(Checked(d, "RadioButton4"));
  EXPECT_EQ(Child<QGroupBox>(d, "GroupBox2")->title(), "Tishear Zone");
  EXPECT_EQ(Field(d, "TextField8")->toolTip(),
            "The larger the number, the faster but more jerky the annimations will be when "
            "choosing \"Run\"");
}

TEST_F(ModifyModelTest, VelocityFieldAndBacklimbRadiosFollowTheModel) {
  struct Case {
    double centerConc;
    bool normVelField, parallel;
    const char* field;
    const char* backlimb;
  };
  for (Case c : {Case{1, true, true, "RadioButton1", "RadioButton4"},
                 Case{2.5, true, false, "RadioButton3", "RadioButton5"},
                 Case{1, false, true, "RadioButton2", "RadioButton4"},
                 Case{2.5, false, true, "RadioButton2", "RadioButton4"}}) {
    h.m.G.CenterConc = c.centerConc;
    h.m.G.NormVelField = c.normVelField;
    h.m.G.parallel = c.parallel;
    Open();
    EXPECT_TRUE(Checked(d, c.field)) << c.field;
    EXPECT_TRUE(Checked(d, c.backlimb)) << c.backlimb;
    EXPECT_EQ(Text(d, "TextField5"), QString::number(c.centerConc));
    Click(d, "PushButton2");
  }
}

TEST_F(ModifyModelTest, NewRampAfterARunStartsAtTheTipWithTheKinkSolution) {
  GlobalModule& g = h.m.G;
  RunModel(g);
  const Vertex tip = g.xyf[2];
  ASSERT_NE(tip, (Vertex{330, 515}));  // the run moved it
  Open();
  SetText(d, "TextField1", "10");
  SetText(d, "TextField3", "200");
  Okay();
  EXPECT_FALSE(d->isVisible());
  ASSERT_EQ(g.nr, 2);
  EXPECT_EQ(g.xyf[2], tip);
  EXPECT_EQ(g.xyf[3], tip);
  EXPECT_EQ(g.ramp[2], -10 / kD);
  EXPECT_EQ(g.ramplength[2], 0.0);
  EXPECT_EQ(g.rampDispl[2], g.displ);
  EXPECT_EQ(g.rampSlope[2], std::tan(-10 / kD));
  EXPECT_EQ(g.d[2], tip.y - g.rampSlope[2] * tip.x);

  // The kink over the new bend is the fault-bend-fold solution.
  double angle = 0, ratio = 0;
  CollectedMessages none;
  SolveKink(g, false, angle, ratio, &none);
  EXPECT_TRUE(none.texts.empty());
  EXPECT_EQ(g.slopeKink[1], std::tan(angle));
  EXPECT_EQ(g.slipIncr[2], 2 * ratio);
  EXPECT_EQ(g.e[1], tip.y - g.slopeKink[1] * tip.x);
  EXPECT_EQ(g.hwbSlope, std::tan(g.ramp[2] - g.gamma));
  EXPECT_EQ(g.b, tip.y - g.hwbSlope * tip.x);
  EXPECT_EQ(g.Slip, 200);
  EXPECT_TRUE(h.messages.texts.empty());
  EXPECT_EQ(h.history, std::vector<QString>{"Modify Model"});
  EXPECT_EQ(h.repaints, 1);
  EXPECT_EQ(h.bedTableFills, 0);

  // The next run carries the tip up the new, gentler ramp.
  RunModel(g);
  EXPECT_GE(g.displ, 200);
  const Vertex moved = g.xyf[3];
  EXPECT_GT(moved.x, tip.x);
  EXPECT_NEAR((tip.y - moved.y) / (moved.x - tip.x), std::tan(10 / kD), 1e-9);
}

TEST_F(ModifyModelTest, NewRampBeforeAnyRunStartsAtTheTipNotAtTheOrigin) {
  GlobalModule& g = h.m.G;
  ASSERT_EQ(g.x0, 0.0);
  Open();
  SetText(d, "TextField1", "45");
  Okay();
  EXPECT_EQ(g.xyf[2], (Vertex{330, 515}));
  EXPECT_EQ(g.xyf[3], (Vertex{330, 515}));
}

TEST_F(ModifyModelTest, AngleThresholdDecidesWhetherASegmentIsAdded) {
  struct Case {
    const char* typed;
    bool added;
  };
  for (Case c : {Case{"30", false}, Case{"30.4", false}, Case{"30.5", false}, Case{"29.5", false},
                 Case{"30.6", true}, Case{"29.4", true}, Case{"", true}, Case{"x", true}}) {
    Harness h;
    ModifyModel* d = ShowModifyModel(&h.window, h.ctx());
    SetText(d, "TextField1", c.typed);
    SetText(d, "TextField2", "2");
    Click(d, "PushButton1");
    EXPECT_EQ(h.m.G.nr, c.added ? 2 : 1) << c.typed;
    EXPECT_EQ(h.m.G.PS_ratio, 2) << c.typed;  // the other fields apply either way
    if (c.added && ValOf(QString(c.typed)) == 0) {
      EXPECT_EQ(h.m.G.rampSlope[2], 0.0);
    }
  }
}

TEST_F(ModifyModelTest, ThirdSegmentUnderParallelFoldingWarns) {
  GlobalModule& g = h.m.G;
  const char* angles[] = {"20", "10", "5"};
  std::vector<size_t> warningsAfter;
  for (const char* a : angles) {
    Open();
    SetText(d, "TextField1", a);
    Okay();
    warningsAfter.push_back(h.messages.texts.size());
  }
  EXPECT_EQ(g.nr, 4);
  EXPECT_EQ(warningsAfter, (std::vector<size_t>{0, 1, 1}));
  EXPECT_EQ(h.messages.texts[0], kThirdSegmentWarning);

  // Never under similar folding.
  Harness similar;
  for (const char* a : angles) {
    ModifyModel* m = ShowModifyModel(&similar.window, similar.ctx());
    Click(m, "RadioButton5");
    SetText(m, "TextField1", a);
    Click(m, "PushButton1");
  }
  EXPECT_EQ(similar.m.G.nr, 4);
  EXPECT_TRUE(similar.messages.texts.empty());
}

TEST_F(ModifyModelTest, ImpossibleBendTakesTheFallbackKinkWithAWarning) {
  GlobalModule& g = h.m.G;
  g.ramp[1] = -45 / kD;
  Open();
  SetText(d, "TextField1", "0");
  Okay();
  ASSERT_EQ(h.messages.texts.size(), 1u);
  EXPECT_EQ(h.messages.texts[0], kSolveKinkWarning);
  EXPECT_EQ(g.slopeKink[1], std::tan(-1.553343034274474));
  EXPECT_EQ(g.slipIncr[2], g.slipIncr[1]);
}

TEST_F(ModifyModelTest, NoRoomBeyondNinetyNineSegments) {
  GlobalModule& g = h.m.G;
  g.nr = 99;
  g.ramp[99] = -30 / kD;
  Open();
  SetText(d, "TextField1", "10");
  SetText(d, "TextField4", "50");
  Okay();
  EXPECT_EQ(g.nr, 99);
  EXPECT_TRUE(h.messages.texts.empty());
  EXPECT_EQ(g.gamma, 50 / 114.5915590262);
}

TEST_F(ModifyModelTest, TotalSlipSetsTheTargetAndTheDirection) {
  struct Case {
    double slip, incr, scale;
    const char* typed;
    double slipAfter, incrAfter, firstSlipAfter;
  };
  const Case cases[] = {
      {100, 2, 1, "150", 150, 2, 100},    // further on: only the target moves
      {100, 2, 1, "50", 50, -2, -50},     // back: the direction reverses
      {100, -2, 1, "150", 150, 2, 50},    // reversed the other way
      {100, 2, 1, "100", 100, 2, 100},    // the same total: nothing
      {100, 0, 1, "150", 150, 0, 50},     // a zero increment stays zero
      {100, 2, 2, "300", 150, 2, 100},    // model units
  };
  for (const Case& c : cases) {
    Harness h;
    h.m.G.Slip = c.slip;
    h.m.G.slipIncr[1] = c.incr;
    h.m.G.scale = c.scale;
    ModifyModel* d = ShowModifyModel(&h.window, h.ctx());
    SetText(d, "TextField3", c.typed);
    Click(d, "PushButton1");
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(h.m.G.Slip, c.slipAfter);
    EXPECT_EQ(h.m.G.slipIncr[1], c.incrAfter);
    EXPECT_EQ(h.m.G.firstSlip, c.firstSlipAfter);
  }
}

// The "Total slip" field shows the slip reached so far. Left alone, Okay
// keeps the total slip, the direction of slip and what Continue adds, so that
// Run and Continue go on as they would have without the sheet; a total typed,
// even the number shown, is a new target. Each model has reached a slip
// other than its total: none at launch, half of it, or past a total that is
// no whole number of increments.
TEST(ModifyModelTotalSlip, LeftAloneKeepsTheTargetAndTheDirection) {
  struct Case {
    const char* name;
    Int stopAfterSteps;      // 0: no run; -1: run to the end
    const char* shown;       // the slip reached, as the field shows it
    const char* typedSlip;   // a total typed into the field, or null
    const char* typedAngle;  // a trishear angle typed, or null
    double slipAfter, incrAfter, firstSlipAfter;  // NaN: as before
  };
  const double kept = std::numeric_limits<double>::quiet_NaN();
  const double longTotal = 123.45678901234567;
  const Case cases[] = {
      {"at launch", 0, "0", nullptr, nullptr, kept, kept, kept},
      {"stopped halfway, trishear angle changed", 25, "50", nullptr, "40", kept, kept, kept},
      {"run to its end with a long total", -1, "124", nullptr, nullptr, kept, kept, kept},
      // The slip reached (50) typed again: the target moves back to it.
      {"stopped halfway, slip reached typed", 25, "50", "50", nullptr, 50, -2, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    GlobalModule& g = h.m.G;
    if (c.stopAfterSteps == -1) {
      // A model typed with a long total slip, run to its end (124).
      NewModel* typed = ShowNewModel(&h.window, h.ctx());
      SetText(typed, "TextField4", QString::fromStdString(Str(longTotal)));
      Click(typed, "PushButton1");
      ASSERT_EQ(g.Slip, longTotal);
      RunModel(g);
      ASSERT_EQ(g.displ, 124);
    } else if (c.stopAfterSteps > 0) {
      ForwardRun run;
      run.Start(g);
      while (run.RunSlice(g, [&] { return run.stepCount() >= c.stopAfterSteps - 1; })) {
      }
      ASSERT_EQ(g.displ, 50);
    }
    const GlobalModule before = g;

    ModifyModel* d = ShowModifyModel(&h.window, h.ctx());
    EXPECT_EQ(Text(d, "TextField3"), QLatin1String(c.shown));
    if (c.typedSlip) {
      QLineEdit* field = Field(d, "TextField3");
      field->selectAll();
      QTest::keyClicks(field, QString::fromLatin1(c.typedSlip));
      ASSERT_EQ(field->text(), QString::fromLatin1(c.typedSlip));
    }
    if (c.typedAngle) SetText(d, "TextField4", QString::fromLatin1(c.typedAngle));
    Click(d, "PushButton1");
    ASSERT_FALSE(d->isVisible());

    auto expected = [](double after, double was) { return std::isnan(after) ? was : after; };
    EXPECT_EQ(g.Slip, expected(c.slipAfter, before.Slip));
    EXPECT_EQ(g.slipIncr[1], expected(c.incrAfter, before.slipIncr[1]));
    EXPECT_EQ(g.firstSlip, expected(c.firstSlipAfter, before.firstSlip));
    if (c.typedSlip) continue;
    if (!c.typedAngle) {
      EXPECT_TRUE(g == before);
    }

    // Run, then Continue, go where they would have gone without the sheet.
    GlobalModule untouched = before;
    for (GlobalModule* model : {&g, &untouched}) RunModel(*model);
    EXPECT_EQ(g.displ, untouched.displ);
    EXPECT_GE(g.displ, g.Slip);
    for (GlobalModule* model : {&g, &untouched}) {
      ExtendTarget(*model);
      RunModel(*model);
    }
    EXPECT_EQ(g.displ, untouched.displ);
    EXPECT_GT(g.displ, before.Slip);
  }
}

TEST_F(ModifyModelTest, SimilarFoldingRecomputesEveryBend) {
  GlobalModule& g = h.m.G;
  Open();
  SetText(d, "TextField1", "10");
  Okay();
  ASSERT_EQ(g.nr, 2);
  Open();
  Click(d, "RadioButton5");
  SetText(d, "TextField7", "15");
  Okay();
  const double alpha = 15 / kD;
  EXPECT_FALSE(g.parallel);
  EXPECT_EQ(g.Alpha, alpha);
  EXPECT_EQ(g.slopeKink[1], std::tan(1.570796326794412 - alpha));
  EXPECT_EQ(g.e[1], g.xyf[2].y - g.slopeKink[1] * g.xyf[2].x);
  EXPECT_EQ(g.slipIncr[2], g.slipIncr[1] / (std::cos(g.ramp[2]) - std::sin(g.ramp[2]) * std::tan(alpha)));
}

TEST_F(ModifyModelTest, FieldsApplyAsTyped) {
  GlobalModule& g = h.m.G;
  g.AsymmTS = true;
  g.HWgamma = 0.4;
  g.FWgamma = 0.3;
  struct Case {
    const char* field;  // radio button chosen
    const char* factor;
    const char* increment;
    bool normVelField;
    double centerConc;
    Int iDisplay;
  };
  for (Case c : {Case{"RadioButton2", "3", "2.9", false, 1, 2},
                 Case{"RadioButton3", "3", "-1.5", true, 3, -1},
                 Case{"RadioButton1", "7", "abc", true, 1, 0},
                 // Beyond the range of an Int the increment stays at its end.
                 Case{"RadioButton1", "7", "1e30", true, 1, std::numeric_limits<Int>::max()},
                 Case{"RadioButton1", "7", "-1e400", true, 1, std::numeric_limits<Int>::min()}}) {
    Open();
    Click(d, c.field);
    SetText(d, "TextField5", c.factor);
    SetText(d, "TextField8", c.increment);
    SetText(d, "TextField4", "50");
    Okay();
    SCOPED_TRACE(c.field);
    EXPECT_EQ(g.NormVelField, c.normVelField);
    EXPECT_EQ(g.CenterConc, c.centerConc);
    EXPECT_EQ(g.i_display, c.iDisplay);
    EXPECT_EQ(g.gamma, 50 / 114.5915590262);
    EXPECT_EQ(g.HWgamma, 0.4);
    EXPECT_EQ(g.FWgamma, 0.3);
  }
}

TEST_F(ModifyModelTest, ANumberTooLargeToHoldIsRefusedNamingItsField) {
  for (const char* field : {"TextField1", "TextField2", "TextField3", "TextField4", "TextField7"}) {
    const Model before = h.m;
    h.messages.texts.clear();
    Open();
    SetText(d, field, "1e999");
    Okay();
    EXPECT_TRUE(h.m == before) << field;
    ASSERT_EQ(h.messages.texts.size(), 1u) << field;
    EXPECT_NE(h.messages.texts[0].find("\"1e999\" in "), std::string::npos) << h.messages.texts[0];
    EXPECT_TRUE(d->isVisible()) << field;
    d->close();
  }
}

TEST_F(ModifyModelTest, CancelChangesNothing) {
  const Model before = h.m;
  Open();
  SetText(d, "TextField1", "5");
  SetText(d, "TextField2", "9");
  Click(d, "PushButton2");
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(h.m == before);
  EXPECT_TRUE(h.history.empty());
}

// ================================================================ Add Beds

class AddBedsTest : public ::testing::Test {
 protected:
  AddBedsW* Open() { return d = ShowAddBeds(&h.window, h.ctx()); }
  void Okay() { Click(d, "PushButton3"); }
  // Types into the Top cell of `row`, already open for editing.
  void TypeTop(int row, const QString& top) {
    BedTable* t = Table(d);
    t->EditCell(row, 1);
    auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(top);
    t->FinishEditing();
  }
  Harness h;
  AddBedsW* d = nullptr;
};

TEST_F(AddBedsTest, OpensWithTheBedsListedAndANewRowBeingEdited) {
  h.m.G.bed[3].shown = false;
  Open();
  EXPECT_EQ(d->windowTitle(), "Add Beds");
  EXPECT_EQ(d->size(), QSize(297, 400));
  EXPECT_EQ(h.crossSectionPages, 1);
  EXPECT_EQ(h.m.G.nbedsOld, 5);
  BedTable* t = Table(d);
  std::vector<Row> expected;
  for (int i = 0; i < 5; ++i) expected.push_back({i != 2, QString::number(i + 1), QString::number(30 * i), "0"});
  expected.push_back({true, "6", "", ""});
  EXPECT_EQ(Rows(t), expected);
  for (int r = 0; r < 5; ++r) {
    EXPECT_FALSE(t->CellEditable(r, 1));
    EXPECT_FALSE(t->CellEditable(r, 2));
  }
  ASSERT_NE(t->openEditor(), nullptr);
  EXPECT_EQ(t->currentRow(), 5);
  EXPECT_EQ(t->currentColumn(), 1);
  EXPECT_FALSE(t->CellEditable(5, 2));  // the new Dip is reached with Tab only
  EXPECT_EQ(t->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(AddBedsTest, ListsTheHighestPointAndTheDipBuiltWith) {
  GlobalModule& g = h.m.G;
  g.bed[2].dip = -10 / kD;
  g.nbedsOld = 1;
  g.nbeds = 2;
  Loadbeds(g, g.LeftEdge, nullptr);
  g.nbeds = 5;
  Open();
  EXPECT_EQ(Table(d)->CellText(1, 2), "10");
  // 30 + 998 sin 10 degrees = 203.30088..., shown to six significant digits.
  EXPECT_NEAR(30 + 998 * std::sin(10 / kD), 203.301, 5e-4);
  EXPECT_EQ(Table(d)->CellText(1, 1), "203.301");

  // At scale 2 a top 60 pixels above the origin is 120 model units.
  Click(d, "PushButton4");
  g.scale = 2;
  Open();
  EXPECT_EQ(Table(d)->CellText(0, 1), "0");
  EXPECT_EQ(Table(d)->CellText(2, 1), "120");
  EXPECT_EQ(Table(d)->CellText(1, 1), "406.602");
}

TEST_F(AddBedsTest, EmptyNewRowAddsAFlatGrowthBedAtZero) {
  GlobalModule& g = h.m.G;
  Open();
  Okay();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(g.nbeds, 6);
  EXPECT_EQ(g.nbedsOld, 6);
  EXPECT_EQ(g.nbedsStart, 5);
  const BedProperties& b = g.bed[6];
  EXPECT_EQ(b.elevation, 0);
  EXPECT_EQ(b.dip, 0);
  EXPECT_TRUE(b.shown);
  EXPECT_EQ(b.color, 0xFF8000u);
  EXPECT_EQ(b.weight, 1.0f);
  // It lies below the top bed, which became the growth surface.
  EXPECT_EQ(h.messages.texts, std::vector<std::string>{kBedBelowSurface});
  EXPECT_EQ(g.nSurfVert, 500);
  EXPECT_EQ(h.bedTableFills, 1);
  EXPECT_EQ(h.repaints, 1);
}

TEST_F(AddBedsTest, RowsBecomeBedsInOrderOnTheSurface) {
  GlobalModule& g = h.m.G;
  Open();
  TypeTop(5, "150");
  Click(d, "PushButton1");
  TypeTop(6, "180");
  Table(d)->item(6, 0)->setCheckState(Qt::Unchecked);
  Table(d)->item(0, 0)->setCheckState(Qt::Unchecked);  // a listed bed: not read
  Okay();
  EXPECT_TRUE(h.messages.texts.empty());
  ASSERT_EQ(g.nbeds, 7);
  EXPECT_EQ(g.bed[6].elevation, 150);
  EXPECT_EQ(g.bed[7].elevation, 180);
  EXPECT_TRUE(g.bed[6].shown);
  EXPECT_FALSE(g.bed[7].shown);
  EXPECT_TRUE(g.bed[1].shown);
  EXPECT_EQ(g.beds(6, 1), (Vertex{80, 515 - 150}));
  EXPECT_EQ(g.beds(7, 1).x, g.beds(6, 1).x);
  // Bed 7 lies above bed 6, the surface now.
  EXPECT_EQ(g.surface[1], g.beds(7, 1));
}

TEST_F(AddBedsTest, GrowthBedOverAFoldIsClipped) {
  GlobalModule& g = h.m.G;
  RunModel(g);
  Open();
  TypeTop(5, "140");
  Okay();
  EXPECT_TRUE(h.messages.texts.empty());
  ASSERT_EQ(g.nbeds, 6);
  EXPECT_LT(g.bed[6].nPts, 500);
  EXPECT_GT(g.bed[6].nPts, 0);
  // Clipped against the folded top bed: no point of bed 6 lies below it.
  for (Int j = 1; j <= g.bed[6].nPts; ++j) EXPECT_LE(g.beds(6, j).y, 515 - 120 + 1e-9);
  RunModel(g);  // a later run moves the growth bed with the rest
}

TEST_F(AddBedsTest, DeletedNewRowAddsNoBed) {
  Open();
  Table(d)->selectRow(5);
  Click(d, "PushButton2");
  Okay();
  EXPECT_EQ(h.m.G.nbeds, 5);
  EXPECT_EQ(h.bedTableFills, 1);
  EXPECT_EQ(h.repaints, 1);
}

TEST_F(AddBedsTest, TheTwentyFirstBedGrowsTheArrays) {
  GlobalModule& g = h.m.G;
  Open();
  TypeTop(5, "150");
  for (int i = 6; i < 16; ++i) {
    Click(d, "PushButton1");
    TypeTop(i, QString::number(150 + 10 * (i - 5)));
  }
  Okay();
  Open();
  for (int i = 16; i < 21; ++i) {
    if (i > 16) Click(d, "PushButton1");
    TypeTop(i, QString::number(150 + 10 * (i - 5)));
  }
  const Vertex before = g.beds(3, 250);
  Okay();
  EXPECT_EQ(g.nbeds, 21);
  EXPECT_GE(g.beds.ubound1(), 21);
  EXPECT_EQ(g.beds(3, 250), before);
  EXPECT_EQ(g.bed[21].elevation, 300);
}

TEST_F(AddBedsTest, RefusesBedsWithoutAUsablePointCount) {
  h.m.G.BedPtSpacing = 0;
  Open();
  TypeTop(5, "150");
  Model before = h.m;
  Okay();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(h.messages.texts, std::vector<std::string>{kBadBedPointCount});
  EXPECT_TRUE(h.m == before);
  // With no new row there is nothing to refuse.
  Table(d)->selectRow(5);
  Click(d, "PushButton2");
  Okay();
  EXPECT_FALSE(d->isVisible());
}

TEST_F(AddBedsTest, CancelKeepsOnlyTheOpeningsBedCount) {
  GlobalModule& g = h.m.G;
  g.nbedsOld = 0;
  Model expected = h.m;
  expected.G.nbedsOld = 5;
  Open();
  TypeTop(5, "150");
  QTest::keyClick(d, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(h.m == expected);
}

TEST_F(AddBedsTest, DipOfANewRowOpensWithTabOnlyAndStaysPlain) {
  Open();
  BedTable* t = Table(d);
  auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "150");
  QTest::keyClick(editor, Qt::Key_Tab);
  ASSERT_NE(t->openEditor(), nullptr);
  EXPECT_EQ(t->currentColumn(), 2);
  QTest::keyClicks(t->openEditor(), "5");
  QTest::keyClick(t->openEditor(), Qt::Key_Return);  // ends the edit, adds no row
  EXPECT_EQ(t->openEditor(), nullptr);
  EXPECT_EQ(t->rowCount(), 6);
  EXPECT_EQ(t->CellText(5, 2), "5");
  EXPECT_FALSE(t->CellEditable(5, 2));
  EXPECT_TRUE(d->isVisible());
  Okay();
  EXPECT_EQ(h.m.G.bed[6].dip, 5 / -kD);
}

// ================================================================ Start New Fault

class StartNewFaultTest : public ::testing::Test {
 protected:
  AddNewFault* Open(bool asSheet = true) { return d = ShowStartNewFault(&h.window, h.ctx(), asSheet); }
  void Okay() { Click(d, "PushButton3"); }
  Harness h;
  AddNewFault* d = nullptr;
};

TEST_F(StartNewFaultTest, OpensWithTheFaultAndEmptyTipFields) {
  h.m.G.scale = 2;
  Open();
  EXPECT_EQ(d->windowModality(), Qt::WindowModal);
  EXPECT_EQ(d->size(), QSize(297, 400));
  EXPECT_EQ(h.crossSectionPages, 1);
  EXPECT_EQ(Text(d, "TextField1"), "30");
  EXPECT_EQ(Field(d, "TextField1")->selectedText(), "30");
  EXPECT_EQ(Text(d, "TextField2"), "60");
  EXPECT_EQ(Text(d, "TextField3"), "1.5");
  EXPECT_EQ(Text(d, "TextField4"), "100");  // stored pixels, whatever the scale
  EXPECT_EQ(Text(d, "TextField5"), "");
  EXPECT_EQ(Text(d, "TextField6"), "");
  EXPECT_TRUE(Checked(d, "RadioButton1"));
  EXPECT_FALSE(Child<QCheckBox>(d, "CheckBox2")->isEnabled());
  EXPECT_EQ(Child<QGroupBox>(d, "GroupBox1")->title(), "Fault && Trishear Zone");
}

TEST_F(StartNewFaultTest, PreviousFaultBecomesAnOldFaultThatLaterRunsDeform) {
  GlobalModule& g = h.m.G;
  RunModel(g);
  const GlobalModule deformed = g;
  Open();
  SetText(d, "TextField5", "500");
  SetText(d, "TextField6", "-50");
  Okay();
  EXPECT_FALSE(d->isVisible());
  ASSERT_EQ(g.nfaults, 1);
  Array1<Vertex, kOldFaultPoints> trace{};
  DigFaultTrace(deformed, trace);
  for (Int j = 1; j <= kOldFaultPoints; ++j) ASSERT_EQ(g.oldFaults(1, j), trace[j]) << j;
  EXPECT_EQ(g.oldFaults(1, 1), deformed.xyf[1]);
  EXPECT_EQ(g.oldFaults(1, 500), deformed.xyf[2]);  // the propagated tip

  // The new fault, typed, placed below the deformed beds.
  EXPECT_EQ(g.nr, 1);
  EXPECT_EQ(g.xyf[2], (Vertex{530, 565}));
  EXPECT_EQ(g.x_old, 530);
  EXPECT_EQ(g.y_old, 565);
  EXPECT_EQ(g.displ, 0);
  EXPECT_EQ(g.prop, 0);
  EXPECT_EQ(g.firstSlip, 100);
  EXPECT_EQ(g.ramplength[1], 99999999999.9);
  EXPECT_EQ(g.rampSlope[1], std::tan(-30 / kD));
  EXPECT_EQ(g.c, g.xyf[2].y - g.fwbSlope * g.xyf[2].x);
  double ymax = -1e300;
  for (Int i = 1; i <= g.nbeds; ++i)
    for (Int j = 1; j <= g.bed[static_cast<size_t>(i)].nPts; ++j) ymax = std::max(ymax, g.beds(i, j).y);
  EXPECT_EQ(g.xyf[1].y, ymax + 200);
  EXPECT_EQ(h.history, std::vector<QString>{"Add New Fault"});
  EXPECT_EQ(h.repaints, 1);
  EXPECT_EQ(h.bedTableFills, 0);

  // The next run moves the old fault with the beds.
  RunModel(g);
  EXPECT_GE(g.displ, 100);
  int moved = 0;
  for (Int j = 1; j <= kOldFaultPoints; ++j) {
    const Vertex p = g.oldFaults(1, j);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    if (!(p == trace[j])) ++moved;
  }
  EXPECT_GT(moved, 0);
}

TEST_F(StartNewFaultTest, EmptyTipFieldsPutTheTipAtTheModelOrigin) {
  h.m.G.scale = 2;
  Open();
  Okay();
  EXPECT_EQ(h.m.G.xyf[2], (Vertex{30, 515}));

  Open();
  SetText(d, "TextField5", "100");
  SetText(d, "TextField6", "50");
  Okay();
  EXPECT_EQ(h.m.G.xyf[2], (Vertex{80, 490}));
  EXPECT_EQ(h.m.G.Slip, 100);  // the slip field is in stored pixels both ways
}

TEST_F(StartNewFaultTest, RampAngleAndSense) {
  struct Case {
    const char* typed;
    double ramp;
    Int neg;
  };
  for (Case c : {Case{"30", -0.5235987755981373, 1}, Case{"-30", 0.5235987755981373, -1},
                 Case{"0", 0, 1}, Case{"90", -1.5707963267944118, 1}}) {
    Harness h;
    AddNewFault* d = ShowStartNewFault(&h.window, h.ctx());
    SetText(d, "TextField1", c.typed);
    SetText(d, "TextField5", "300");
    Click(d, "PushButton3");
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(h.m.G.ramp[1], c.ramp);
    EXPECT_EQ(h.m.G.neg, c.neg);
    EXPECT_EQ(h.m.G.rampSlope[1], std::tan(c.ramp));  // a typed 90 is not the vertical literal
  }
}

TEST_F(StartNewFaultTest, RatioAndSlipKeepTheSignsOfTheirFields) {
  GlobalModule& g = h.m.G;
  g.AsymmTS = true;
  g.HWgamma = 0.4;
  g.FWgamma = 0.3;
  Open();
  SetText(d, "TextField3", "-1.5");
  SetText(d, "TextField2", "40");
  Okay();
  EXPECT_EQ(g.PS_ratio, -1.5);
  EXPECT_EQ(g.Slip, 100);
  EXPECT_EQ(g.slipIncr[1], 2);
  EXPECT_EQ(g.gamma, 40 / 114.5915590262);
  EXPECT_EQ(g.HWgamma, 0.4);
  EXPECT_EQ(g.FWgamma, 0.3);

  // The ratio tells the sense of that fault: the sheet proposes normal. The
  // fields' signs are still stored as they stand, whatever sense is selected.
  Open();
  EXPECT_TRUE(Checked(d, "RadioButton2"));
  SetText(d, "TextField3", "1.5");
  SetText(d, "TextField4", "-60");
  Okay();
  EXPECT_EQ(g.PS_ratio, 1.5);
  EXPECT_EQ(g.Slip, -60);
  EXPECT_EQ(g.slipIncr[1], -2);
  Open();
  EXPECT_TRUE(Checked(d, "RadioButton1"));
}

// The sheet proposes the sense of the model's fault, with the ratio and the
// slip in its sign; passing through those fields changes nothing, and Okay
// builds the fault the sheet shows. A ratio of one sign and a slip of the
// other is a fault that last moved backwards (restored), whose sense is the
// ratio's.
TEST_F(StartNewFaultTest, ProposesTheSenseOfTheModelsFault) {
  struct Case {
    double ratio, slip;
    bool normal;
    const char* ratioShown;
    const char* slipShown;
  };
  const Case cases[] = {
      {1.5, 100, false, "1.5", "100"},    // the launch model
      {-1.5, -100, true, "-1.5", "-100"},  // a normal fault
      {-1.5, 100, true, "-1.5", "-100"},   // a normal fault restored
      {0, -100, true, "0", "-100"},        // no ratio: the slip tells
      {0, 100, false, "0", "100"},
  };
  GlobalModule& g = h.m.G;
  h.window.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << " " << c.slip);
    g.PS_ratio = c.ratio;
    g.Slip = c.slip;
    Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(Checked(d, "RadioButton2"), c.normal);
      EXPECT_EQ(Checked(d, "RadioButton1"), !c.normal);
      EXPECT_EQ(Text(d, "TextField3"), c.ratioShown);
      EXPECT_EQ(Text(d, "TextField4"), c.slipShown);
      for (const char* field : {"TextField4", "TextField3"}) PassThrough(d, field);
    }
    Okay();
    ASSERT_FALSE(d->isVisible());
    EXPECT_EQ(g.PS_ratio, ValOf(QString::fromLatin1(c.ratioShown)));
    EXPECT_EQ(g.Slip, ValOf(QString::fromLatin1(c.slipShown)));
    EXPECT_EQ(g.slipIncr[1] < 0.0, g.Slip < 0.0);
  }
}

// The worked example's search at one tip restores a reverse fault: the model
// it leaves has a negative slip (it ran backwards) and a positive ratio.
// Start New Fault then proposes a thrust, with no minus sign in the ratio or
// the slip; passing through those fields changes nothing, and Okay and Run
// build a thrust whose hanging wall goes up.
TEST(StartNewFaultAfterASearch, ProposesTheThrustTheSearchRestored) {
  Harness h;
  Grid_Search gs;
  test::LaunchCatskillAtOneTip(h.m, gs, false);
  test::RunSearch(h.m, gs, 1);
  GlobalModule& g = h.m.G;
  ASSERT_LT(g.Slip, 0.0);
  ASSERT_GT(g.PS_ratio, 0.0);
  const double restored = -g.Slip;

  h.window.show();
  AddNewFault* d = ShowStartNewFault(&h.window, h.ctx());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(Checked(d, "RadioButton1"));
    EXPECT_FALSE(Checked(d, "RadioButton2"));
    EXPECT_EQ(Text(d, "TextField3"), "2.4");
    EXPECT_EQ(Text(d, "TextField4"), CompactStr(restored));  // stored pixels, no sign
    for (const char* field : {"TextField4", "TextField3"}) PassThrough(d, field);
  }

  SetText(d, "TextField5", "230");
  SetText(d, "TextField6", "300");
  Click(d, "PushButton3");
  ASSERT_FALSE(d->isVisible());
  EXPECT_EQ(g.nfaults, 1);
  EXPECT_EQ(g.PS_ratio, 2.4);
  EXPECT_EQ(g.Slip, restored);
  EXPECT_EQ(g.firstSlip, restored);
  EXPECT_GT(g.slipIncr[1], 0.0);
  RunModel(g);
  EXPECT_GE(g.displ, restored);  // the hanging wall went up
}

TEST_F(StartNewFaultTest, RampUpFaultAfterARampUpFault) {
  GlobalModule& g = h.m.G;
  for (int k = 1; k <= 2; ++k) {
    Open();
    if (k == 1) Click(d, "CheckBox1");
    EXPECT_TRUE(Checked(d, "CheckBox1"));  // the second time it opens ticked
    SetText(d, "TextField5", "300");
    Okay();
    EXPECT_EQ(g.nr, 2);
    EXPECT_EQ(g.ramp[1], 0);
    EXPECT_EQ(g.xyf[2], (Vertex{330, 515}));
    EXPECT_EQ(g.xyf[3], (Vertex{330, 515}));
    EXPECT_EQ(g.ramplength[2], 0);
    EXPECT_EQ(g.e[1], 515 - g.slopeKink[1] * 330);
  }
  // The second old fault is the ramp-up fault with its tip segment of no
  // length: 500 points on the flat, none past it.
  ASSERT_EQ(g.nfaults, 2);
  for (Int j = 1; j <= kOldFaultPoints; ++j) {
    const Vertex p = g.oldFaults(2, j);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << j;
    EXPECT_EQ(p.y, 515) << j;
  }
  EXPECT_EQ(g.oldFaults(2, 500), (Vertex{330, 515}));
  RunModel(g);
}

TEST_F(StartNewFaultTest, FaultOfNoLengthIsKeptAsItsPoint) {
  GlobalModule& g = h.m.G;
  g.xyf[1] = g.xyf[2];
  Open();
  Okay();
  ASSERT_EQ(g.nfaults, 1);
  for (Int j = 1; j <= kOldFaultPoints; ++j) ASSERT_EQ(g.oldFaults(1, j), (Vertex{330, 515})) << j;
}

TEST_F(StartNewFaultTest, ThirtyFifthOldFaultIsRefused) {
  GlobalModule& g = h.m.G;
  for (int k = 1; k <= 34; ++k) {
    Open();
    SetText(d, "TextField5", QString::number(200 + k));
    Okay();
  }
  ASSERT_EQ(g.nfaults, 34);
  EXPECT_TRUE(h.messages.texts.empty());
  const Model before = h.m;
  Open();
  SetText(d, "TextField1", "10");
  Okay();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(h.messages.texts, std::vector<std::string>{kOldFaultsFull});
  EXPECT_TRUE(h.m == before);
  EXPECT_EQ(h.history.size(), 34u);
  Click(d, "PushButton4");
  EXPECT_FALSE(d->isVisible());
}

TEST_F(StartNewFaultTest, ModelFromAdHocBedsCannotLeaveWithoutItsFault) {
  GlobalModule& g = h.m.G;
  g.nfaults = -1;
  Open(/*asSheet=*/false);
  EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
  const Model before = h.m;
  Click(d, "PushButton4");
  QTest::keyClick(d, Qt::Key_Escape);
  d->close();
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(h.messages.texts, std::vector<std::string>(3, kFaultRequired));
  EXPECT_TRUE(h.m == before);

  Okay();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(g.nfaults, 0);
  EXPECT_EQ(g.oldFaults(1, 1), (Vertex{}));  // nothing stored
  EXPECT_EQ(h.history, std::vector<QString>{"Add New Fault"});
}

TEST_F(StartNewFaultTest, MultiBendFaultIsHandedToTheCanvas) {
  GlobalModule& g = h.m.G;
  h.canvasDrawsFaults = true;
  g.firstSlip = 77;
  Open();
  ASSERT_TRUE(Child<QCheckBox>(d, "CheckBox2")->isEnabled());
  Click(d, "CheckBox2");
  SetText(d, "TextField5", "999");
  Okay();
  EXPECT_EQ(g.nfaults, 1);
  EXPECT_EQ(g.nr, 0);
  EXPECT_TRUE(h.DrawingMBfault);
  EXPECT_EQ(h.faultDrawingStarts, 1);
  EXPECT_EQ(h.plotChecks, (std::vector<std::pair<QString, bool>>{{"PlotFault", true},
                                                                 {"PlotTrishearZone", true}}));
  EXPECT_EQ(h.history, std::vector<QString>{"Add New Fault"});
  EXPECT_EQ(g.firstSlip, 77);
  EXPECT_FALSE(g.MBfault);
  EXPECT_EQ(g.x_old, 330);
}

TEST_F(StartNewFaultTest, CancelChangesNothing) {
  const Model before = h.m;
  Open();
  SetText(d, "TextField1", "10");
  QTest::keyClick(d, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(h.m == before);
  EXPECT_TRUE(h.history.empty());
  EXPECT_TRUE(h.messages.texts.empty());
}

}  // namespace
}  // namespace brevan::testing
