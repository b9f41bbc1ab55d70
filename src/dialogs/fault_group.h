// The "Fault && Trishear Zone" group that the New Model and Start New Fault
// dialogs share, and the coupling of the sense of motion ("thrust" or
// "normal") with the signs of the propagation-to-slip ratio and total slip.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>

namespace brevan {

struct FaultGroup {
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;  // "Ramp angle:"
  QLabel* Label2 = nullptr;  // "Trishear angle:"
  QLabel* Label3 = nullptr;  // "Propagation/Slip:"
  QLabel* Label4 = nullptr;  // "Total slip:"
  QLabel* Label5 = nullptr;  // "Initial Coords of tip line:"
  QLineEdit* TextField1 = nullptr;  // ramp angle, degrees
  QLineEdit* TextField2 = nullptr;  // full trishear angle, degrees
  QLineEdit* TextField3 = nullptr;  // propagation/slip, signed
  QLineEdit* TextField4 = nullptr;  // total slip, signed
  QLineEdit* TextField5 = nullptr;  // tip x, model units
  QLineEdit* TextField6 = nullptr;  // tip y, model units
  QLabel* Label6 = nullptr;         // "X ="
  QLabel* Label7 = nullptr;         // "Y ="
  QCheckBox* CheckBox1 = nullptr;   // "Ramp up from decollement"
  QCheckBox* CheckBox2 = nullptr;   // "Initial multi-bend fault"
  QRadioButton* RadioButton1 = nullptr;  // "thrust"
  QRadioButton* RadioButton2 = nullptr;  // "normal"
};

// Creates the group and its controls in `window`, in their creation order.
FaultGroup BuildFaultGroup(QWidget* window);

// Selects "normal" (True) or "thrust" (False).
void ShowSense(const FaultGroup& group, bool normal);

// Keeps the radio buttons and the signs of the two signed fields in step:
// leaving the ratio or the slip field, or clicking a sense.
class SenseCoupling : public QObject {
  Q_OBJECT
 public:
  SenseCoupling(const FaultGroup& group, QObject* parent);

  void TextField3_LostFocus();
  void TextField4_LostFocus();
  void RadioButton1_Action(bool selected);
  void RadioButton2_Action(bool selected);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Selects "normal" or "thrust" and rewrites `other` with that sign.
  void Couple(double ownValue, QLineEdit* other);
  QLineEdit* ratio_;
  QLineEdit* slip_;
  QRadioButton* thrust_;
  QRadioButton* normal_;
};

}  // namespace brevan
