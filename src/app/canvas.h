// The drawing canvas of the Cross Section page. It paints through the window's
// paint handler and hands its mouse events to the handlers the canvas
// subsystem installs; with no handler installed an event does nothing.
#pragma once

#include <QWidget>

#include <functional>

namespace brevan {

struct CanvasHandlers {
  std::function<void(QPainter&)> Paint;
  std::function<bool(int x, int y, QMouseEvent* event)> MouseDown;  // True: keep the drag
  std::function<void(int x, int y)> MouseDrag;
  std::function<void()> MouseEnter;
  std::function<void(int x, int y)> MouseMove;
  std::function<void(int x, int y)> MouseUp;
  std::function<bool(int x, int y, int deltaX, int deltaY, QWheelEvent* event)> MouseWheel;
  std::function<void(int x, int y)> DoubleClick;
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

 private:
  bool dragging_ = false;
};

}  // namespace brevan
