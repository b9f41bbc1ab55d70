// Model > Move Model: shifts the whole model against the axes by distances
// typed in model units.
#pragma once

#include <QDialog>

#include "transforms/transform_sheet.h"

class QLineEdit;
class QPushButton;

namespace brevan {

class MoveModelDialog : public QDialog {
  Q_OBJECT
 public:
  MoveModelDialog(QWidget* parent, const TransformContext& ctx);

  // The Cross Section page to the front, both distances "0", the first selected.
  void Open();
  // Okay: checks, stops a run, moves the model, closes and repaints.
  void PushButton1_Action();
  // Cancel: closes; nothing changes.
  void PushButton2_Action();

 public slots:
  void reject() override;

 private:
  TransformContext ctx_;
  QLineEdit* TextField1_;     // delta X, model units
  QLineEdit* TextField2_;     // delta Y, model units
  QPushButton* PushButton1_;  // "Okay"
  QPushButton* PushButton2_;  // "Cancel"
};

MoveModelDialog* ShowMoveModel(QWidget* parent, const TransformContext& ctx);

}  // namespace brevan
