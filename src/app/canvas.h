// The drawing canvas of the Cross Section page. It paints through the window's
// paint handler and hands its mouse events to the handlers the canvas
// subsystem installs; with no handler installed an event does nothing.
//
// A double click arrives from Qt as press, release, double-click event (the
// second press), release: the double-click event runs the press handler and
// the DoubleClick handler follows the next release. Wheel amounts are whole
// steps, positive toward the user (down, or right); touchpad fractions are
// added up into steps.
#pragma once

#include <QWidget>

#include <functional>

namespace brevan {

struct CanvasHandlers {
  std::function<void(QPainter&)> Paint;
  std::function<bool(int x, int y, QMouseEvent* event)> MouseDown;  // True: keep the drag
  std::function<void(int x, int y, Qt::KeyboardModifiers modifiers)> MouseDrag;
  std::function<void()> MouseEnter;
  std::function<void(int x, int y, Qt::KeyboardModifiers modifiers)> MouseMove;
  std::function<void(int x, int y)> MouseUp;
  std::function<bool(int x, int y, int deltaX, int deltaY, QWheelEvent* event)> MouseWheel;
  std::function<void(int x, int y)> DoubleClick;
  std::function<bool(QKeyEvent* event)> KeyDown;  // True: the key is used up
};

class Canvas : public QWidget {
  Q_OBJECT
 public:
  explicit Canvas(QWidget* parent = nullptr);

  CanvasHandlers handlers;

  // Asks for a repaint later in the event loop (the background is painted
  // afresh by every paint).
  void Invalidate() { update(); }
  // Repaints at once.
  void Refresh() { repaint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool dragging_ = false;
  bool doubleClickPending_ = false;
  // Wheel amounts (eighths of a degree, toward the user) not yet a whole step.
  int wheelRestX_ = 0;
  int wheelRestY_ = 0;
};

}  // namespace brevan
