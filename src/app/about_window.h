// The About window: the application picture, the name, the version, the
// author credit and the read-only credits text. A mouse press on it closes
// it, except in the credits text, which can be scrolled and selected.
#pragma once

#include <QWidget>

class QLabel;
class QTextEdit;

namespace brevan {

class W_About : public QWidget {
  Q_OBJECT
 public:
  // `picture` is the application picture; `shortVersion` the version text.
  W_About(const QPixmap& picture, const QString& shortVersion, QWidget* parent = nullptr);

  QLabel* ImageWell1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QTextEdit* TextArea1 = nullptr;

  static QString CreditsText();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace brevan
