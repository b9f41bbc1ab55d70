// The New Model dialog and the bed table editor, driven through their
// controls on a stand-in main window.
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "../gridsearch/search_fixtures.h"
#include "dialog_harness.h"
#include "dialogs/add_beds.h"
#include "dialogs/dialog_util.h"
#include "model/reach.h"
#include "dialogs/fault_setup.h"
#include "dialogs/new_model.h"
#include "model/forward_run.h"

namespace brevan::testing {
namespace {

// These tests check the New Model dialog and its bed table by clicking, typing and tabbing through
// named controls on a Harness. The Harness owns the model `h.m` and counts the dialog's effects:
// bed table fills, repaints, questions asked, messages shown and runs stopped. Most tests open the
// dialog, edit it, press Okay (PushButton1) or Cancel (PushButton2), then compare the model's
// GlobalModule with expected values and often run it to its end. The parameterised cases apply
// settings before opening, make edits and then check what Okay built. `kD` is degrees per radian,
// so `-10 / kD` is a 10 degree dip as stored in the model.
constexpr double kD = 57.2957795131;

// Returns false at the first bed point or fault trace vertex with a NaN or infinite coordinate.
// Beds and points are indexed from 1.
bool AllFinite(const GlobalModule& g) {
  for (Int i = 1; i <= g.nbeds; ++i)
    for (Int j = 1; j <= g.bed[static_cast<size_t>(i)].nPts; ++j)
      if (!std::isfinite(g.beds(i, j).x) || !std::isfinite(g.beds(i, j).y)) return false;
  // The trace is checked through vertex nr + 1, one past the segment count, so the tip vertex is
  // included.
  for (Int i = 1; i <= g.nr + 1; ++i)
    if (!std::isfinite(g.xyf[i].x) || !std::isfinite(g.xyf[i].y)) return false;
  return true;
}

// Runs the model to its total slip and checks that it got there cleanly.
void RunsToEnd(GlobalModule& g) {
  ForwardRun run;
  run.RunToEnd(g);
  // Only a nonzero total slip must take steps; a zero slip may finish without any.
  if (g.Slip != 0.0) {
    EXPECT_GT(run.stepCount(), 0);
  }
  // The sign of the first increment gives the direction of slip. Positive increments must reach at
  // least Slip, and negative ones at most Slip. For example, a Slip of -50 with increments of -2
  // needs displ <= -50.
  if (g.slipIncr[1] > 0) {
    EXPECT_GE(g.displ, g.Slip);
  } else {
    EXPECT_LE(g.displ, g.Slip);
  }
  EXPECT_TRUE(AllFinite(g));
}

// Open stores the dialog so that Okay can click its PushButton1, whose caption the first test
// checks is "Okay". Each test gets a fresh Harness.
class NewModelTest : public ::testing::Test {
 protected:
  NewModel* Open() { return dialog_ = ShowNewModel(&h.window, h.ctx()); }
  void Okay() { Click(dialog_, "PushButton1"); }
  Harness h;
  NewModel* dialog_ = nullptr;
};

TEST_F(NewModelTest, OpensOnTheLaunchModelWithItsValues) {
  NewModel* d = Open();
  EXPECT_EQ(d->objectName(), "NewModel");
  EXPECT_EQ(d->windowTitle(), "New Model");
  EXPECT_EQ(d->size(), QSize(590, 393));
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowModality(), Qt::WindowModal);
  EXPECT_EQ(d->parentWidget(), &h.window);
  // Opening the dialog on the launch model builds one cross-section page and asks no question.
  EXPECT_EQ(h.crossSectionPages, 1);
  EXPECT_TRUE(h.questions.empty());

  EXPECT_EQ(Text(d, "TextField1"), "30");
  EXPECT_EQ(Text(d, "TextField2"), "60");
  EXPECT_EQ(Text(d, "TextField3"), "1.5");
  EXPECT_EQ(Text(d, "TextField4"), "100");
  EXPECT_EQ(Text(d, "TextField5"), "300");
  EXPECT_EQ(Text(d, "TextField6"), "0");
  EXPECT_TRUE(Checked(d, "RadioButton1"));
  EXPECT_FALSE(Checked(d, "RadioButton2"));
  EXPECT_FALSE(Checked(d, "CheckBox1"));
  EXPECT_FALSE(Checked(d, "CheckBox2"));
  EXPECT_TRUE(Child<QCheckBox>(d, "CheckBox1")->isEnabled());
  // No canvas fault drawing yet: the multi-bend option is offered disabled.
  EXPECT_FALSE(Child<QCheckBox>(d, "CheckBox2")->isEnabled());
  // The first field opens with all its text selected, so typing replaces it.
  EXPECT_EQ(Field(d, "TextField1")->selectedText(), "30");

  // The launch model has five shown, flat beds with tops 0, 30, 60, 90 and 120. Each Row holds the
  // check state, the bed number, the Top and the Dip texts.
  std::vector<Row> expected;
  for (int i = 0; i < 5; ++i)
    expected.push_back({true, QString::number(i + 1), QString::number(30 * i), "0"});
  EXPECT_EQ(Rows(Table(d)), expected);

  // Captions that are easy to get wrong.
  EXPECT_EQ(Child<QGroupBox>(d, "GroupBox1")->title(), "Fault && Trishear Zone");
  EXPECT_EQ(Child<QLabel>(d, "Label5")->text(), "Initial Coords of tip line:");
  EXPECT_EQ(Child<QPushButton>(d, "PushButton1")->text(), "Okay");
  EXPECT_TRUE(Child<QPushButton>(d, "PushButton1")->isDefault());
  EXPECT_EQ(Child<QPushButton>(d, "PushButton3")->text(), "Add bed");
}

TEST_F(NewModelTest, KeyboardOrderFollowsTheForm) {
  NewModel* d = Open();
  const char* names[] = {"TextField1",   "TextField2",   "TextField3", "TextField4",
                         "TextField5",   "TextField6",   "CheckBox1",  "CheckBox2",
                         "RadioButton1", "RadioButton2", "Listbox1",   "PushButton3",
                         "PushButton4",  "PushButton1",  "PushButton2"};
  QWidget* w = d->findChild<QWidget*>("TextField1");
  // The walk starts from names[0], so each later name must be the next stop in the focus chain.
  for (size_t i = 1; i < std::size(names); ++i) {
    w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus || w->objectName().isEmpty()) w = w->nextInFocusChain();
    EXPECT_EQ(w->objectName(), names[i]);
  }
}

// Okay with untouched fields must rebuild exactly the launch model. It fills the bed table once,
// repaints once, records no history and shows no message.
TEST_F(NewModelTest, OkayWithoutEditsRebuildsTheLaunchModel) {
  Open();
  Okay();
  EXPECT_TRUE(h.m == LaunchModel());
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(h.bedTableFills, 1);
  EXPECT_EQ(h.repaints, 1);
  EXPECT_TRUE(h.history.empty());
  EXPECT_TRUE(h.messages.texts.empty());
  RunsToEnd(h.m.G);
}

// A run moves the model away from its launch state before the dialog opens.
TEST_F(NewModelTest, OkayAfterARunPutsTheLaunchModelBack) {
  RunsToEnd(h.m.G);
  Open();
  Okay();
  Model expected = LaunchModel();
  // What a run leaves that a new model does not reset: the recorded tip and
  // the run's caches.
  GlobalModule& e = expected.G;
  e.x0 = h.m.G.x0;
  e.y0 = h.m.G.y0;
  // Assigning through the RunCaches base copies only that base part of the run's module, so the
  // comparison ignores the caches and checks everything else.
  static_cast<RunCaches&>(e) = h.m.G;
  EXPECT_TRUE(h.m == expected);
}

// One typed model per row: what is typed, and what Okay must build from it.
struct TypedCase {
  // Used both as the test's printed name and as its generated suffix.
  const char* name;
  // Runs on the fresh Harness before the dialog opens, so the dialog reads these settings. It may
  // be null.
  std::function<void(Harness&)> before;  // model settings before opening
  std::function<void(NewModel*)> type;   // edits in the dialog
  // Receives the module after Okay has closed the dialog.
  std::function<void(const GlobalModule&)> check;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class NewModelTyped : public ::testing::TestWithParam<TypedCase> {};

// Each case builds its own Harness, so cases cannot leak settings into one another.
TEST_P(NewModelTyped, BuildsTheModelTyped) {
  const TypedCase& c = GetParam();
  Harness h;
  if (c.before) c.before(h);
  NewModel* d = ShowNewModel(&h.window, h.ctx());
  c.type(d);
  Click(d, "PushButton1");
  ASSERT_FALSE(d->isVisible());
  c.check(h.m.G);
  // Every new model starts with its first slip equal to the total slip, no displacement yet and no
  // old faults.
  EXPECT_EQ(h.m.G.firstSlip, h.m.G.Slip);
  EXPECT_EQ(h.m.G.displ, 0.0);
  EXPECT_EQ(h.m.G.nfaults, 0);
  RunsToEnd(h.m.G);
}

// The last argument names each instance after its case, for example
// Cases/NewModelTyped.BuildsTheModelTyped/RampUpFault.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewModelTyped,
    ::testing::Values(
        TypedCase{"RampUpFault", nullptr,
                  [](NewModel* d) { Click(d, "CheckBox1"); },
                  [](const GlobalModule& g) {
                    // Ramp up gives two segments: a flat from the drawing's edge to the tip, then
                    // a ramp at -30 degrees (-0.5236 rad) for the typed 30 degree dip. The ramp
                    // has zero length so far, so the bend and the tip both sit at (330, 515). That
                    // point is the x origin of 30 plus the tip x of 300 at scale 1, and 515 minus
                    // the tip y of 0.
                    EXPECT_EQ(g.nr, 2);
                    EXPECT_TRUE(g.RampUp);
                    EXPECT_EQ(g.ramp[1], 0.0);
                    EXPECT_EQ(g.ramp[2], -0.5235987755981373);
                    EXPECT_EQ(g.neg, 1);
                    EXPECT_EQ(g.xyf[2], (Vertex{330, 515}));
                    EXPECT_EQ(g.xyf[3], (Vertex{330, 515}));
                    EXPECT_EQ(g.xyf[1], (Vertex{0, 515}));  // a flat starts at the drawing's edge
                    // The bisector of the bend, about 75 degrees.
                    EXPECT_EQ(g.slopeKink[1], std::tan((-0.5235987755981373 + 3.141592653589793) * 0.5));
                    EXPECT_NEAR(g.slopeKink[1], std::tan(75.0 / 180.0 * std::numbers::pi), 1e-11);
                    EXPECT_EQ(g.e[1], 515 - g.slopeKink[1] * 330);
                    EXPECT_EQ(g.ramplength[1], 99999999999.9);
                    EXPECT_EQ(g.ramplength[2], 0.0);
                    EXPECT_EQ(g.rampDispl[2], 0.0);
                    EXPECT_EQ(g.rampSlope[1], 0.0);
                    // The ramp's increment is copied from the flat's, so both segments slip
                    // together.
                    EXPECT_EQ(g.slipIncr[2], g.slipIncr[1]);
                  }},
        TypedCase{"RampUpWithSimilarFolding", [](Harness& h) { h.m.G.parallel = false; h.m.G.Alpha = 0.2; },
                  [](NewModel* d) { Click(d, "CheckBox1"); },
                  [](const GlobalModule& g) {
                    // When folding is not parallel, the kink slope comes from Alpha and not from
                    // the bend bisector.
                    EXPECT_EQ(g.slopeKink[1], std::tan(1.570796326794412 - 0.2));
                  }},
        TypedCase{"NormalFaultAtScale2",
                  [](Harness& h) { h.m.G.scale = 2.0; },
                  [](NewModel* d) {
                    SetText(d, "TextField3", "1.5");
                    SetText(d, "TextField4", "100");
                    Click(d, "RadioButton2");
                    // Okay reads the sign from the sense and not from the text.
                    SetText(d, "TextField3", "1.5");  // Okay takes the sign from the sense
                    SetText(d, "TextField4", "100");
                    SetText(d, "TextField5", "300");
                    SetText(d, "TextField1", "-30");
                  },
                  [](const GlobalModule& g) {
                    // The normal sense makes the ratio and slip negative. Slip is the typed 100
                    // divided by the scale of 2, while the increment keeps its size of 2. A dip of
                    // -30 gives a ramp of +30 degrees, and neg is -1.
                    EXPECT_EQ(g.PS_ratio, -1.5);
                    EXPECT_EQ(g.Slip, -50.0);
                    EXPECT_EQ(g.slipIncr[1], -2.0);
                    EXPECT_EQ(g.ramp[1], 0.5235987755981373);
                    EXPECT_EQ(g.neg, -1);
                    // Tip x is 300 / 2 plus the origin x of 30. LeftEdge is 50 model units at
                    // scale 2, which is 25 px, and the first bed point starts at the origin plus
                    // LeftEdge.
                    EXPECT_EQ(g.xyf[2].x, 150.0 + 30);
                    EXPECT_EQ(g.LeftEdge, 25);
                    EXPECT_EQ(g.beds(1, 1).x, 30 + 25);
                  }},
        TypedCase{"ThrustWithNegativeFields", nullptr,
                  [](NewModel* d) {
                    // With the thrust sense, minus signs typed in the ratio and slip are dropped.
                    SetText(d, "TextField3", "-1.5");
                    SetText(d, "TextField4", "-100");
                  },
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.PS_ratio, 1.5);
                    EXPECT_EQ(g.Slip, 100.0);
                    EXPECT_EQ(g.slipIncr[1], 2.0);
                  }},
        TypedCase{"AsymmetricZone",
                  [](Harness& h) {
                    // With an asymmetric zone, the hanging wall takes HWpercent of the full 60
                    // degree apex and the footwall the rest: 42 and 18 degrees. The symmetric
                    // gamma stays at half the apex, 30 degrees.
                    h.m.G.AsymmTS = true;
                    h.m.G.HWpercent = 0.7;
                  },
                  [](NewModel*) {},
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.gamma, 0.5235987755981373);
                    EXPECT_EQ(g.HWgamma, 0.7330382858373922);
                    EXPECT_EQ(g.FWgamma, 0.3141592653588824);
                    // The footwall and hanging-wall zone boundaries are the ramp angle turned by
                    // their own half-angles, in opposite directions.
                    EXPECT_EQ(g.fwbSlope, std::tan(g.ramp[1] + g.FWgamma));
                    EXPECT_EQ(g.hwbSlope, std::tan(g.ramp[1] - g.HWgamma));
                  }},
        TypedCase{"TypedVerticalIsNotTheVerticalLiteral", nullptr,
                  [](NewModel* d) { SetText(d, "TextField1", "90"); },
                  [](const GlobalModule& g) {
                    // A typed 90 goes through the degree conversion, so its tangent is a huge but
                    // finite negative slope and not the fixed vertical value.
                    EXPECT_EQ(g.ramp[1], -1.5707963267944118);
                    EXPECT_NE(g.rampSlope[1], 999999999999.9);
                    EXPECT_LT(g.rampSlope[1], -1e12);
                  }},
        TypedCase{"TipAndLeftEdgeAtSmallScale",
                  [](Harness& h) { h.m.G.scale = 0.3; },
                  [](NewModel* d) {
                    SetText(d, "TextField5", "90");
                    SetText(d, "TextField6", "-30");
                  },
                  [](const GlobalModule& g) {
                    // LeftEdge is 50 / 0.3 = 166.67, truncated to 166. The tip is 90 / 0.3 + 30 =
                    // 330 across and 515 + 100 = 615 down, since a negative tip y lies below the
                    // origin line.
                    EXPECT_EQ(g.LeftEdge, 166);
                    EXPECT_EQ(g.xyf[2].x, 90 / 0.3 + 30);
                    EXPECT_EQ(g.xyf[2].y, 515 - (-30 / 0.3));
                    // The tip as typed is also recorded in x_old and y_old, which the dialog reads
                    // when it next opens.
                    EXPECT_EQ(g.x_old, g.xyf[2].x);
                    EXPECT_EQ(g.y_old, g.xyf[2].y);
                  }},
        // A scale too small for 50 model units to be a whole number of
        // pixels (a scale read from a model file may be any positive number).
        TypedCase{"LeftEdgeBeyondWholeNumbersAtTinyScale",
                  [](Harness& h) { h.m.G.scale = 1e-300; },
                  [](NewModel*) {},
                  [](const GlobalModule& g) {
                    // 50 / 1e-300 exceeds any Int, so LeftEdge is clamped to kFarReach.
                    EXPECT_EQ(g.LeftEdge, static_cast<Int>(kFarReach));
                  }},
        TypedCase{"ChangedBedTable",
                  [](Harness& h) { h.m.G.BedLength = 3000; },
                  [](NewModel* d) {
                    // With BedLength 3000 and the default spacing of 2, each bed gets 1500 points.
                    // Deleting bed 2 (top 30) leaves tops 0, 60, 90 and 120. The added bed gets
                    // top 150 and dip 10, and is then unchecked.
                    BedTable* t = Table(d);
                    t->selectRow(1);
                    Click(d, "PushButton4");  // delete bed 2
                    Click(d, "PushButton3");  // add a row: its Top is open for editing
                    auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
                    ASSERT_NE(editor, nullptr);
                    QTest::keyClicks(editor, "150");
                    // Tab moves the editor from the new row's Top to its Dip.
                    QTest::keyClick(editor, Qt::Key_Tab);
                    editor = qobject_cast<QLineEdit*>(t->openEditor());
                    ASSERT_NE(editor, nullptr);
                    QTest::keyClicks(editor, "10");
                    t->FinishEditing();
                    // Row index 4 is the fifth row, the bed just added, so only that bed ends up
                    // hidden.
                    t->item(4, 0)->setCheckState(Qt::Unchecked);
                  },
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.nbeds, 5);
                    EXPECT_EQ(g.nbedsStart, 5);
                    EXPECT_EQ(g.nbedsOld, 0);
                    const double tops[] = {0, 60, 90, 120, 150};
                    for (Int i = 1; i <= 5; ++i) {
                      const BedProperties& b = g.bed[static_cast<size_t>(i)];
                      EXPECT_EQ(b.elevation, tops[i - 1]);
                      EXPECT_EQ(b.nPts, 1500);
                      EXPECT_EQ(b.shown, i != 5);
                      // Every bed starts at x = 80 (origin 30 plus LeftEdge 50), and y is 515
                      // minus its top.
                      EXPECT_EQ(g.beds(i, 1), (Vertex{80, 515 - tops[i - 1]}));
                    }
                    // The shown dip of 10 is stored as -10 degrees in radians, so the bed's y
                    // falls, that is, it rises on screen, along its length.
                    EXPECT_EQ(g.bed[5].dip, -10 / kD);
                    EXPECT_LT(g.beds(5, 1500).y, g.beds(5, 1).y);  // rises to the right
                    // The point arrays must have room for every point of the longest bed.
                    EXPECT_GE(g.beds.ubound2(), 1500);
                    EXPECT_GT(g.n_ellipse, 0);
                  }},
        TypedCase{"TwentyFiveBeds", nullptr,
                  [](NewModel* d) {
                    // Twenty clicks on Add bed after the five launch rows make 25 beds, so the bed
                    // arrays must grow past their launch size.
                    for (int i = 0; i < 20; ++i) Click(d, "PushButton3");
                  },
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.nbeds, 25);
                    EXPECT_GE(g.beds.ubound1(), 25);
                    EXPECT_GE(static_cast<Int>(g.bed.size()), 26);
                    EXPECT_EQ(g.bed[25].elevation, 0.0);  // an empty row is a flat bed at 0
                    EXPECT_TRUE(g.bed[25].shown);
                  }},
        TypedCase{"NoBeds", nullptr,
                  [](NewModel* d) {
                    // Deleting every row leaves no beds and so no strain markers. The fault is
                    // still a single segment with its tip at (330, 515).
                    Table(d)->selectAll();
                    Click(d, "PushButton4");
                  },
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.nbeds, 0);
                    EXPECT_EQ(g.nbedsStart, 0);
                    EXPECT_EQ(g.n_ellipse, 0);
                    EXPECT_EQ(g.nr, 1);
                    EXPECT_EQ(g.xyf[2], (Vertex{330, 515}));
                  }},
        TypedCase{"NoStrainMarkers", [](Harness& h) { h.m.G.calcStrain = false; h.m.G.plotPP = true; },
                  [](NewModel*) {},
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.n_ellipse, 0);
                    EXPECT_EQ(g.nPP, 0);
                  }},
        TypedCase{"EmptySlipWithNormal", nullptr,
                  [](NewModel* d) {
                    // An empty slip field reads as zero, and with zero slip the increment stays
                    // positive even under the normal sense.
                    Click(d, "RadioButton2");
                    SetText(d, "TextField4", "");
                  },
                  [](const GlobalModule& g) {
                    EXPECT_EQ(g.Slip, 0.0);
                    EXPECT_EQ(g.slipIncr[1], 2.0);
                  }}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Okay clears the old fault count, the growth surface and the old bed count.
TEST_F(NewModelTest, OldFaultsAndTheGrowthSurfaceAreDropped) {
  GlobalModule& g = h.m.G;
  g.nfaults = 3;
  g.nSurfVert = 40;
  g.nbedsOld = 5;
  Open();
  Okay();
  EXPECT_EQ(g.nfaults, 0);
  EXPECT_EQ(g.nSurfVert, 0);
  EXPECT_EQ(g.nbedsOld, 0);
}

TEST_F(NewModelTest, OpeningShowsTheModelAsItIs) {
  GlobalModule& g = h.m.G;
  g.Slip = -40;
  g.PS_ratio = -2;
  g.scale = 2;
  // With origin (30, 515) and scale 2, the fields should show a tip of (100 * 2, 50 * 2) = (200,
  // 100) and a slip of -40 * 2 = -80.
  g.x_old = 130;  // 100 px right of the origin
  g.y_old = 465;  // 50 px above it
  g.bed[2].shown = false;
  g.bed[3].dip = -10 / kD;
  g.RampUp = true;
  NewModel* d = Open();
  EXPECT_TRUE(Checked(d, "RadioButton2"));
  EXPECT_EQ(Text(d, "TextField3"), "-2");
  EXPECT_EQ(Text(d, "TextField4"), "-80");
  EXPECT_EQ(Text(d, "TextField5"), "200");
  EXPECT_EQ(Text(d, "TextField6"), "100");
  EXPECT_TRUE(Checked(d, "CheckBox1"));
  std::vector<Row> rows = Rows(Table(d));
  ASSERT_EQ(rows.size(), 5u);
  // The hidden bed 2 shows as an unchecked row 1. Bed 3's stored dip of -10 degrees shows as "10".
  EXPECT_FALSE(rows[1].checked);
  EXPECT_EQ(rows[2].dip, "10");

  // Okay as it stands puts the tip back where it was and keeps the beds.
  Okay();
  // Okay turns the shown fields back into the same pixel tip and keeps each bed's shown state and
  // dip.
  EXPECT_EQ(g.xyf[2], (Vertex{130, 465}));
  EXPECT_FALSE(g.bed[2].shown);
  EXPECT_EQ(g.bed[3].dip, -10 / kD);
  EXPECT_EQ(g.Slip, -40);
}

// A model with an ad hoc bed asks one question on opening. A Yes fills the tip fields from the
// present tip (400, 450), which is (370, 65) after subtracting the origin. A No keeps the tip as
// last defined, (300, 0).
TEST_F(NewModelTest, AdHocBedsBringTheRetrodeformedQuestion) {
  GlobalModule& g = h.m.G;
  g.Slip = -100;
  g.PS_ratio = -1.5;
  g.nDbeds = 1;
  g.xyf[2] = {400, 450};  // the present tip, away from the tip as last defined
  for (bool yes : {false, true}) {
    h.questions.clear();
    h.answerYes = yes;
    NewModel* d = Open();
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "Do you want to forward model the retrodeformed beds?");
    // Either answer proposes the sense of the model's fault, here normal.
    EXPECT_TRUE(Checked(d, "RadioButton2"));
    EXPECT_EQ(Text(d, "TextField4"), "-100");
    EXPECT_EQ(Text(d, "TextField5"), yes ? "370" : "300");
    EXPECT_EQ(Text(d, "TextField6"), yes ? "65" : "0");
    // Each pass cancels, so the model is unchanged for the second answer.
    Click(d, "PushButton2");
  }
}

// With useSame set, the dialog reuses the two-segment trace. It checks and locks the multi-bend
// box, the ramp box and the dip field, and shows the last segment's dip.
TEST_F(NewModelTest, ReusedFaultTraceKeepsItsShape) {
  GlobalModule& g = h.m.G;
  // A two-segment trace as File > New restores it.
  g.nr = 2;
  g.MBfault = true;
  g.xyf[1] = {0, 515};
  g.xyf[2] = {200, 515};
  g.xyf[3] = {300, 450};
  g.ramp[1] = 0;
  g.ramp[2] = std::atan2(-65.0, 100.0);
  g.rampSlope[2] = -0.65;
  g.slopeKink[1] = 3;
  g.slipIncr[2] = 2.5;
  g.ramplength[2] = std::hypot(100, 65);
  h.useSame = true;
  const GlobalModule before = g;
  NewModel* d = Open();
  EXPECT_TRUE(Checked(d, "CheckBox2"));
  for (const char* name : {"CheckBox1", "CheckBox2"})
    EXPECT_FALSE(Child<QCheckBox>(d, name)->isEnabled()) << name;
  EXPECT_FALSE(Field(d, "TextField1")->isEnabled());
  EXPECT_EQ(Text(d, "TextField1"), QStringLiteral("33.0238675558068"));  // atan(65 / 100) in degrees
  EXPECT_EQ(Field(d, "TextField1")->selectedText(), Text(d, "TextField1"));

  // Only the trishear angle and the sense change before Okay.
  SetText(d, "TextField2", "40");
  Click(d, "RadioButton2");
  Okay();
  // The trace, its angles and its kink are kept. gamma becomes half of 40 degrees in radians, and
  // each increment keeps its size but takes the normal sign.
  EXPECT_EQ(g.nr, 2);
  for (Int i = 1; i <= 3; ++i) EXPECT_EQ(g.xyf[i], before.xyf[i]);
  EXPECT_EQ(g.ramp[2], before.ramp[2]);
  EXPECT_EQ(g.slopeKink[1], 3);
  EXPECT_TRUE(g.MBfault);
  EXPECT_EQ(g.gamma, 40 / 114.5915590262);
  EXPECT_EQ(g.slipIncr[1], -2);
  EXPECT_EQ(g.slipIncr[2], -2.5);  // the increments follow the new sense
  // The hanging-wall boundary is taken from the last segment's angle and passes through the last
  // vertex, xyf[3].
  EXPECT_EQ(g.hwbSlope, std::tan(g.ramp[2] - g.neg * g.gamma));
  EXPECT_EQ(g.b, g.xyf[3].y - g.hwbSlope * g.xyf[3].x);
  // A reused trace is not handed to the canvas for drawing.
  EXPECT_FALSE(h.DrawingMBfault);
}

// Once the canvas can draw faults, Okay with the multi-bend box checked hands the fault to the
// canvas. It leaves no segment, or only the flat when ramp up is checked, and ignores the typed
// tip of 999. The beds and strain markers are still built.
TEST_F(NewModelTest, MultiBendFaultIsHandedToTheCanvas) {
  h.canvasDrawsFaults = true;
  for (bool rampUp : {false, true}) {
    NewModel* d = Open();
    ASSERT_TRUE(Child<QCheckBox>(d, "CheckBox2")->isEnabled());
    if (rampUp) Click(d, "CheckBox1");
    Click(d, "CheckBox2");
    SetText(d, "TextField5", "999");
    Okay();
    const GlobalModule& g = h.m.G;
    EXPECT_EQ(g.nr, rampUp ? 1 : 0);
    EXPECT_TRUE(g.MBfault);
    EXPECT_TRUE(h.DrawingMBfault);
    EXPECT_EQ(g.x_old, 330);  // the tip fields are not read
    EXPECT_EQ(g.nbeds, 5);
    EXPECT_GT(g.n_ellipse, 0);
    // The flag is cleared by hand so the second pass starts from the same state. The counter then
    // shows that both passes started a drawing.
    h.DrawingMBfault = false;
  }
  EXPECT_EQ(h.faultDrawingStarts, 2);
}

// Bed spacings and lengths that give no usable point count are refused
// before anything changes; the dialog stays open.
TEST_F(NewModelTest, RefusesBedsWithoutAUsablePointCount) {
  // The cases cover a zero spacing, a zero length, a length shorter than one spacing, a length
  // needing an enormous point count and a NaN spacing.
  struct Case {
    double length, spacing;
  };
  for (Case c : {Case{1000, 0}, Case{0, 2}, Case{1.5, 2}, Case{1e12, 2}, Case{1000, NAN}}) {
    h.m.G.BedLength = c.length;
    h.m.G.BedPtSpacing = c.spacing;
    h.messages.texts.clear();
    Model before = h.m;
    NewModel* d = Open();
    SetText(d, "TextField1", "45");
    // Each case changes the dip first, so a refused Okay must also leave that edit out of the
    // model.
    Okay();
    EXPECT_TRUE(d->isVisible()) << c.length << " / " << c.spacing;
    ASSERT_EQ(h.messages.texts.size(), 1u);
    EXPECT_EQ(h.messages.texts[0], kBadBedPointCount);
    Model after = h.m;
    if (std::isnan(c.spacing)) after.G.BedPtSpacing = before.G.BedPtSpacing = 0;  // NaN != NaN
    EXPECT_TRUE(after == before);
    Click(d, "PushButton2");
  }
  // No refusal filled the bed table or stopped a run.
  EXPECT_EQ(h.bedTableFills, 0);
  EXPECT_EQ(h.runStops, 0);
}

TEST_F(NewModelTest, NegativeSpacingBuildsBedsLeftward) {
  h.m.G.BedPtSpacing = -2;
  Open();
  Okay();
  // A spacing of -2 over the default length of 1000 gives 500 points stepping left from x = 80, so
  // the last point is at 80 - 499 * 2 = -918.
  EXPECT_EQ(h.m.G.bed[1].nPts, 500);
  EXPECT_EQ(h.m.G.beds(1, 500).x, 80 - 998);
}

// Both Cancel (PushButton2) and Escape close the dialog and leave the model, the table and the
// canvas untouched, even after edits.
TEST_F(NewModelTest, CancelAndEscapeChangeNothing) {
  const Model before = h.m;
  NewModel* d = Open();
  SetText(d, "TextField1", "10");
  Click(d, "PushButton2");
  EXPECT_FALSE(d->isVisible());
  d = Open();
  SetText(d, "TextField2", "10");
  QTest::keyClick(d, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(h.m == before);
  EXPECT_EQ(h.bedTableFills + h.repaints, 0);
}

// ---------------------------------------------------------------- sense coupling

// A field typed into and left, a field passed through without an edit, or a
// radio button clicked. The field left is typed (`typed`) or only shows its
// text as the sheet wrote it; the other field shows its text as written.
struct CouplingCase {
  // The ratio and slip texts put into the fields before the action.
  const char* ratio;
  const char* slip;
  // A name starting with 'T' is a field to leave; any other name is a radio button to click.
  const char* action;
  bool typed;
  // The sense set before the action, and the sense expected after it.
  bool normalBefore;
  bool normal;
  // The ratio and slip texts expected after the action.
  const char* ratioAfter;
  const char* slipAfter;
};

TEST_F(NewModelTest, SenseAndSignsStayInStep) {
  // Leaving a typed ratio sets the sense from its sign, with a negative ratio meaning normal and
  // zero or non-numbers meaning thrust, and gives the slip that sign. Leaving a typed slip does
  // the same from the slip and re-signs the ratio text. Clicking a sense re-signs both. For
  // example, ratio "1.5" with a typed slip of "-100" becomes normal, with ratio "-1.5".
  const CouplingCase cases[] = {
      {"-2", "100", "TextField3", true, false, true, "-2", "-100"},
      {"0", "-100", "TextField3", true, true, false, "0", "100"},
      {"abc", "-7", "TextField3", true, true, false, "abc", "7"},
      {"1.5", "", "TextField3", true, true, false, "1.5", "0"},
      {"1.5", "-100", "TextField4", true, false, true, "-1.5", "-100"},
      {"-1.5", "0", "TextField4", true, true, false, "1.5", "0"},
      {"-1.5", "-100", "RadioButton1", false, true, false, "1.5", "100"},
      {"1.5", "100", "RadioButton2", false, false, true, "-1.5", "-100"},
      {"0", "", "RadioButton2", false, false, true, "0", "0"},
      // A ratio typed with all its digits keeps them when the slip turns its sign.
      {"2.4000000000000004", "-100", "TextField4", true, false, true, "-2.4000000000000004", "-100"},
      {"-2.4000000000000004", "100", "TextField4", true, true, false, "2.4000000000000004", "100"},
      {"2.4000000000000004", "100", "TextField4", true, false, false, "2.4000000000000004", "100"},
      {"1.25e-3", "-5", "TextField4", true, false, true, "-1.25e-3", "-5"},
      {"7", "2.50", "TextField3", true, true, false, "7", "2.50"},
      {"-7", "2.50", "TextField3", true, false, true, "-7", "-2.50"},
      // Passed through without an edit: the sense and both texts stay.
      {"1.5", "-100", "TextField4", false, false, false, "1.5", "-100"},
      {"-1.5", "0", "TextField4", false, true, true, "-1.5", "0"},
      {"0", "-100", "TextField3", false, true, true, "0", "-100"},
      {"-2", "100", "TextField3", false, false, false, "-2", "100"},
  };
  NewModel* d = Open();
  for (const CouplingCase& c : cases) {
    SCOPED_TRACE(std::string(c.ratio) + " " + c.slip + " " + c.action + (c.typed ? " typed" : ""));
    Child<QRadioButton>(d, c.normalBefore ? "RadioButton2" : "RadioButton1")->setChecked(true);
    // SetText alone is not an edit; the cases passed through without an edit rely on that.
    SetText(d, "TextField3", c.ratio);
    SetText(d, "TextField4", c.slip);
    if (c.action[0] == 'T') {
      // Retyping the field's own text marks it as typed without changing the text.
      if (c.typed) TypeInto(d, c.action, Text(d, c.action));
      LeaveField(d, c.action);
    } else {
      Click(d, c.action);
    }
    EXPECT_EQ(Checked(d, "RadioButton2"), c.normal);
    EXPECT_EQ(Checked(d, "RadioButton1"), !c.normal);
    EXPECT_EQ(Text(d, "TextField3"), c.ratioAfter);
    EXPECT_EQ(Text(d, "TextField4"), c.slipAfter);
  }
}

// Turning the ratio's sign works on the typed text, so the model gets -2.4000000000000004 exactly
// and not a rounded value.
TEST_F(NewModelTest, ATypedRatioReachesTheModelWithAllItsDigits) {
  NewModel* d = Open();
  TypeInto(d, "TextField3", "2.4000000000000004");
  LeaveField(d, "TextField3");
  TypeInto(d, "TextField4", "-100");
  LeaveField(d, "TextField4");
  Okay();
  EXPECT_EQ(h.m.G.PS_ratio, -2.4000000000000004);
  EXPECT_EQ(h.m.G.Slip, -100);
}

// The sheet proposes the sense of the model's fault, with the ratio and the
// slip in its sign: a ratio of one sign and a slip of the other is a fault
// that last moved backwards (restored), whose sense is the ratio's.
TEST_F(NewModelTest, ProposesTheSenseOfTheModelsFault) {
  struct Case {
    double ratio, slip;
    bool normal;
    const char* ratioShown;
    const char* slipShown;
  };
  // Same signs keep their sense. Opposite signs follow the ratio and show the slip in the ratio's
  // sign. A zero ratio leaves the slip's sign to decide, and a zero slip leaves the ratio to
  // decide.
  const Case cases[] = {
      {1.5, 100, false, "1.5", "100"},   {-1.5, -100, true, "-1.5", "-100"},
      {1.5, -100, false, "1.5", "100"},  {-1.5, 100, true, "-1.5", "-100"},
      {0, -100, true, "0", "-100"},      {0, 100, false, "0", "100"},
      {-1.5, 0, true, "-1.5", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ratio << " " << c.slip);
    h.m.G.PS_ratio = c.ratio;
    h.m.G.Slip = c.slip;
    NewModel* d = Open();
    EXPECT_EQ(Checked(d, "RadioButton2"), c.normal);
    EXPECT_EQ(Text(d, "TextField3"), c.ratioShown);
    EXPECT_EQ(Text(d, "TextField4"), c.slipShown);
    // Leaving the fields without typing must not change the proposed sense.
    for (const char* field : {"TextField3", "TextField4"}) LeaveField(d, field);
    EXPECT_EQ(Checked(d, "RadioButton2"), c.normal);
    // Rejecting closes the dialog without touching the model, ready for the next case.
    d->reject();
  }
}

// ---------------------------------------------------------------- after a search

// The worked example's search at one tip restores a reverse fault: the model
// it leaves has a negative slip (it ran backwards) and a positive ratio. File
// > New then proposes a thrust, whichever the answer to the question about
// the retrodeformed beds, with no minus sign in the ratio or the slip; passing
// through those fields changes nothing, and Okay and Run build a thrust.
TEST(NewModelAfterASearch, ProposesTheThrustTheSearchRestored) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "answered Yes" : "answered No");
    Harness h;
    Grid_Search gs;
    test::LaunchCatskillAtOneTip(h.m, gs, false);
    test::RunSearch(h.m, gs, 1);
    GlobalModule& g = h.m.G;
    ASSERT_LT(g.Slip, 0.0);
    ASSERT_GT(g.PS_ratio, 0.0);
    const QString slip = QStringLiteral("286");  // the best displacement, no minus sign

    // The main window is shown so that the dialog can become the active window, which PassThrough
    // relies on for focus.
    h.window.show();
    h.answerYes = yes;
    NewModel* d = ShowNewModel(&h.window, h.ctx());
    ASSERT_EQ(h.questions.size(), 1u);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    // A second pass confirms that passing through the fields once changed nothing.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_TRUE(Checked(d, "RadioButton1"));
      EXPECT_FALSE(Checked(d, "RadioButton2"));
      EXPECT_EQ(Text(d, "TextField3"), "2.4");
      EXPECT_EQ(Text(d, "TextField4"), slip);
      for (const char* field : {"TextField4", "TextField3"}) PassThrough(d, field);
    }

    Click(d, "PushButton1");
    ASSERT_FALSE(d->isVisible());
    // Okay builds a slip that is the search's best displacement with its sign turned, and runs it
    // with positive increments.
    EXPECT_EQ(g.Slip, -gs.globalBestDispl);
    EXPECT_EQ(g.PS_ratio, 2.4);
    EXPECT_GT(g.slipIncr[1], 0.0);
    RunsToEnd(g);
    EXPECT_GT(g.displ, 0.0);  // the hanging wall went up
  }
}

// ---------------------------------------------------------------- bed table

class BedTableTest : public ::testing::Test {
 protected:
  // Add bed opens the new row's Top for editing, so SetUp closes that editor before each test.
  void SetUp() override {
    d = ShowNewModel(&h.window, h.ctx());
    t = Table(d);
    Click(d, "PushButton3");  // a sixth row
    t->FinishEditing();
  }
  // Gives the current cell only while an editor is open, otherwise an invalid index whose row and
  // column are -1.
  QModelIndex Editing() const { return t->openEditor() ? t->currentIndex() : QModelIndex(); }
  Harness h;
  NewModel* d = nullptr;
  BedTable* t = nullptr;
};

TEST_F(BedTableTest, TabAndShiftTabWalkTheTopAndDipCells) {
  struct Case {
    int row, column;
    bool shift;
    bool consumed;
    int toRow, toColumn;
  };
  // Tab and Shift+Tab step through the Top (1) and Dip (2) columns only, skipping the bed number
  // column. They wrap from a Dip to the next row's Top and back.
  const Case cases[] = {
      {2, 1, false, true, 2, 2},   // Top of bed 3 -> its Dip
      {2, 2, false, true, 3, 1},   // Dip of bed 3 -> Top of bed 4
      {2, 2, true, true, 2, 1},    // back to the Top of bed 3
      {2, 1, true, true, 1, 2},    // Top of bed 3 -> Dip of bed 2
      {5, 2, false, false, -1, -1},  // after the last cell: not consumed
      {0, 1, true, false, -1, -1},   // before the first cell: not consumed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << (c.shift ? " shift" : ""));
    t->EditCell(c.row, c.column);
    auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, c.shift ? Qt::Key_Backtab : Qt::Key_Tab,
                    c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    if (c.consumed) {
      EXPECT_EQ(Editing().row(), c.toRow);
      EXPECT_EQ(Editing().column(), c.toColumn);
    } else {
      // At either end of the table the key is left unused, the editor closes, and CellKeyDown with
      // key code 9 (Tab) reports it unhandled.
      EXPECT_EQ(t->openEditor(), nullptr);
      EXPECT_FALSE(t->CellKeyDown(c.row, c.column, 9, c.shift));
    }
    t->FinishEditing();
    // Tab never adds or removes a row.
    EXPECT_EQ(t->rowCount(), 6);
  }
}

TEST_F(BedTableTest, TypedTextReachesTheCellAndReturnAddsARow) {
  t->EditCell(0, 1);
  auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
  ASSERT_NE(editor, nullptr);
  // The editor opens with its text selected, so the typed "12" replaces the "0".
  EXPECT_EQ(editor->selectedText(), "0");
  QTest::keyClicks(editor, "12");
  // Return commits the cell, appends a blank row 7 and opens its Top for editing, without reaching
  // the dialog's default button.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(t->CellText(0, 1), "12");
  ASSERT_EQ(t->rowCount(), 7);
  EXPECT_EQ(Rows(t).back(), (Row{true, "7", "", ""}));
  EXPECT_EQ(Editing().row(), 6);
  EXPECT_EQ(Editing().column(), 1);
  EXPECT_TRUE(d->isVisible());  // Return in a cell does not press Okay
}

TEST_F(BedTableTest, DeleteRemovesTheSelectedRowsAndRenumbers) {
  // Unchecking row index 4 lets the test follow that row's check state through the deletion.
  t->item(4, 0)->setCheckState(Qt::Unchecked);
  std::vector<Row> before = Rows(t);
  t->clearSelection();
  Click(d, "PushButton4");
  EXPECT_EQ(Rows(t), before);  // nothing selected, nothing removed

  // Multi-selection lets selectRow add rows 1 to 3 to the selection instead of replacing it.
  t->setSelectionMode(QAbstractItemView::MultiSelection);
  for (int r : {1, 2, 3}) t->selectRow(r);
  Click(d, "PushButton4");
  // Rows 0, 4 and 5 remain and are renumbered 1 to 3. The unchecked row moves with its bed to
  // index 1.
  std::vector<Row> expected = {before[0], before[4], before[5]};
  for (int i = 0; i < 3; ++i) expected[static_cast<size_t>(i)].number = QString::number(i + 1);
  EXPECT_EQ(Rows(t), expected);
  EXPECT_FALSE(Rows(t)[1].checked);

  Click(d, "PushButton3");
  EXPECT_EQ(Rows(t).back(), (Row{true, "4", "", ""}));
}

TEST_F(BedTableTest, RowsAreStriped) {
  EXPECT_EQ(BedTable::CellBackground(0), QColor(0xFFFFFF));
  EXPECT_EQ(BedTable::CellBackground(1), QColor(0xF6F6F6));
  // The selection is cleared so its highlight does not hide the stripes in the grabbed image.
  t->clearSelection();
  QImage image = t->viewport()->grab().toImage();
  for (int row : {0, 1, 2, 3}) {
    const QRect cell = t->visualRect(t->model()->index(row, 2));
    // Right of the text, left of the grid line.
    const QColor seen = image.pixelColor(cell.right() - 4, cell.center().y());
    EXPECT_EQ(seen, BedTable::CellBackground(row)) << row;
  }
}

// All three columns are the same width, and the table allows extended selection.
TEST_F(BedTableTest, ColumnsShareTheWidth) {
  const int w = t->columnWidth(0);
  EXPECT_GT(w, 50);
  EXPECT_EQ(t->columnWidth(1), w);
  EXPECT_EQ(t->columnWidth(2), w);
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Bed #");
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Top");
  EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Dip");
  EXPECT_EQ(t->selectionMode(), QAbstractItemView::ExtendedSelection);
}

}  // namespace
}  // namespace brevan::testing

namespace brevan::testing {
namespace {

// A value of -1e999 overflows a double. In any of the six fields it must leave the model unchanged
// and show one message that quotes the text followed by " in ".
TEST_F(NewModelTest, ANumberTooLargeToHoldIsRefusedNamingItsField) {
  for (const char* field : {"TextField1", "TextField2", "TextField3", "TextField4", "TextField5", "TextField6"}) {
    const Model before = h.m;
    h.messages.texts.clear();
    NewModel* d = Open();
    SetText(d, field, "-1e999");
    Okay();
    EXPECT_TRUE(h.m == before) << field;
    ASSERT_EQ(h.messages.texts.size(), 1u) << field;
    EXPECT_NE(h.messages.texts[0].find("\"-1e999\" in "), std::string::npos) << h.messages.texts[0];
    // Each pass closes its dialog before the next field is tried.
    d->close();
  }
}

}  // namespace
}  // namespace brevan::testing

namespace brevan::testing {
namespace {

// A bed cell reading as a number too large to hold stops Okay before anything
// changes, names the bed and the column, and is opened again for editing.
TEST(BedCellTooLarge, IsRefusedNamingTheBedAndTheColumn) {
  struct Case {
    bool addBeds;
    int row, column;
    const char* text;
    const char* message;
  };
  // The bed number in each message is the row plus 1. In the Add Beds dialog the confirming button
  // is PushButton3, not PushButton1.
  const Case cases[] = {
      {false, 0, 1, "1e999", "\"1e999\" in the Top of bed 1 is too large a number. Nothing was changed."},
      {false, 2, 2, "-1e999", "\"-1e999\" in the Dip of bed 3 is too large a number. Nothing was changed."},
      {true, 5, 1, "1e999", "\"1e999\" in the Top of bed 6 is too large a number. Nothing was changed."},
      {true, 5, 2, "-1E400", "\"-1E400\" in the Dip of bed 6 is too large a number. Nothing was changed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Harness h;
    QDialog* d = c.addBeds ? static_cast<QDialog*>(ShowAddBeds(&h.window, h.ctx()))
                           : static_cast<QDialog*>(ShowNewModel(&h.window, h.ctx()));
    BedTable* t = Table(d);
    ASSERT_GT(t->rowCount(), c.row);
    // The open editor is closed first, so the text set directly in the cell is not overwritten
    // when it commits.
    t->FinishEditing();
    t->item(c.row, c.column)->setText(QString::fromLatin1(c.text));
    const Model before = h.m;
    Click(d, c.addBeds ? "PushButton3" : "PushButton1");
    EXPECT_TRUE(h.m == before);
    ASSERT_EQ(h.messages.texts.size(), 1u);
    EXPECT_EQ(h.messages.texts[0], c.message);
    // A result of 0 shows that the dialog was not accepted. The refused cell is reopened for
    // editing at the same row and column.
    EXPECT_EQ(d->result(), 0);
    EXPECT_NE(t->openEditor(), nullptr);
    EXPECT_EQ(t->currentRow(), c.row);
    EXPECT_EQ(t->currentColumn(), c.column);
    d->close();
  }
}

}  // namespace
}  // namespace brevan::testing
