#include "inspector/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace brevan {

ColorSwatch::ColorSwatch(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorSwatch::setFill(const QColor& c) {
  if (c == fill_) return;
  fill_ = c;
  update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, fill_);
  // Raised: light at the top and left, dark at the bottom and right; the
  // other way round while pressed.
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor topLeft = pressed_ ? dark : light;
  const QColor bottomRight = pressed_ ? light : dark;
  for (int i = 0; i < kBorder; ++i) {
    const int l = r.left() + i, t = r.top() + i, rr = r.right() - i, b = r.bottom() - i;
    p.setPen(topLeft);
    p.drawLine(l, t, rr, t);
    p.drawLine(l, t, l, b);
    p.setPen(bottomRight);
    p.drawLine(l + 1, b, rr, b);
    p.drawLine(rr, t + 1, rr, b);
  }
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressed_ = true;
  update();
  event->accept();  // the release comes back here, wherever it happens
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) {
    event->ignore();
    return;
  }
  pressed_ = false;
  repaint();
  event->accept();
  emit released();
}

}  // namespace brevan
