// Model > Rotate Model: the angle and the centre (the fault tip, or a point
// picked on the canvas) of a turn of the whole model.
#pragma once

#include "transforms/transform_sheet.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevan {

class RotateModelDialog : public PointPickSheet {
  Q_OBJECT
 public:
  RotateModelDialog(QWidget* parent, const TransformContext& ctx);

  // The Cross Section page to the front, "about tipline" on, the angle's
  // text selected.
  void Open();
  // Okay: about the tip at once; with "click mouse" after the pick.
  void PushButton1_Action();
  // Cancel: closes; nothing changes.
  void PushButton2_Action();

 public slots:
  void reject() override;

 protected:
  void PointPicked(QPoint stored) override;

 private:
  // Checks, stops a run, closes, turns the model and repaints.
  void Turn(double cx, double cy);

  double angle_ = 0.0;
  QLineEdit* TextField1_;       // the angle in degrees
  QRadioButton* RadioButton1_;  // "about tipline"
  QRadioButton* RadioButton2_;  // "click mouse"
  QLabel* Label3_;              // the waiting prompt
  QPushButton* PushButton1_;    // "Okay"
  QPushButton* PushButton2_;    // "Cancel"
};

RotateModelDialog* ShowRotateModel(QWidget* parent, const TransformContext& ctx);

}  // namespace brevan
