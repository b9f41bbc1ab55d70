/*
 * The Modify Model dialog edits a built model in place. Open fills number fields that keep the
 * model's exact values while they are left alone. Okay reads the fields back, may reverse the slip
 * direction, and may add a segment at the tip. It then recomputes kink axes, trishear boundaries
 * and intercepts, writes to the History and repaints. Cancel and closing the window change
 * nothing.
 */
#include "dialogs/modify_model.h"

#include <cmath>
#include <limits>

#include "dialogs/dialog_util.h"
#include "dialogs/fault_setup.h"
#include "model/fault.h"
#include "model/whole.h"
#include "widgets/font_growth.h"

namespace brevan {

// The context is held as a member, so the dialog reaches the model and its callbacks through ctx_
// for as long as it is open.
ModifyModel::ModifyModel(QWidget* parent, const DialogContext& ctx) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("ModifyModel"));
  setWindowTitle(QStringLiteral("Modify Model Parameters"));
  setFixedSize(307, 448);

  GroupBox1_ = MakeGroupBox(this, "GroupBox1", QStringLiteral("Fault"), 20, 14, 267, 118);
  // The group box's own window position, so that its children can be placed in window coordinates;
  // it is reset for each group box below.
  QPoint at(20, 14);
  PlaceControl<QLabel>(GroupBox1_, at, "Label1", 37, 41, 110, 20, QStringLiteral("New ramp angle:"));
  TextField1_ = PlaceControl<QLineEdit>(GroupBox1_, at, "TextField1", 196, 39, 80, 22);
  PlaceControl<QLabel>(GroupBox1_, at, "Label2", 37, 71, 130, 20,
                       QStringLiteral("Propagation to Slip:"));
  TextField2_ = PlaceControl<QLineEdit>(GroupBox1_, at, "TextField2", 196, 70, 80, 22);
  PlaceControl<QLabel>(GroupBox1_, at, "Label3", 37, 102, 110, 20, QStringLiteral("Total slip:"));
  TextField3_ = PlaceControl<QLineEdit>(GroupBox1_, at, "TextField3", 196, 101, 80, 22);

  GroupBox2_ = MakeGroupBox(this, "GroupBox2", QStringLiteral("Tishear Zone"), 20, 144, 267, 117);
  at = QPoint(20, 144);
  PlaceControl<QLabel>(GroupBox2_, at, "Label4", 37, 169, 110, 20, QStringLiteral("Angle:"));
  TextField4_ = PlaceControl<QLineEdit>(GroupBox2_, at, "TextField4", 196, 167, 80, 22);
  RadioButton1_ = PlaceControl<QRadioButton>(GroupBox2_, at, "RadioButton1", 37, 199, 100, 20,
                                             QStringLiteral("Linear field"));
  RadioButton2_ = PlaceControl<QRadioButton>(GroupBox2_, at, "RadioButton2", 165, 199, 100, 20,
                                             QStringLiteral("Sine field"));
  RadioButton3_ = PlaceControl<QRadioButton>(GroupBox2_, at, "RadioButton3", 37, 231, 152, 20,
                                             QStringLiteral("Center concentrated:"));
  TextField5_ = PlaceControl<QLineEdit>(GroupBox2_, at, "TextField5", 196, 231, 80, 22);

  GroupBox3_ =
      MakeGroupBox(this, "GroupBox3", QStringLiteral("Backlimb Kinematics"), 20, 273, 267, 88);
  at = QPoint(20, 273);
  RadioButton4_ = PlaceControl<QRadioButton>(GroupBox3_, at, "RadioButton4", 37, 298, 123, 20,
                                             QStringLiteral("Parallel folding"));
  RadioButton5_ = PlaceControl<QRadioButton>(GroupBox3_, at, "RadioButton5", 37, 330, 152, 20,
                                             QStringLiteral("Similar Folding:"));
  auto* label5 = PlaceControl<QLabel>(GroupBox3_, at, "Label5", 205, 296, 63, 26,
                                      QStringLiteral("inclined shear angle"));
  label5->setWordWrap(true);
  // Small text, so that the two lines fit the label.
  QFont small = label5->font();
  small.setPixelSize(10);
  label5->setFont(small);
  TextField7_ = PlaceControl<QLineEdit>(GroupBox3_, at, "TextField7", 196, 330, 80, 22);

  // Controls outside any group box sit directly in the window, so their origin is (0, 0).
  PlaceControl<QLabel>(this, QPoint(0, 0), "Label6", 37, 374, 130, 20,
                       QStringLiteral("Display increment:"));
  TextField8_ = PlaceControl<QLineEdit>(this, QPoint(0, 0), "TextField8", 196, 373, 80, 22);
  TextField8_->setToolTip(QStringLiteral(
      "The larger the number, the faster but more jerky the annimations will be when choosing \"Run\""));

  PushButton2_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton2", 20, 408, 80, 20,
                                           QStringLiteral("Cancel"));
  PushButton1_ = PlaceControl<QPushButton>(this, QPoint(0, 0), "PushButton1", 207, 408, 80, 20,
                                           QStringLiteral("Okay"));
  // No button takes Return just because it has the focus; only Okay is the default.
  PushButton2_->setAutoDefault(false);
  PushButton1_->setAutoDefault(false);
  PushButton1_->setDefault(true);

  QWidget* order[] = {TextField1_,   TextField2_,   TextField3_, TextField4_,  RadioButton1_,
                      RadioButton2_, RadioButton3_, TextField5_, RadioButton4_, RadioButton5_,
                      TextField7_,   TextField8_,   PushButton2_, PushButton1_};
  // Chains each control to the next, starting from the second, so Tab follows the list.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton1_, &QPushButton::clicked, this, &ModifyModel::PushButton1_Action);
  connect(PushButton2_, &QPushButton::clicked, this, &ModifyModel::PushButton2_Action);
  GrowWithFont(this);
}

void ModifyModel::Open() {
  const GlobalModule& g = ctx_.model.G;
  // CallIf calls the callback only when one is set.
  CallIf(ctx_.showCrossSectionPage);

  // The numbers show few digits; left alone they reach the model as it holds
  // them (the ramp as the angle it opened with, so that it adds no segment).
  const double openingAngle = g.ramp[g.nr] * -kDegPerRad;
  SetNumberField(TextField1_, openingAngle, openingAngle);
  SetNumberField(TextField2_, g.PS_ratio, g.PS_ratio);
  // "Total slip" shows the slip reached so far; left alone it stands for the
  // total slip as it is, so that Okay leaves the target and the direction of
  // slip as they were.
  SetNumberField(TextField3_, g.displ * g.scale, g.Slip);
  // The field shows the full trishear angle in degrees but keeps gamma, the half angle in radians.
  SetNumberField(TextField4_, (2.0 * g.gamma) * kDegPerRad, g.gamma);
  SetNumberField(TextField5_, g.CenterConc, g.CenterConc);
  SetNumberField(TextField7_, kDegPerRad * g.Alpha, g.Alpha);
  TextField8_->setText(QStr(g.i_display));

  // A CenterConc of exactly 1 is the linear field. A sine field then overrides that choice below,
  // because the buttons are exclusive.
  if (g.CenterConc == 1.0)
    RadioButton1_->setChecked(true);
  else
    RadioButton3_->setChecked(true);
  if (!g.NormVelField) RadioButton2_->setChecked(true);

  if (g.parallel)
    RadioButton4_->setChecked(true);
  else
    RadioButton5_->setChecked(true);

  // TextField1 is left out because SelectForTyping already brings its leading digits into view.
  ShowLeadingDigits({TextField2_, TextField3_, TextField4_, TextField5_, TextField7_, TextField8_});
  SelectForTyping(TextField1_);
}

void ModifyModel::PushButton1_Action() {
  // Refused before any field is read, so a held model is left untouched.
  if (RefuseWhileModelHeld(ctx_, this)) return;
  GlobalModule& g = ctx_.model.G;

  // A number too large to hold is refused before anything changes.
  if (RefuseNumberTooLarge(ctx_, this,
                           {{TextField1_, "New ramp angle"},
                            {TextField2_, "Propagation to Slip"},
                            {TextField3_, "Total slip"},
                            {TextField4_, "Angle"},
                            {TextField7_, "inclined shear angle"},
                            {RadioButton3_->isChecked() ? TextField5_ : nullptr, "Center concentrated"}}))
    return;

  // 1. Room for another segment, and the angle the field opened with.
  const bool room = g.nr < kMaxSegments;
  // Computed before the fields change g, so that a new angle can be compared with the one shown.
  const double openingAngle = g.ramp[g.nr] * -kDegPerRad;

  // 2 to 9. The fields.
  const double newAngle = FieldValue(TextField1_);
  g.PS_ratio = FieldValue(TextField2_);
  // A total the user typed (even the number shown, typed again) is a new
  // target; one left alone is the present one.
  const bool totalTyped = TextField3_->isModified() || !KeptValue(TextField3_);
  // A typed total is in model units, and dividing by scale gives pixels: scale 2 and a typed 100
  // give S = 50.
  const double S = totalTyped ? ValOf(TextField3_) / g.scale : g.Slip;
  // The inverse of what Open shows: a typed full angle in degrees becomes gamma.
  g.gamma = FieldValue(TextField4_, [](double typed) { return typed / kFullAngleDegPerRad; });
  g.Alpha = FieldValue(TextField7_, [](double typed) { return typed / kDegPerRad; });
  // The display increment is always read from the text, truncated, and never kept.
  g.i_display = Truncated(ValOf(TextField8_));
  if (RadioButton1_->isChecked()) {
    g.NormVelField = true;
    g.CenterConc = 1.0;
  } else if (RadioButton2_->isChecked()) {
    // A sine field leaves CenterConc as it was.
    g.NormVelField = false;
  } else if (RadioButton3_->isChecked()) {
    g.NormVelField = true;
    g.CenterConc = FieldValue(TextField5_);
  }
  g.parallel = RadioButton4_->isChecked();

  // 10. Total slip (S, in pixels) and direction of slip; a total left alone
  // (S the present total) changes neither.
  if ((S > g.Slip && g.slipIncr[1] <= 0.0) || (S < g.Slip && g.slipIncr[1] > 0.0)) {
    // The direction flips only when the new target lies the other way from the present one. With
    // Slip 100, S 150 and slipIncr[1] -1, slipIncr[1] becomes +1 and firstSlip becomes 50.
    g.slipIncr[1] = -g.slipIncr[1];
    g.firstSlip = S - g.Slip;
  }
  g.Slip = S;

  // 11. A new segment at the tip.
  if (room && std::abs(newAngle - openingAngle) > 0.5) {
    // The tip is read before nr is raised, since xyf[nr + 1] names a different vertex afterwards.
    // When there is no room, a changed angle adds no segment.
    const Vertex tip = g.xyf[g.nr + 1];
    g.nr = g.nr + 1;
    const Int nr = g.nr;
    // The warning appears only when the third segment is added under parallel folding.
    if (nr == 3 && g.parallel) TellUser(ctx_, this, QString::fromLatin1(kThirdSegmentWarning));
    // The bend lies at the tip and the new segment starts with no length.
    g.xyf[nr] = tip;
    g.xyf[nr + 1] = tip;
    // This is the inverse of openingAngle, so the new angle returns to the model's radians and
    // sign.
    g.ramp[nr] = -newAngle / kDegPerRad;
    g.ramplength[nr] = 0.0;
    // Records the displacement reached when the segment begins.
    g.rampDispl[nr] = g.displ;
    g.rampSlope[nr] = RampSlopeOf(g.ramp[nr]);
    // d is the new segment's intercept through the bend.
    g.d[nr] = g.xyf[nr].y - g.rampSlope[nr] * g.xyf[nr].x;
    const double neg = static_cast<double>(g.neg);
    if (g.parallel) {
      double angle = 0.0;
      double ratio = 0.0;
      // SolveKink gives the kink angle and a ratio, and the new segment's slip increment is the
      // previous one scaled by that ratio.
      SolveKink(g, ctx_.DrawingMBfault, angle, ratio, ctx_.messages);
      g.slipIncr[nr] = g.slipIncr[nr - 1] * ratio;
      g.slopeKink[nr - 1] = neg * std::tan(angle);
    } else {
      g.slopeKink[nr - 1] = neg * std::tan(kQuarterTurn - g.Alpha);
    }
    // The kink axis passes through the bend at vertex nr.
    g.e[nr - 1] = g.xyf[nr].y - g.slopeKink[nr - 1] * g.xyf[nr].x;
  }

  // 12. Similar folding: every kink axis and increment follows Alpha.
  if (!g.parallel && g.nr >= 2) {
    const double neg = static_cast<double>(g.neg);
    // Every kink is recomputed, not only a new one, since Alpha may have changed.
    for (Int i = 2; i <= g.nr; ++i) {
      g.slopeKink[i - 1] = neg * std::tan(kQuarterTurn - g.Alpha);
      g.e[i - 1] = g.xyf[i].y - g.slopeKink[i - 1] * g.xyf[i].x;
      // A flat segment (ramp 0) takes slipIncr[1] unchanged, because the divisor is then cos 0 =
      // 1.
      g.slipIncr[i] = g.slipIncr[1] / (std::cos(g.ramp[i]) - std::sin(g.ramp[i]) * std::tan(g.Alpha));
    }
  }

  // 13 to 17.
  SetTSBoundaries(g);
  // Runs after every change above, so the intercepts match the final segments and kink axes.
  CalcIntercepts(g, false);
  // The History line is written only when the context supplies a writer.
  if (ctx_.theResult) ctx_.theResult(QStringLiteral("Modify Model"));
  // The dialog closes before the repaint.
  done(QDialog::Accepted);
  CallIf(ctx_.repaint);
}

void ModifyModel::PushButton2_Action() { QDialog::reject(); }

// Closing the window or pressing Escape takes the same path as Cancel.
void ModifyModel::reject() { PushButton2_Action(); }

ModifyModel* ShowModifyModel(QWidget* parent, const DialogContext& ctx) {
  return OpenSheet<ModifyModel>(parent, ctx);
}

}  // namespace brevan
