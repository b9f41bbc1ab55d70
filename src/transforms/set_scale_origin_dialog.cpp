/*
 * Builds the Set Scale and Origin sheet and turns its Okay into a ScaleRequest that is applied to
 * the model. Okay reads the two fields into request_ and runs the checks that need no origin, then
 * either applies at once or starts a point pick through PointPickSheet; PointPicked fills in the
 * origin and calls Apply. Apply checks again with the complete request, stops any run, changes the
 * model, closes the sheet and repaints, in that order. OpenTransformSheet calls Open before
 * showing the sheet, so the fields start from the current scale.
 */
#include "transforms/set_scale_origin_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

#include "widgets/font_growth.h"

namespace brevan {

namespace {
// The Okay with *rescale current model* as the window's table of waits names it.
constexpr const char* kRescalingOkay = "ModelSetScaleandOrigin Okay, rescaling";
}  // namespace

SetScaleOriginDialog::SetScaleOriginDialog(QWidget* parent, const TransformContext& ctx)
    : PointPickSheet(parent, ctx) {
  setObjectName(QStringLiteral("SetScaleOriginDialog"));
  setWindowTitle(QStringLiteral("Set Scale and Origin"));
  // The control rectangles below are laid out for this size.
  setFixedSize(307, 230);
  // The same zero point is passed to every PlaceControl call below.
  const QPoint at(0, 0);

  auto* label1 = PlaceControl<QLabel>(
      this, at, "Label1", 20, 14, 267, 53,
      QStringLiteral("Enter the number of pixels on the screen and the equivalent linear distance "
                     "in the units of your cross section:"));
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  TextField1_ = PlaceControl<QLineEdit>(this, at, "TextField1", 28, 77, 61, 22);
  PlaceControl<QLabel>(this, at, "Label2", 97, 78, 58, 20, QStringLiteral("pixels ="));
  TextField2_ = PlaceControl<QLineEdit>(this, at, "TextField2", 163, 76, 61, 22);
  PlaceControl<QLabel>(this, at, "Label4", 237, 76, 38, 20, QStringLiteral("units"));
  CheckBox1_ = PlaceControl<QCheckBox>(this, at, "CheckBox1", 28, 107, 167, 20,
                                       QStringLiteral("set origin with mouse"));
  CheckBox1_->setToolTip(QStringLiteral(
      "After pressing \"Okay\", click the point in the diagram where you want 0, 0 to be."));
  CheckBox2_ = PlaceControl<QCheckBox>(this, at, "CheckBox2", 28, 133, 167, 20,
                                       QStringLiteral("rescale current model"));
  CheckBox2_->setToolTip(QStringLiteral(
      "If checked, the current model will be shrunk or expanded by the scale factor = "
      "(pixels/units)"));
  // The prompt stays hidden until StartPick shows it during a pick.
  Label3_ = MakeWaitingLabel(this, 28, 158, 251, 20);
  PushButton2_ = PlaceControl<QPushButton>(this, at, "PushButton2", 20, 190, 80, 20,
                                           QStringLiteral("Cancel"));
  PushButton1_ = PlaceControl<QPushButton>(this, at, "PushButton1", 207, 190, 80, 20,
                                           QStringLiteral("Okay"));
  // With auto-default off on both buttons, focusing Cancel does not make it the default, so Enter
  // always presses Okay.
  PushButton2_->setAutoDefault(false);
  PushButton1_->setAutoDefault(false);
  PushButton1_->setDefault(true);

  QWidget* order[] = {TextField1_, TextField2_, CheckBox1_, CheckBox2_, PushButton2_, PushButton1_};
  // Chains the widgets pairwise starting from the second one, so six widgets take five setTabOrder
  // calls: pixels, units, both checkboxes, Cancel, Okay.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton1_, &QPushButton::clicked, this, &SetScaleOriginDialog::PushButton1_Action);
  connect(PushButton2_, &QPushButton::clicked, this, &SetScaleOriginDialog::PushButton2_Action);
  GrowWithFont(this);
}

void SetScaleOriginDialog::Open() {
  CallIf(ctx_.window.showCrossSectionPage);
  TextField1_->setText(QStr(100.0));
  // The units field is 100 pixels times the current units per pixel. With a scale of 0.5 it shows
  // 50, and ScaleFrom(100, 50) gives 0.5 back, so Okay on unedited fields keeps the scale.
  TextField2_->setText(QStr(100.0 * ctx_.window.model.G.scale));
  TextField1_->setFocus();
  TextField1_->selectAll();
}

void SetScaleOriginDialog::PushButton1_Action() {
  // A second Okay while a point is awaited is ignored.
  if (Picking()) return;
  const GlobalModule& g = ctx_.window.model.G;
  // Starts from a fresh request so setOrigin and the origin from an earlier pick do not carry
  // over.
  request_ = ScaleRequest{};
  request_.pixels = ValOf(TextField1_);
  request_.units = ValOf(TextField2_);
  request_.rescale = CheckBox2_->isChecked();
  std::string why = CheckScaleNumbers(g, request_.pixels, request_.units);
  // The rescale factor is checked only when "rescale current model" is on.
  if (why.empty() && request_.rescale) why = CheckRescaleFactor(g, request_.pixels, request_.units);
  // Said before an origin is picked; the change checks again.
  if (why.empty()) why = TransformBlocked(ctx_, request_.rescale ? kRescalingOkay : nullptr);
  if (!why.empty()) {
    Refuse(why);
    return;
  }
  // With the mouse option the request is completed in PointPicked; otherwise setOrigin stays false
  // and the current origin is kept.
  if (CheckBox1_->isChecked())
    StartPick(Label3_);
  else
    Apply();
}

void SetScaleOriginDialog::PointPicked(QPoint stored) {
  // The point arrives already in stored pixels: canvas coordinates minus the scroll offsets.
  request_.setOrigin = true;
  request_.originX = stored.x();
  request_.originY = stored.y();
  Apply();
}

void SetScaleOriginDialog::Apply() {
  GlobalModule& g = ctx_.window.model.G;
  // Runs the blocking test and the full check again, because the window may have changed during
  // the wait and only now is the picked origin known.
  std::string why = TransformBlocked(ctx_, request_.rescale ? kRescalingOkay : nullptr);
  if (why.empty()) why = CheckSetScale(g, request_);
  if (!why.empty()) {
    Refuse(why);
    return;
  }
  // A run caches its tip frame when it starts: it ends before the model changes.
  CallIf(ctx_.window.stopRun);
  SetScaleAndOrigin(g, request_);
  // done ends any pick before the dialog closes.
  done(QDialog::Accepted);
  CallIf(ctx_.window.repaint);
}

// Calls the base reject directly. Calling this->reject here would recurse through the override
// below.
void SetScaleOriginDialog::PushButton2_Action() { QDialog::reject(); }

// Escape and the close box take the same path as Cancel.
void SetScaleOriginDialog::reject() { PushButton2_Action(); }

// If this sheet is already open, the open one is raised and returned instead of a new one being
// made.
SetScaleOriginDialog* ShowSetScaleOrigin(QWidget* parent, const TransformContext& ctx) {
  return OpenTransformSheet<SetScaleOriginDialog>(parent, ctx);
}

}  // namespace brevan
