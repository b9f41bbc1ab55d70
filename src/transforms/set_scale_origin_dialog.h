// Model > Set Scale and Origin: how many model units a pixel stands for,
// optionally where 0, 0 lies (picked on the canvas), and optionally a rescale
// of the stored model so that every point keeps its model coordinates.
#pragma once

#include "transforms/transform_sheet.h"
#include "transforms/whole_model.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brevan {

class SetScaleOriginDialog : public PointPickSheet {
  Q_OBJECT
 public:
  SetScaleOriginDialog(QWidget* parent, const TransformContext& ctx);

  // The Cross Section page to the front, "100" pixels and 100 * scale units,
  // the pixel count selected.
  void Open();
  // Okay: at once, or with "set origin with mouse" after the pick.
  void PushButton1_Action();
  // Cancel: closes; nothing changes.
  void PushButton2_Action();

 public slots:
  void reject() override;

 protected:
  void PointPicked(QPoint stored) override;

 private:
  // Checks, stops a run, sets the scale and origin, closes and repaints.
  void Apply();

  ScaleRequest request_;
  QLineEdit* TextField1_;     // pixel count
  QLineEdit* TextField2_;     // the same distance in model units
  QCheckBox* CheckBox1_;      // "set origin with mouse"
  QCheckBox* CheckBox2_;      // "rescale current model"
  QLabel* Label3_;            // the waiting prompt
  QPushButton* PushButton1_;  // "Okay"
  QPushButton* PushButton2_;  // "Cancel"
};

SetScaleOriginDialog* ShowSetScaleOrigin(QWidget* parent, const TransformContext& ctx);

}  // namespace brevan
