#include "dialogs/add_new_fault.h"

#include <QResizeEvent>
#include <cmath>

#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "widgets/font_growth.h"

namespace brevan {

namespace {
constexpr int kWidth = 297;
constexpr int kHeight = 400;
}  // namespace

AddNewFault::AddNewFault(QWidget* parent, const DialogContext& ctx) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("AddNewFault"));
  setWindowTitle(QStringLiteral("Start New Fault"));
  resize(kWidth, kHeight);
  setMinimumSize(kWidth, kHeight);
  setSizeGripEnabled(true);

  f_ = BuildFaultGroup(this);
  PushButton3_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton3", 197, 360, 80, 20,
                                           QStringLiteral("Okay"));
  PushButton4_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton4", 20, 360, 80, 20,
                                           QStringLiteral("Cancel"));
  PushButton3_->setAutoDefault(false);
  PushButton4_->setAutoDefault(false);
  PushButton3_->setDefault(true);
  coupling_ = new SenseCoupling(f_, this);

  QWidget* order[] = {f_.TextField1, f_.TextField2, f_.TextField3,   f_.TextField4,
                      f_.TextField5, f_.TextField6, f_.CheckBox1,    f_.CheckBox2,
                      f_.RadioButton1, f_.RadioButton2, PushButton3_, PushButton4_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton3_, &QPushButton::clicked, this, &AddNewFault::PushButton3_Action);
  connect(PushButton4_, &QPushButton::clicked, this, &AddNewFault::PushButton4_Action);
  growth_ = GrowWithFont(this);
}

void AddNewFault::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PushButton3_->move(width() - (Grown(kWidth, growth_) - Grown(197, growth_)),
                     height() - (Grown(kHeight, growth_) - Grown(360, growth_)));
}

void AddNewFault::Open() {
  const GlobalModule& g = ctx_.model.G;
  CallIf(ctx_.showCrossSectionPage);

  // The numbers show few digits; left alone they reach the model as it holds
  // them.
  SetNumberField(f_.TextField1, g.ramp[g.nr] * -kDegPerRad, g.ramp[g.nr]);
  SetNumberField(f_.TextField2, kFullAngleDegPerRad * g.gamma, g.gamma);
  // The sense proposed is the sense of the model's fault, and the ratio and
  // the slip show the sign of that sense: left alone they reach the new fault
  // as shown.
  const bool normal = FaultIsNormal(g);
  const double ratio = WithSense(g.PS_ratio, normal);
  const double slip = WithSense(g.Slip, normal);  // stored pixels, no scale factor
  SetNumberField(f_.TextField3, ratio, ratio);
  SetNumberField(f_.TextField4, slip, slip);
  ShowSense(f_, normal);

  f_.CheckBox1->setChecked(g.RampUp);
  // A fault drawn with the mouse needs the canvas's fault drawing.
  const bool canDraw = static_cast<bool>(ctx_.startFaultDrawing);
  f_.CheckBox2->setChecked(g.MBfault && canDraw);
  f_.CheckBox2->setEnabled(canDraw);

  ShowLeadingDigits({f_.TextField2, f_.TextField3, f_.TextField4});
  SelectForTyping(f_.TextField1);
}

void AddNewFault::PushButton3_Action() {
  if (RefuseWhileModelHeld(ctx_, this)) return;
  if (f_.CheckBox2->isChecked() && RefuseWhileDrawing(ctx_, this, "ModelStartNewFault Okay, fault drawn")) return;
  GlobalModule& g = ctx_.model.G;
  if (RefuseNumberTooLarge(ctx_, this,
                           {{f_.TextField1, "Ramp angle"},
                            {f_.TextField2, "Trishear angle"},
                            {f_.TextField3, "Propagation to slip"},
                            {f_.TextField4, "Total slip"},
                            {f_.TextField5, "the tip's X"},
                            {f_.TextField6, "the tip's Y"}}))
    return;

  // The old-fault store has room for 34 traces: refuse a 35th before
  // anything changes.
  if (g.nfaults >= kMaxOldFaults) {
    TellUser(ctx_, this, QString::fromLatin1(kOldFaultsFull));
    return;
  }
  // The fault being run is about to be replaced.
  CallIf(ctx_.stopRun);

  // 1. The active fault becomes an old fault (dropped while nfaults was -1).
  g.nfaults = g.nfaults + 1;
  if (g.nfaults >= 1) StoreOldFault(g);

  // 2 to 9. Shape, trishear angle, ratio and slip as typed, signs included.
  g.RampUp = f_.CheckBox1->isChecked();
  g.displ = 0.0;
  g.prop = 0.0;
  if (g.RampUp) {
    g.nr = 2;
    g.ramp[1] = 0.0;
  } else {
    g.nr = 1;
  }
  g.ramp[g.nr] = FieldValue(f_.TextField1, [](double typed) { return -typed / kDegPerRad; });
  g.neg = g.ramp[g.nr] > 0.0 ? -1 : 1;
  g.gamma = FieldValue(f_.TextField2, [](double typed) { return typed / kFullAngleDegPerRad; });
  g.PS_ratio = FieldValue(f_.TextField3);
  g.Slip = FieldValue(f_.TextField4);
  g.slipIncr[1] = g.Slip < 0.0 ? -std::abs(g.slipIncr[1]) : std::abs(g.slipIncr[1]);

  // 10. The branch.
  const bool drawing = f_.CheckBox2->isChecked();
  if (!drawing) {
    // 11. The typed fault, placed against the present beds.
    const double tipX = ValOf(f_.TextField5) / g.scale + static_cast<double>(g.OriginX);
    const double tipY = static_cast<double>(g.OriginY) - ValOf(f_.TextField6) / g.scale;
    PlaceTypedFault(g, tipX, tipY);
    FinishTypedFault(g);
    g.firstSlip = g.Slip;
  }

  // 12. Close and repaint.
  done(QDialog::Accepted);
  CallIf(ctx_.repaint);

  // 13. The drawn fault: the canvas takes over.
  if (drawing) {
    g.nr = g.RampUp ? 1 : 0;
    if (ctx_.setPlotChecked) {
      ctx_.setPlotChecked(QStringLiteral("PlotFault"), true);
      ctx_.setPlotChecked(QStringLiteral("PlotTrishearZone"), true);
    }
    ctx_.DrawingMBfault = true;
    CallIf(ctx_.startFaultDrawing);
  }

  // 14.
  if (ctx_.theResult) ctx_.theResult(QStringLiteral("Add New Fault"));
}

void AddNewFault::PushButton4_Action() {
  if (ctx_.model.G.nfaults == -1) {
    TellUser(ctx_, this, QString::fromLatin1(kFaultRequired));
    return;
  }
  QDialog::reject();
}

void AddNewFault::reject() { PushButton4_Action(); }

AddNewFault* ShowStartNewFault(QWidget* parent, const DialogContext& ctx, bool asSheet) {
  if (auto* open = RaiseOpenDialog<AddNewFault>(parent)) return open;
  auto* dialog = new AddNewFault(parent, ctx);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->Open();
  if (asSheet) {
    dialog->open();
  } else {
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
  }
  return dialog;
}

}  // namespace brevan
