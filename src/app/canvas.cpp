#include "app/canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace brevan {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Canvas1"));
  // The paint covers every pixel, so Qt need not erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

void Canvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (handlers.Paint) {
    handlers.Paint(p);
  } else {
    p.fillRect(rect(), Qt::white);
  }
}

void Canvas::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  dragging_ = handlers.MouseDown ? handlers.MouseDown(pos.x(), pos.y(), event) : false;
  event->accept();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->buttons() != Qt::NoButton) {
    if (dragging_ && handlers.MouseDrag) handlers.MouseDrag(pos.x(), pos.y());
  } else if (handlers.MouseMove) {
    handlers.MouseMove(pos.x(), pos.y());
  }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (dragging_ && handlers.MouseUp) handlers.MouseUp(pos.x(), pos.y());
  dragging_ = false;
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (handlers.DoubleClick) handlers.DoubleClick(pos.x(), pos.y());
  // A double click is also a press, so the drag and release of its second
  // click reach the handlers as for a single press.
  dragging_ = handlers.MouseDown ? handlers.MouseDown(pos.x(), pos.y(), event) : false;
}

void Canvas::wheelEvent(QWheelEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QPoint steps = event->angleDelta() / 120;
  if (handlers.MouseWheel && handlers.MouseWheel(pos.x(), pos.y(), steps.x(), steps.y(), event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Canvas::enterEvent(QEnterEvent*) {
  if (handlers.MouseEnter) handlers.MouseEnter();
}

}  // namespace brevan

