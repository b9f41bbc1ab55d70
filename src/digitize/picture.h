// The scanned picture: reading a JPEG, PNG, TIFF or PDF file into a picture,
// and the Picture Scale & Position dialog that places it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

#include "digitize/digitize_context.h"

class QCheckBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brevan {

// The picture of a file, or an empty image and a message naming the file.
// JPEG, PNG and TIFF are recognised by their content; a PDF's first page is
// rendered at 150 dpi. Reading a large scan takes seconds: it runs on a
// worker thread (PictureLoader), and `cancel`, when given and set from
// another thread, makes it give up with an empty image and no message: a PNG
// or TIFF read at its next read of the file, a PDF at the renderer's next
// check; Qt's JPEG decoder decodes the rest of the picture first.
// `decoding`, when given, is called once from inside the decoder: when it has
// read half the file (JPEG, PNG, TIFF) or at the first check while a PDF page
// is drawn (for tests, which hold a read there).
struct PictureFile {
  QImage image;
  QString error;
};
PictureFile ReadPictureFile(const QString& path, const std::atomic<bool>* cancel = nullptr,
                            const std::function<void()>& decoding = {});
// The same read from `file`, open for reading and able to seek, named `path`
// in the messages (ReadPictureFile opens the file and reads it through this).
// A read of `file` that fails anywhere refuses the picture ("the file could
// not be read"), whatever its decoder made of the rest.
PictureFile ReadPicture(const QString& path, QIODevice& file, const std::atomic<bool>* cancel = nullptr,
                        const std::function<void()>& decoding = {});

// The resolution of a PDF's first page.
inline constexpr double kPdfDpi = 150.0;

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
