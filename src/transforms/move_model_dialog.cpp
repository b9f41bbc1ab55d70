/*
 * Builds the fixed-size Move Model sheet, with two distance fields and Okay and Cancel buttons,
 * and applies the shift when Okay is pressed. Open brings the Cross Section page forward and
 * resets both fields to "0". PushButton1_Action reads the fields and asks TransformBlocked, then
 * CheckMove, for a reason to refuse. Only when both return an empty reason does it stop any run,
 * call MoveModel, close the sheet as accepted and request a repaint. Cancel and the dialog's own
 * reject both end in QDialog::reject, leaving the model untouched.
 */
#include "transforms/move_model_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>

#include "transforms/whole_model.h"
#include "widgets/font_growth.h"

namespace brevan {

MoveModelDialog::MoveModelDialog(QWidget* parent, const TransformContext& ctx)
    : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("MoveModelDialog"));
  setWindowTitle(QStringLiteral("Move Model"));
  setFixedSize(307, 213);
  // The sheet's size is fixed, and every control gets an absolute position measured from this
  // origin.
  const QPoint at(0, 0);

  auto* label1 = PlaceControl<QLabel>(
      this, at, "Label1", 20, 14, 267, 53,
      QStringLiteral("Enter the X (horizontal) and Y (vertical) values to reposition the cross "
                     "section relative to the axes:"));
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceControl<QLabel>(this, at, "Label2", 20, 86, 62, 20, QStringLiteral("delta X ="));
  TextField1_ = PlaceControl<QLineEdit>(this, at, "TextField1", 86, 85, 49, 22);
  PlaceControl<QLabel>(this, at, "Label4", 163, 86, 62, 20, QStringLiteral("delta Y ="));
  TextField2_ = PlaceControl<QLineEdit>(this, at, "TextField2", 230, 86, 49, 22);
  auto* label5 = PlaceControl<QLabel>(
      this, at, "Label5", 20, 120, 267, 29,
      QStringLiteral("(a positive X will move the cross section to the right; a positive Y will "
                     "move it up)"));
  label5->setWordWrap(true);
  label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont small = label5->font();
  small.setPixelSize(11);
  label5->setFont(small);
  PushButton2_ = PlaceControl<QPushButton>(this, at, "PushButton2", 20, 173, 80, 20,
                                           QStringLiteral("Cancel"));
  PushButton1_ = PlaceControl<QPushButton>(this, at, "PushButton1", 207, 173, 80, 20,
                                           QStringLiteral("Okay"));
  // Neither button becomes default when it takes focus; only Okay is the default, so Enter pressed
  // in a field means Okay.
  PushButton2_->setAutoDefault(false);
  PushButton1_->setAutoDefault(false);
  PushButton1_->setDefault(true);

  QWidget* order[] = {TextField1_, TextField2_, PushButton2_, PushButton1_};
  // Links each control to the next in turn, so Tab goes from delta X to delta Y, then to Cancel,
  // then to Okay.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(PushButton1_, &QPushButton::clicked, this, &MoveModelDialog::PushButton1_Action);
  connect(PushButton2_, &QPushButton::clicked, this, &MoveModelDialog::PushButton2_Action);
  GrowWithFont(this);
}

void MoveModelDialog::Open() {
  CallIf(ctx_.window.showCrossSectionPage);
  TextField1_->setText(QStringLiteral("0"));
  TextField2_->setText(QStringLiteral("0"));
  TextField1_->setFocus();
  TextField1_->selectAll();
}

void MoveModelDialog::PushButton1_Action() {
  GlobalModule& g = ctx_.window.model.G;
  const double dX = ValOf(TextField1_);
  const double dY = ValOf(TextField2_);
  // The first non-empty reason wins: a blocked transform is reported, and the move's own check
  // runs only when nothing blocks.
  std::string why = TransformBlocked(ctx_, "ModelMoveModel Okay");
  if (why.empty()) why = CheckMove(g, dX, dY);
  if (!why.empty()) {
    TellUser(ctx_.window, this, QString::fromStdString(why));
    return;
  }
  // A run caches its tip frame when it starts: it ends before the model moves.
  CallIf(ctx_.window.stopRun);
  MoveModel(g, dX, dY);
  // The sheet closes as accepted only after the model has moved; a refusal above leaves it open
  // for another try.
  done(QDialog::Accepted);
  CallIf(ctx_.window.repaint);
}

void MoveModelDialog::PushButton2_Action() { QDialog::reject(); }

// Escape and the close box go through Cancel's handler, which calls the base reject by name and so
// does not call this override again.
void MoveModelDialog::reject() { PushButton2_Action(); }

MoveModelDialog* ShowMoveModel(QWidget* parent, const TransformContext& ctx) {
  return OpenTransformSheet<MoveModelDialog>(parent, ctx);
}

}  // namespace brevan
