// A colour swatch: a small framed rectangle filled with one colour, drawn
// raised, and pressed while the mouse button is held on it. Releasing the
// button, wherever the pointer then is, emits released(): the Inspector then
// opens the colour picker. Setting the fill emits nothing.
#pragma once

#include <QColor>
#include <QWidget>

namespace brevan {

class ColorSwatch : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBorder = 2;

  explicit ColorSwatch(const QColor& fill, QWidget* parent = nullptr);

  QColor fill() const { return fill_; }
  void setFill(const QColor& c);
  bool pressed() const { return pressed_; }

 signals:
  void released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor fill_;
  bool pressed_ = false;
};

}  // namespace brevan
