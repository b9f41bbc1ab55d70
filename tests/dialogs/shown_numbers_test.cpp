// The numbers in the bed tables and in the number fields of the model sheets
// show whole in their cells and fields, or at least their leading digits, and
// what the model holds reaches the model unchanged unless the user edits the
// number.
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>

#include <cmath>
#include <vector>

#include "dialog_harness.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"

namespace brevan::testing {
namespace {

constexpr double kD = 57.2957795131;

// The text of a Top or Dip cell fits its column, margins included.
void ExpectWhole(const QTableWidget* t, int row, int column) {
  const QString text = t->item(row, column)->text();
  const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
  EXPECT_LE(QFontMetrics(t->font()).horizontalAdvance(text), t->columnWidth(column) - 2 * margin)
      << "row " << row << ", column " << column << ": " << text.toStdString();
}

// The text of a field fits inside its frame and text margins.
void ExpectWhole(const QLineEdit* field) {
  const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
  EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(field->text()), field->width() - 2 * frame - 4)
      << field->objectName().toStdString() << ": " << field->text().toStdString();
}

TEST(CompactStr, SixDigitsAtMostAndNoMoreThanEightCharacters) {
  struct Case {
    double value;
    const char* shown;
  } cases[] = {
      {300, "300"},
      {-0.0, "0"},
      {230.39812345678912, "230.398"},
      {73.99999999999858, "74"},
      {-1234.5678901234567, "-1234.57"},
      {3.3e-14 * -kD, "-1.9e-12"},
      {0.000123456789, "0.000123"},
      {1.5e-7, "1.5e-7"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompactStr(c.value), QLatin1String(c.shown)) << c.value;
}

// A model as a grid search or a run leaves it: a scale that is no round
// number, tops and dips off by the rounding of a run, a tip between pixels.
class AwkwardNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalModule& g = h.m.G;
    g.scale = 0.7310000000000001;
    g.bed[2].elevation = 230.39812345678912;
    g.bed[3].elevation = 73.99999999999858;
    g.bed[4].elevation = -1234.5678901234567;
    g.bed[2].dip = -10.123456789 / kD;
    g.bed[3].dip = 3.3e-14;
    g.bed[5].dip = 0.3;
    g.x_old = 351.46320003800004;
    g.y_old = 612.4000000000001;
  }
  void Settle() {
    QApplication::processEvents();
    QApplication::processEvents();
  }
  Harness h;
};

TEST_F(AwkwardNumbers, NewModelShowsThemWholeAndOkayKeepsThemBitForBit) {
  const GlobalModule before = h.m.G;
  NewModel* d = ShowNewModel(&h.window, h.ctx());
  Settle();
  BedTable* t = d->table();
  ASSERT_EQ(t->rowCount(), 5);
  for (int r = 0; r < 5; ++r)
    for (int c = 1; c <= 2; ++c) ExpectWhole(t, r, c);
  ExpectWhole(Field(d, "TextField5"));
  ExpectWhole(Field(d, "TextField6"));
  EXPECT_EQ(t->CellText(1, 1), "230.398");
  EXPECT_EQ(t->CellText(2, 1), "74");
  EXPECT_EQ(t->CellText(1, 2), "10.1235");
  EXPECT_EQ(t->CellText(2, 2), "-1.9e-12");

  Click(d, "PushButton1");
  const GlobalModule& g = h.m.G;
  ASSERT_EQ(g.nbeds, 5);
  for (size_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(g.bed[i].elevation, before.bed[i].elevation) << "bed " << i;
    EXPECT_EQ(g.bed[i].dip, before.bed[i].dip) << "bed " << i;
  }
  EXPECT_EQ(g.x_old, before.x_old);
  EXPECT_EQ(g.y_old, before.y_old);
  EXPECT_EQ(g.xyf[2], (Vertex{before.x_old, before.y_old}));
  EXPECT_EQ(g.beds(2, 1).y, static_cast<double>(g.OriginY) - before.bed[2].elevation / g.scale);
}

TEST_F(AwkwardNumbers, NewModelTakesWhatTheUserEditsAndKeepsTheRest) {
  const GlobalModule before = h.m.G;
  NewModel* d = ShowNewModel(&h.window, h.ctx());
  Settle();
  BedTable* t = d->table();
  auto type = [&](int row, int column, const char* text) {
    t->EditCell(row, column);
    auto* editor = qobject_cast<QLineEdit*>(t->openEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QLatin1String(text));
    t->FinishEditing();
  };
  type(1, 1, "100");
  type(2, 2, "5");
  t->EditCell(3, 1);  // opened and left as it was
  t->FinishEditing();
  t->clearSelection();
  t->selectRow(0);
  Click(d, "PushButton4");  // bed 1 deleted: the others move up
  SetText(d, "TextField5", "250");

  Click(d, "PushButton1");
  const GlobalModule& g = h.m.G;
  ASSERT_EQ(g.nbeds, 4);
  EXPECT_EQ(g.bed[1].elevation, 100.0);
  EXPECT_EQ(g.bed[1].dip, before.bed[2].dip);
  EXPECT_EQ(g.bed[2].elevation, before.bed[3].elevation);
  EXPECT_EQ(g.bed[2].dip, -5 / kD);
  EXPECT_EQ(g.bed[3].elevation, before.bed[4].elevation);
  EXPECT_EQ(g.bed[4].dip, before.bed[5].dip);
  EXPECT_EQ(g.x_old, 250 / g.scale + static_cast<double>(g.OriginX));
  EXPECT_EQ(g.y_old, before.y_old);
}

TEST_F(AwkwardNumbers, NewModelFieldsLongerThanTheirBoxShowTheirLeadingDigits) {
  GlobalModule& g = h.m.G;
  g.scale = 3.0 / 7.0;
  g.Slip = 100;
  g.ramp[g.nr] = -36.123456789012345 / kD;
  NewModel* d = ShowNewModel(&h.window, h.ctx());
  Settle();
  EXPECT_EQ(Text(d, "TextField4"), "42.8571428571429");
  for (const char* name : {"TextField1", "TextField2", "TextField3", "TextField4", "TextField5", "TextField6"})
    EXPECT_EQ(Field(d, name)->cursorPosition(), 0) << name;
  // The ramp angle is still selected whole, so that typing replaces it.
  EXPECT_EQ(Field(d, "TextField1")->selectedText(), Text(d, "TextField1"));
  d->reject();
}

// A typed fault whose tip segment is no whole angle, run to its total slip,
// with a ratio, a trishear angle, an inclined shear angle and a velocity
// factor of more digits than a field holds.
class AwkwardFault : public AwkwardNumbers {
 protected:
  void SetUp() override {
    AwkwardNumbers::SetUp();
    GlobalModule& g = h.m.G;
    ASSERT_EQ(g.nr, 1);
    g.ramp[1] = -37.5685920288391 / kDegPerRad;
    g.PS_ratio = 2.0 / 3.0;
    g.gamma = 0.3;
    g.Alpha = 0.123;
    g.CenterConc = 1.0 / 3.0;
    g.Slip = g.displ = 700.0 / 3.0;
    g.i_display = 123456789012345;
    PlaceTypedFault(g, g.x_old, g.y_old);
    FinishTypedFault(g);
  }
  // A field of a sheet: the text it opens with, and what of the model it
  // stands for.
  struct Row {
    const char* field;
    const char* shown;
    double (*value)(const GlobalModule&);
  };
  // Each field shows its leading digits (its compact form whole), the ramp
  // angle is selected whole for typing.
  static void ExpectLeadingDigits(QWidget* d, const std::vector<Row>& rows, bool whole = true) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.field);
      EXPECT_EQ(Text(d, r.field), QLatin1String(r.shown));
      EXPECT_EQ(Field(d, r.field)->cursorPosition(), 0);
      if (whole) ExpectWhole(Field(d, r.field));
    }
    EXPECT_EQ(Field(d, "TextField1")->selectedText(), Text(d, "TextField1"));
  }
};

TEST_F(AwkwardFault, ModifyModelShowsLeadingDigitsAndOkayLeavesTheModelAsItWas) {
  const GlobalModule before = h.m.G;
  const std::vector<Row> rows = {
      {"TextField1", "37.5686", [](const GlobalModule& g) { return g.ramp[g.nr]; }},
      {"TextField2", "0.666667", [](const GlobalModule& g) { return g.PS_ratio; }},
      {"TextField3", "170.567", [](const GlobalModule& g) { return g.Slip; }},
      {"TextField4", "34.3775", [](const GlobalModule& g) { return g.gamma; }},
      {"TextField5", "0.333333", [](const GlobalModule& g) { return g.CenterConc; }},
      {"TextField7", "7.04738", [](const GlobalModule& g) { return g.Alpha; }},
  };
  ModifyModel* d = ShowModifyModel(&h.window, h.ctx());
  Settle();
  ExpectLeadingDigits(d, rows);
  // An integer keeps all its digits; its leading ones show.
  ExpectLeadingDigits(d, {{"TextField8", "123456789012345", nullptr}}, false);

  Click(d, "PushButton1");
  ASSERT_FALSE(d->isVisible());
  const GlobalModule& g = h.m.G;
  EXPECT_EQ(g.nr, before.nr);  // the ramp left alone adds no segment
  for (const Row& r : rows) EXPECT_EQ(r.value(g), r.value(before)) << r.field;
  EXPECT_TRUE(g == before);
}

TEST_F(AwkwardFault, StartNewFaultShowsLeadingDigitsAndOkayKeepsTheNumbers) {
  const GlobalModule before = h.m.G;
  const std::vector<Row> rows = {
      {"TextField1", "37.5686", [](const GlobalModule& g) { return g.ramp[g.nr]; }},
      {"TextField2", "34.3775", [](const GlobalModule& g) { return g.gamma; }},
      {"TextField3", "0.666667", [](const GlobalModule& g) { return g.PS_ratio; }},
      {"TextField4", "233.333", [](const GlobalModule& g) { return g.Slip; }},
  };
  AddNewFault* d = ShowStartNewFault(&h.window, h.ctx());
  Settle();
  ExpectLeadingDigits(d, rows);
  Click(d, "PushButton3");
  ASSERT_FALSE(d->isVisible());
  for (const Row& r : rows) EXPECT_EQ(r.value(h.m.G), r.value(before)) << r.field;

  // "normal" turns the signs of the ratio and the slip, and of nothing else.
  Harness other;
  other.m.G = before;
  d = ShowStartNewFault(&other.window, other.ctx());
  Click(d, "RadioButton2");
  EXPECT_EQ(Text(d, "TextField3"), "-0.66667");
  EXPECT_EQ(Text(d, "TextField4"), "-233.333");
  Click(d, "PushButton3");
  EXPECT_EQ(other.m.G.PS_ratio, -before.PS_ratio);
  EXPECT_EQ(other.m.G.Slip, -before.Slip);
  EXPECT_EQ(other.m.G.ramp[other.m.G.nr], before.ramp[before.nr]);
}

TEST_F(AwkwardNumbers, AddBedsListsTheBedsWhole) {
  GlobalModule& g = h.m.G;
  for (Int j = 1; j <= g.bed[2].nPts; ++j) g.beds(2, j).y -= 0.1234567890123;
  AddBedsW* d = ShowAddBeds(&h.window, h.ctx());
  Settle();
  BedTable* t = Table(d);
  ASSERT_EQ(t->rowCount(), 6);
  for (int r = 0; r < 5; ++r)
    for (int c = 1; c <= 2; ++c) ExpectWhole(t, r, c);
  EXPECT_EQ(t->CellText(1, 2), "10.1235");
  d->reject();
}

}  // namespace
}  // namespace brevan::testing
