#include "dialogs/new_model.h"

#include <cmath>
#include <optional>

#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "widgets/font_growth.h"
#include "model/construction.h"
#include "model/fault.h"

namespace brevan {

NewModel::NewModel(QWidget* parent, const DialogContext& ctx) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("NewModel"));
  setWindowTitle(QStringLiteral("New Model"));
  setFixedSize(590, 393);

  f_ = BuildFaultGroup(this);
  GroupBox2_ = MakeGroupBox(this, "GroupBox2", QStringLiteral("Beds"), 313, 14, 257, 330);
  const QPoint at(313, 14);
  Listbox1_ = PlaceControl<BedTable>(GroupBox2_, at, "Listbox1", 335, 75, 213, 257,
                                     BedTable::Host::NewModel);
  PushButton3_ =
      PlaceControl<QPushButton>(GroupBox2_, at, "PushButton3", 335, 42, 72, 20, QStringLiteral("Add bed"));
  PushButton4_ =
      PlaceControl<QPushButton>(GroupBox2_, at, "PushButton4", 476, 42, 72, 20, QStringLiteral("Delete"));
  PushButton1_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton1", 490, 356, 80, 20,
                                           QStringLiteral("Okay"));
  PushButton2_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton2", 20, 356, 80, 20,
                                           QStringLiteral("Cancel"));
  for (QPushButton* b : {PushButton1_, PushButton2_, PushButton3_, PushButton4_}) b->setAutoDefault(false);
  PushButton1_->setDefault(true);

  Listbox1_->Open();
  coupling_ = new SenseCoupling(f_, this);

  QWidget* order[] = {f_.TextField1, f_.TextField2,   f_.TextField3,   f_.TextField4,
                      f_.TextField5, f_.TextField6,   f_.CheckBox1,    f_.CheckBox2,
                      f_.RadioButton1, f_.RadioButton2, Listbox1_,     PushButton3_,
                      PushButton4_,  PushButton1_,    PushButton2_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton3_, &QPushButton::clicked, Listbox1_, &BedTable::AddBedRow);
  connect(PushButton4_, &QPushButton::clicked, Listbox1_, &BedTable::DeleteBedRows);
  connect(PushButton1_, &QPushButton::clicked, this, &NewModel::PushButton1_Action);
  connect(PushButton2_, &QPushButton::clicked, this, &NewModel::PushButton2_Action);
  GrowWithFont(this);
}

void NewModel::Open() {
  const GlobalModule& g = ctx_.model.G;
  CallIf(ctx_.showCrossSectionPage);

  bool retrodeformed = false;
  if (AdHocBedsHeld(g))
    retrodeformed = AskUser(ctx_, this, QStringLiteral("Do you want to forward model the retrodeformed beds?"));

  f_.TextField1->setText(QStr(g.ramp[g.nr] * -kDegPerRad));
  f_.TextField2->setText(QStr(g.gamma * kFullAngleDegPerRad));
  // The sense proposed is the sense of the model's fault, and the ratio and
  // the slip show the sign of that sense.
  const bool normal = FaultIsNormal(g);
  f_.TextField3->setText(QStr(WithSense(g.PS_ratio, normal)));
  f_.TextField4->setText(QStr(WithSense(g.Slip * g.scale, normal)));
  ShowSense(f_, normal);

  f_.CheckBox1->setChecked(g.RampUp);

  if (ctx_.useSame) {
    f_.CheckBox2->setChecked(true);
    f_.CheckBox2->setEnabled(false);
    f_.CheckBox1->setEnabled(false);
    f_.TextField1->setEnabled(false);
  } else {
    f_.CheckBox2->setChecked(false);
    // A fault drawn with the mouse needs the canvas's fault drawing.
    f_.CheckBox2->setEnabled(static_cast<bool>(ctx_.startFaultDrawing));
  }

  // The tip, the tops and the dips show few digits; left alone they reach
  // the new model as the model holds them.
  const Vertex tip = retrodeformed ? g.xyf[g.nr + 1] : Vertex{g.x_old, g.y_old};
  SetNumberField(f_.TextField5, (tip.x - static_cast<double>(g.OriginX)) * g.scale, tip.x);
  SetNumberField(f_.TextField6, (static_cast<double>(g.OriginY) - tip.y) * g.scale, tip.y);

  Listbox1_->setRowCount(0);
  for (Int i = 1; i <= g.nbeds; ++i) {
    const BedProperties& b = g.bed[static_cast<size_t>(i)];
    const int row = Listbox1_->AppendRow(b.shown, QStr(i), QString(), QString());
    Listbox1_->SetNumberCell(row, 1, b.elevation, b.elevation);
    Listbox1_->SetNumberCell(row, 2, b.dip * -kDegPerRad, b.dip);
  }

  ShowLeadingDigits({f_.TextField2, f_.TextField3, f_.TextField4, f_.TextField5, f_.TextField6});
  SelectForTyping(f_.TextField1);
}

void NewModel::PushButton1_Action() {
  if (RefuseWhileModelHeld(ctx_, this)) return;
  if (f_.CheckBox2->isChecked() && !ctx_.useSame && RefuseWhileDrawing(ctx_, this, "FileNew Okay, fault drawn")) return;
  if (RefuseNumberTooLarge(ctx_, this,
                           {{f_.TextField1, "Ramp angle"},
                            {f_.TextField2, "Trishear angle"},
                            {f_.TextField3, "Propagation to slip"},
                            {f_.TextField4, "Total slip"},
                            {f_.TextField5, "the tip's X"},
                            {f_.TextField6, "the tip's Y"}}))
    return;
  Model& m = ctx_.model;
  GlobalModule& g = m.G;
  Listbox1_->FinishEditing();
  if (RefuseBedCellTooLarge(ctx_, this, Listbox1_, 0)) return;
  const int rows = Listbox1_->rowCount();

  // Refusals, before anything changes.
  if (!(g.scale > 0.0) || !std::isfinite(g.scale)) {
    TellUser(ctx_, this, QString::fromLatin1(kBadScale));
    return;
  }
  const Int nPts = NewBedPointCount(g);
  if (rows > 0 && nPts < 1) {
    TellUser(ctx_, this, QString::fromLatin1(kBadBedPointCount));
    return;
  }
  // The arrays are about to be rebuilt: a run still going must stop first.
  CallIf(ctx_.stopRun);

  const bool useSame = ctx_.useSame;
  const bool drawing = f_.CheckBox2->isChecked() && !useSame;

  // 1. Reset of the run.
  g.displ = 0.0;
  g.prop = 0.0;
  g.nbedsOld = 0;

  // 2. Trishear angle.
  const double fullAngle = ValOf(f_.TextField2);
  if (g.AsymmTS) {
    g.HWgamma = g.HWpercent * fullAngle / kDegPerRad;
    g.FWgamma = fullAngle / kDegPerRad - g.HWgamma;
  }
  g.gamma = fullAngle / kFullAngleDegPerRad;

  // 3, 4. Ratio and slip, with the sign of the sense; slip into pixels.
  g.PS_ratio = ValOf(f_.TextField3);
  g.Slip = ValOf(f_.TextField4);
  if (f_.RadioButton1->isChecked()) {
    g.Slip = std::abs(g.Slip);
    g.PS_ratio = std::abs(g.PS_ratio);
  } else {
    g.Slip = -std::abs(g.Slip);
    g.PS_ratio = -std::abs(g.PS_ratio);
  }
  g.Slip = g.Slip / g.scale;

  // 5. Ramp (the reused fault keeps its own).
  if (!useSame) {
    g.RampUp = f_.CheckBox1->isChecked();
    if (g.RampUp) {
      g.nr = 2;
      g.ramp[1] = 0.0;
      g.ramp[2] = -ValOf(f_.TextField1) / kDegPerRad;
    } else {
      g.nr = 1;
      g.ramp[1] = -ValOf(f_.TextField1) / kDegPerRad;
    }
    g.neg = g.ramp[g.nr] > 0.0 ? -1 : 1;
  }

  // 6. Left edge of the beds, whole pixels.
  g.LeftEdge = NewModelLeftEdge(g.scale);

  // 7. The reference increment takes the sign of the slip.
  g.slipIncr[1] = g.Slip < 0.0 ? -std::abs(g.slipIncr[1]) : std::abs(g.slipIncr[1]);

  // 8, 9. Multi-bend fault and the choice of path.
  g.MBfault = f_.CheckBox2->isChecked();
  if (drawing) {
    g.MBfault = true;
    g.nr = g.RampUp ? 1 : 0;
  } else if (!useSame) {
    // 10. The typed fault.
    const double tipX = FieldValue(
        f_.TextField5, [&g](double typed) { return typed / g.scale + static_cast<double>(g.OriginX); });
    const double tipY = FieldValue(
        f_.TextField6, [&g](double typed) { return static_cast<double>(g.OriginY) - typed / g.scale; });
    PlaceTypedFault(g, tipX, tipY);
  }

  // 11. Bed records, one per row.
  for (Int j = 1; j <= rows; ++j) {
    g.EnsureBedCapacity(j, nPts);
    BedProperties& b = g.bed[static_cast<size_t>(j)];
    const int row = static_cast<int>(j - 1);
    const std::optional<double> top = Listbox1_->KeptValue(row, 1);
    const std::optional<double> dip = Listbox1_->KeptValue(row, 2);
    b.elevation = top ? *top : ValOf(Listbox1_->CellText(row, 1));
    b.dip = dip ? *dip : -ValOf(Listbox1_->CellText(row, 2)) / kDegPerRad;
    b.nPts = nPts;
    b.color = m.D.preGrowthColor;
    b.weight = m.D.preGrowthWeight;
    b.shown = Listbox1_->RowChecked(row);
    b.selected = false;
  }

  // 12. The beds, all pre-growth.
  g.nbeds = rows;
  g.nSurfVert = 0;
  g.nbedsStart = g.nbeds;
  Loadbeds(g, g.LeftEdge, ctx_.messages);

  // 13. Strain markers and particle paths; the old faults are dropped.
  g.n_ellipse = 0;
  g.ptperEllps = g.highRes ? 24 : 15;
  g.nPP = 0;
  g.nfaults = 0;
  if (g.calcStrain) LoadCircles(g, ctx_.messages);

  // 14. Completing the fault.
  if (drawing) {
    ctx_.DrawingMBfault = true;
    CallIf(ctx_.startFaultDrawing);
  } else if (!useSame) {
    FinishTypedFault(g);
  } else {
    // The reused trace keeps its vertices, ramps and kink axes; the zone
    // boundaries, the intercepts and the sense of the increments follow the
    // trishear angle and sense just typed.
    for (Int i = 2; i <= g.nr; ++i)
      g.slipIncr[i] = g.slipIncr[1] < 0.0 ? -std::abs(g.slipIncr[i]) : std::abs(g.slipIncr[i]);
    SetTSBoundaries(g);
    CalcIntercepts(g, true);
  }

  // 15 to 18.
  g.firstSlip = g.Slip;
  CallIf(ctx_.fillBedsListBox);
  done(QDialog::Accepted);
  CallIf(ctx_.repaint);
}

void NewModel::PushButton2_Action() { QDialog::reject(); }

void NewModel::reject() { PushButton2_Action(); }

NewModel* ShowNewModel(QWidget* parent, const DialogContext& ctx) {
  return OpenSheet<NewModel>(parent, ctx);
}

}  // namespace brevan
