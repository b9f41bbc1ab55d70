/*
 * Builds the Rotate Model sheet: an angle field, a choice of centre (the fault tip or a canvas
 * click), a waiting label, and Okay and Cancel buttons. Okay stores the angle in angle_ and
 * refuses a non-finite value or a blocked transform. It then either turns the model at once about
 * the tip vertex, or starts a pick through PointPickSheet; PointPicked later hands the picked
 * point to Turn. Turn checks the block again, since the state can change while the user picks,
 * then validates the rotation, stops any run, closes the sheet, rotates the model and repaints.
 */
#include "transforms/rotate_model_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <iterator>

#include "transforms/whole_model.h"
#include "widgets/font_growth.h"

namespace brevan {

namespace {
// The Okay as the window's table of waits names it.
constexpr const char* kOkay = "ModelRotateModel Okay";
}  // namespace

RotateModelDialog::RotateModelDialog(QWidget* parent, const TransformContext& ctx)
    : PointPickSheet(parent, ctx) {
  setObjectName(QStringLiteral("RotateModelDialog"));
  setWindowTitle(QStringLiteral("Rotate Model"));
  setFixedSize(307, 213);
  const QPoint at(0, 0);

  auto* label1 = PlaceControl<QLabel>(
      this, at, "Label1", 20, 14, 267, 53,
      QStringLiteral("Enter the amount that you want to rotate the model by (positive angles produce "
                     "a clockwise rotation):"));
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceControl<QLabel>(this, at, "Label2", 56, 80, 110, 20, QStringLiteral("Rotation angle ="));
  TextField1_ = PlaceControl<QLineEdit>(this, at, "TextField1", 170, 79, 80, 22);
  RadioButton1_ = PlaceControl<QRadioButton>(this, at, "RadioButton1", 43, 113, 100, 20,
                                             QStringLiteral("about tipline"));
  RadioButton1_->setToolTip(
      QStringLiteral("If selected, the center of rotation will be about the current tip line"));
  RadioButton2_ = PlaceControl<QRadioButton>(this, at, "RadioButton2", 163, 113, 100, 20,
                                             QStringLiteral("click mouse"));
  RadioButton2_->setToolTip(QStringLiteral(
      "After pressing \"Okay\", click the mouse at the point you want as the center of rotation"));
  Label3_ = MakeWaitingLabel(this, 28, 145, 251, 20);
  PushButton1_ = PlaceControl<QPushButton>(this, at, "PushButton1", 207, 173, 80, 20,
                                           QStringLiteral("Okay"));
  PushButton2_ = PlaceControl<QPushButton>(this, at, "PushButton2", 20, 173, 80, 20,
                                           QStringLiteral("Cancel"));
  PushButton2_->setAutoDefault(false);
  PushButton1_->setAutoDefault(false);
  // Only Okay is the default button; neither button takes the default role on focus.
  PushButton1_->setDefault(true);

  QWidget* order[] = {TextField1_, RadioButton1_, RadioButton2_, PushButton2_, PushButton1_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton1_, &QPushButton::clicked, this, &RotateModelDialog::PushButton1_Action);
  connect(PushButton2_, &QPushButton::clicked, this, &RotateModelDialog::PushButton2_Action);
  GrowWithFont(this);
}

void RotateModelDialog::Open() {
  CallIf(ctx_.window.showCrossSectionPage);
  RadioButton1_->setChecked(true);
  TextField1_->setFocus();
  TextField1_->selectAll();
}

void RotateModelDialog::PushButton1_Action() {
  // Okay does nothing while a pick is pending, so angle_ keeps the value that the pending pick
  // will use.
  if (Picking()) return;
  angle_ = ValOf(TextField1_);
  // An infinite or NaN angle is refused before any other check runs.
  if (!std::isfinite(angle_)) {
    Refuse(kValueTooLarge);
    return;
  }
  // Said before a centre is picked; the turn checks again.
  if (const std::string why = TransformBlocked(ctx_, kOkay); !why.empty()) {
    Refuse(why);
    return;
  }
  if (RadioButton1_->isChecked()) {
    const GlobalModule& g = ctx_.window.model.G;
    // The tip is vertex nr + 1 of xyf, clamped into 1..kMaxFaultVertices so the index stays inside
    // the array. For example, nr = 3 reads xyf[4], and an nr at or beyond the maximum reads the
    // last vertex.
    const Vertex tip = g.xyf[static_cast<size_t>(std::clamp<Int>(g.nr + 1, 1, kMaxFaultVertices))];
    Turn(tip.x, tip.y);
  } else {
    // With "click mouse" chosen, the turn waits for PointPicked, and Label3_ shows the waiting
    // prompt meanwhile.
    StartPick(Label3_);
  }
}

// The picked point, in stored pixels, becomes the centre as it is.
void RotateModelDialog::PointPicked(QPoint stored) { Turn(stored.x(), stored.y()); }

void RotateModelDialog::Turn(double cx, double cy) {
  GlobalModule& g = ctx_.window.model.G;
  std::string why = TransformBlocked(ctx_, kOkay);
  // The rotation's own check runs only when no block reason was found.
  if (why.empty()) why = CheckRotate(g, angle_, cx, cy);
  if (!why.empty()) {
    Refuse(why);
    return;
  }
  // A run caches its tip frame when it starts: it ends before the model turns.
  CallIf(ctx_.window.stopRun);
  done(QDialog::Accepted);
  RotateModel(g, angle_, cx, cy);
  CallIf(ctx_.window.repaint);
}

void RotateModelDialog::PushButton2_Action() { QDialog::reject(); }

// Escape and the close box go through Cancel's handler, which calls the base reject by name and so
// avoids calling this override again.
void RotateModelDialog::reject() { PushButton2_Action(); }

RotateModelDialog* ShowRotateModel(QWidget* parent, const TransformContext& ctx) {
  return OpenTransformSheet<RotateModelDialog>(parent, ctx);
}

}  // namespace brevan
