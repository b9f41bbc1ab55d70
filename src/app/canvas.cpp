#include "app/canvas.h"

#include <QKeyEvent>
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
    if (dragging_ && handlers.MouseDrag) handlers.MouseDrag(pos.x(), pos.y(), event->modifiers());
  } else if (handlers.MouseMove) {
    handlers.MouseMove(pos.x(), pos.y(), event->modifiers());
  }
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (dragging_ && handlers.MouseUp) handlers.MouseUp(pos.x(), pos.y());
  dragging_ = false;
  // The double click's own step comes after the release of its second click.
  if (doubleClickPending_) {
    doubleClickPending_ = false;
    if (handlers.DoubleClick) handlers.DoubleClick(pos.x(), pos.y());
  }
}

void Canvas::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The second click's press; its release runs the double-click step.
  dragging_ = handlers.MouseDown ? handlers.MouseDown(pos.x(), pos.y(), event) : false;
  doubleClickPending_ = true;
  event->accept();
}

void Canvas::wheelEvent(QWheelEvent* event) {
  const QPoint pos = event->position().toPoint();
  // Qt counts a turn away from the user as positive; here a turn toward the
  // user scrolls down (or right). The across amount is the horizontal one,
  // or the vertical one when the device gives none.
  const QPoint angle = event->angleDelta();
  wheelRestX_ -= angle.x() != 0 ? angle.x() : angle.y();
  wheelRestY_ -= angle.y();
  const int stepsX = wheelRestX_ / 120;
  const int stepsY = wheelRestY_ / 120;
  wheelRestX_ -= stepsX * 120;
  wheelRestY_ -= stepsY * 120;
  if (handlers.MouseWheel && handlers.MouseWheel(pos.x(), pos.y(), stepsX, stepsY, event)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void Canvas::enterEvent(QEnterEvent*) {
  if (handlers.MouseEnter) handlers.MouseEnter();
}

void Canvas::keyPressEvent(QKeyEvent* event) {
  // Keys typed on the canvas go on to the window.
  if (handlers.KeyDown && handlers.KeyDown(event)) event->accept();
  else event->ignore();
}

}  // namespace brevan

