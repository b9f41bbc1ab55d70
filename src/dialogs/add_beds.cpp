/*
 * Runs the Add Beds sheet. Open lists the existing beds with their top and dip and adds one empty
 * row. The user then adds or deletes rows, and Okay turns only the rows after the old beds into
 * new beds. nbedsOld, set in Open, marks where the new rows begin.
 */
#include "dialogs/add_beds.h"

#include <QResizeEvent>
#include <algorithm>

#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "widgets/font_growth.h"
#include "model/construction.h"

namespace brevan {

namespace {
constexpr int kWidth = 297;
constexpr int kHeight = 400;
}  // namespace

AddBedsW::AddBedsW(QWidget* parent, const DialogContext& ctx) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("AddBedsW"));
  setWindowTitle(QStringLiteral("Add Beds"));
  resize(kWidth, kHeight);
  setMinimumSize(kWidth, kHeight);
  setSizeGripEnabled(true);

  GroupBox1_ = MakeGroupBox(this, "GroupBox1", QStringLiteral("Add Beds"), 20, 14, 257, 330);
  const QPoint at(20, 14);
  PushButton1_ =
      PlaceControl<QPushButton>(GroupBox1_, at, "PushButton1", 42, 42, 72, 20, QStringLiteral("Add bed"));
  PushButton2_ =
      PlaceControl<QPushButton>(GroupBox1_, at, "PushButton2", 183, 42, 72, 20, QStringLiteral("Delete"));
  Listbox1_ = PlaceControl<BedTable>(GroupBox1_, at, "Listbox1", 42, 75, 213, 257,
                                     BedTable::Host::AddBeds);
  PushButton3_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton3", 197, 360, 80, 20,
                                           QStringLiteral("Okay"));
  PushButton4_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton4", 20, 360, 80, 20,
                                           QStringLiteral("Cancel"));
  // With autoDefault off on all four buttons, Enter presses only Okay, the default.
  for (QPushButton* b : {PushButton1_, PushButton2_, PushButton3_, PushButton4_}) b->setAutoDefault(false);
  PushButton3_->setDefault(true);

  QWidget* order[] = {PushButton1_, PushButton2_, Listbox1_, PushButton4_, PushButton3_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton1_, &QPushButton::clicked, Listbox1_, &BedTable::AddBedRow);
  connect(PushButton2_, &QPushButton::clicked, Listbox1_, &BedTable::DeleteBedRows);
  connect(PushButton3_, &QPushButton::clicked, this, &AddBedsW::PushButton3_Action);
  connect(PushButton4_, &QPushButton::clicked, this, &AddBedsW::PushButton4_Action);
  growth_ = GrowWithFont(this);
}

// Example: with growth 1.0 and the sheet widened to 350 by 450, Okay goes to x 350 − 100 = 250 and
// y 450 − 40 = 410.
void AddBedsW::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // "Okay" keeps its distance to the right and bottom edges.
  PushButton3_->move(width() - (Grown(kWidth, growth_) - Grown(197, growth_)),
                     height() - (Grown(kHeight, growth_) - Grown(360, growth_)));
}

void AddBedsW::Open() {
  GlobalModule& g = ctx_.model.G;
  CallIf(ctx_.showCrossSectionPage);

  Listbox1_->setRowCount(0);
  for (Int i = 1; i <= g.nbeds; ++i) {
    const BedProperties& b = g.bed[static_cast<size_t>(i)];
    // The top is the bed's highest point now (y grows downward).
    double top = b.elevation;
    // A bed with no points keeps its stored elevation. Otherwise the top is the smallest y,
    // measured from OriginY and scaled: OriginY 500, smallest y 300 and scale 2 give 400.
    if (b.nPts >= 1) {
      const Vertex* points = g.beds.row(i);
      double yMin = points[1].y;
      for (Int j = 2; j <= b.nPts; ++j) yMin = std::min(yMin, points[j].y);
      top = (static_cast<double>(g.OriginY) - yMin) * g.scale;
    }
    const int row = Listbox1_->AppendRow(b.shown, QStr(i), QString(), QString());
    Listbox1_->SetNumberCell(row, 1, top, top);
    // Dip is stored in radians with the opposite sign; the cell shows degrees, and Okay converts
    // back with the same factor.
    Listbox1_->SetNumberCell(row, 2, b.dip * -kDegPerRad, b.dip);
  }
  // Records how many beds existed, so Okay reads only the rows after them, including the blank one
  // appended next.
  g.nbedsOld = g.nbeds;
  Listbox1_->AddBedRow();
}

void AddBedsW::PushButton3_Action() {
  if (RefuseWhileModelHeld(ctx_, this)) return;
  Model& m = ctx_.model;
  GlobalModule& g = m.G;
  Listbox1_->FinishEditing();

  // Row indices are 0-based and beds 1-based, so row a becomes bed a + 1: with 3 old beds and 5
  // rows, rows 3 and 4 become beds 4 and 5.
  Int a = g.nbedsOld;
  // Only the new rows are read; the beds listed above them stay as they are.
  if (RefuseBedCellTooLarge(ctx_, this, Listbox1_, static_cast<int>(a))) return;
  const Int rows = Listbox1_->rowCount();
  const Int nPts = NewBedPointCount(g);
  // The point count is checked only when there is a new row to build; with none the sheet simply
  // closes.
  if (a < rows && nPts < 1) {
    TellUser(ctx_, this, QString::fromLatin1(kBadBedPointCount));
    return;
  }

  while (a < rows) {
    const Int n = a + 1;
    const int row = static_cast<int>(a);
    // nbeds and nbedsOld move forward one bed at a time, so each Loadbeds call follows exactly one
    // added bed.
    g.EnsureBedCapacity(n, nPts);
    BedProperties& b = g.bed[static_cast<size_t>(n)];
    b.elevation = ValOf(Listbox1_->CellText(row, 1));
    b.dip = ValOf(Listbox1_->CellText(row, 2)) / -kDegPerRad;
    b.nPts = nPts;
    b.color = m.D.GrowthStrataColor;
    b.weight = m.D.GrowthStrataWeight;
    b.shown = Listbox1_->RowChecked(row);
    b.selected = false;
    g.nbeds = n;
    Loadbeds(g, g.LeftEdge, ctx_.messages);
    g.nbedsOld = g.nbeds;
    a = n;
  }

  done(QDialog::Accepted);
  CallIf(ctx_.fillBedsListBox);
  CallIf(ctx_.repaint);
}

void AddBedsW::PushButton4_Action() { QDialog::reject(); }

// Escape and the close box also come through reject, so they take the same Cancel path.
void AddBedsW::reject() { PushButton4_Action(); }

AddBedsW* ShowAddBeds(QWidget* parent, const DialogContext& ctx) {
  return OpenSheet<AddBedsW>(parent, ctx);
}

}  // namespace brevan
