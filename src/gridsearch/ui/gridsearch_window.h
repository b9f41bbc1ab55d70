// The "Specify Grid Search Parameters" sheet: ranges and steps of the ramp
// angle, P/S ratio, trishear angle and displacement, the box of tip
// positions, the sense of the fault, the key bed and two options. While it
// is open the canvas numbers the ad hoc beds.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <string>

#include "gridsearch/launch.h"

namespace brevan {

// How to change the model's slip increment and come back to the sheet, the
// end of the refusals that name it.
inline const char* const kSetSlipIncrement =
    " To change it: press Cancel (the sheet keeps what you typed), choose Windows > Inspector "
    "(Ctrl+Shift+I) unless the Inspector is open, type a larger Slip increment on its Model page, then "
    "choose Restore > Grid Search Params... (Ctrl+=) and press OK.";

// What the user is told when OK sets up no search: what is wrong and, when
// it is mended outside the sheet, how.
std::string DialogRefusalText(const DialogOutcome& outcome);

class GridSearchWindow : public QDialog {
  Q_OBJECT
 public:
  // `ok` is given what was typed and chosen; it returns True when the search
  // was launched (the sheet then closes) and has told the user otherwise.
  GridSearchWindow(QWidget* parent, std::function<bool(const GridSearchDialogInput&)> ok);

  // Fills the key-bed pop-up with "ad hoc bed 1" .. "ad hoc bed n".
  void Event_Open(Int nDbeds);
  // What the fields and controls hold now.
  GridSearchDialogInput Input() const;
  // Puts back what an earlier sheet held: the fields, the options, the sense
  // and the key bed when the pop-up still has its row (no row otherwise).
  void SetInput(const GridSearchDialogInput& in);
  void PushButton1_Action();  // OK
  void PushButton2_Action();  // Cancel

  // The 17 fields in the order of GridSearchDialogInput::Field.
  QLineEdit* field(GridSearchDialogInput::Field f) const { return fields_[f]; }

  QCheckBox* CheckBox1;  // "always search to max displ."
  QCheckBox* CheckBox2;  // "use mouse to select region to search for tip" (disabled)
  QRadioButton* RadioButton1;  // "rectangular region" (disabled)
  QRadioButton* RadioButton2;  // "on a line" (disabled)
  QRadioButton* RadioButton3;  // "Reverse"
  QRadioButton* RadioButton4;  // "Normal"
  QComboBox* PopupMenu1;       // the key bed
  QCheckBox* CheckBox3;  // "2D slice of 3D matrix (key bed only)" (disabled)
  QCheckBox* CheckBox4;  // "Column text of 3D matrix (key bed only)"
  QCheckBox* CheckBox5;  // "Best model applied to all beds" (disabled)
  QPushButton* PushButton3;  // "Preferences" (no action)
  QPushButton* PushButton2;  // "Cancel"
  QPushButton* PushButton1;  // "OK"

 private:
  std::function<bool(const GridSearchDialogInput&)> ok_;
  QLineEdit* fields_[GridSearchDialogInput::FieldCount] = {};
};

}  // namespace brevan
