// The Move Ad Hoc Beds dialog: shifts every ad hoc bed by typed distances in
// model units (positive X to the right, positive Y up).
#pragma once

#include <QDialog>

#include "digitize/digitize_context.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brevan {

class MoveDefBeds : public QDialog {
  Q_OBJECT
 public:
  MoveDefBeds(QWidget* parent, DigitizeContext& c);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* TextField1 = nullptr;  // delta X
  QLabel* Label4 = nullptr;
  QLineEdit* TextField2 = nullptr;  // delta Y
  QLabel* Label5 = nullptr;
  QPushButton* PushButton2 = nullptr;  // Cancel
  QPushButton* PushButton1 = nullptr;  // Okay

  void Event_Open();
  void PushButton1_Action();
  void PushButton2_Action();

  // Refuses a shift that is not finite or would carry the beds far outside
  // the drawing.
  static const char* const kNotFinite;

 private:
  DigitizeContext& c_;
};

}  // namespace brevan
