// The scanned picture (read by ReadPictureFile, picture_reader.h) and the
// Picture Scale & Position dialog that places it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

#include "digitize/digitize_context.h"
#include "digitize/picture_reader.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevan {

// The placement a freshly opened picture gets: centre at half its size,
// scale 1, no rotation, opacity 50.
ScannedPicture FreshPicture(QImage image);

class ScanScalePositionDialog : public QDialog {
  Q_OBJECT
 public:
  ScanScalePositionDialog(QWidget* parent, DigitizeContext& c);

  QLabel* Label1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // "scale ="
  QLineEdit* TextField1 = nullptr;       // scale, percent
  QLabel* Label6 = nullptr;
  QRadioButton* RadioButton2 = nullptr;  // "fit window width"
  QLabel* Label4 = nullptr;
  QLineEdit* TextField2 = nullptr;  // offset X, model units
  QLabel* Label5 = nullptr;
  QLineEdit* TextField3 = nullptr;  // offset Y, model units
  QCheckBox* CheckBox1 = nullptr;   // drag option
  QLabel* Label7 = nullptr;
  QLineEdit* TextField4 = nullptr;  // rotation, degrees counter-clockwise
  QPushButton* PushButton2 = nullptr;  // Cancel
  QPushButton* PushButton1 = nullptr;  // Okay

  void Event_Open();
  void PushButton1_Action();
  void PushButton2_Action();

  static const char* const kNotFinite;
  static const char* const kBadScale;
  static const char* const kBadRotation;

 private:
  DigitizeContext& c_;
};

}  // namespace brevan
