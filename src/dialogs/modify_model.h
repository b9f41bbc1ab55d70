// The Modify Model dialog: changes a model between runs (a new ramp segment
// at the tip, ratio, total slip and direction, trishear angle and velocity
// field, backlimb kinematics, display increment) without rebuilding it.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/dialog_context.h"

namespace brevan {

inline const char* const kThirdSegmentWarning =
    "Warning: Any beds that lie above the intersections of two kink axes will not plot correctly!! "
    "Also, local zones of similar folding may result, but the section will still be area balanced.";

class ModifyModel : public QDialog {
  Q_OBJECT
 public:
  ModifyModel(QWidget* parent, const DialogContext& ctx);

  // Fills the fields and radio buttons from the model state.
  void Open();
  // Okay: applies the fields, writes "Modify Model" to the History, closes
  // and repaints.
  void PushButton1_Action();
  // Cancel: closes; nothing changes.
  void PushButton2_Action();

 public slots:
  void reject() override;

 private:
  DialogContext ctx_;
  QGroupBox* GroupBox1_;
  QGroupBox* GroupBox2_;
  QGroupBox* GroupBox3_;
  QLineEdit* TextField1_;  // new ramp angle
  QLineEdit* TextField2_;  // propagation to slip
  QLineEdit* TextField3_;  // total slip, model units
  QLineEdit* TextField4_;  // full trishear angle
  QLineEdit* TextField5_;  // centre concentration
  QLineEdit* TextField7_;  // inclined shear angle
  QLineEdit* TextField8_;  // display increment
  QRadioButton* RadioButton1_;  // "Linear field"
  QRadioButton* RadioButton2_;  // "Sine field"
  QRadioButton* RadioButton3_;  // "Center concentrated:"
  QRadioButton* RadioButton4_;  // "Parallel folding"
  QRadioButton* RadioButton5_;  // "Similar Folding:"
  QPushButton* PushButton1_;  // "Okay"
  QPushButton* PushButton2_;  // "Cancel"
};

// Model > Modify: creates the dialog, fills it and shows it as a
// window-modal sheet of `parent` without waiting.
ModifyModel* ShowModifyModel(QWidget* parent, const DialogContext& ctx);

}  // namespace brevan
