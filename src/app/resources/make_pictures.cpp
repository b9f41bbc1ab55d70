// Draws the application's two pictures: the About picture "BVTicon.png" (a
// fault-propagation fold over a ramp, with its trishear zone) and the canvas
// cursor "crossCursImg.png" (a 16 x 16 cross hair centred on pixel (7, 7)).
// Run once; the PNG files are committed beside this source.
//   make_pictures <output folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Height of a bed laid down at baseY, folded over a ramp that rises to the
// right: a smooth step (the forelimb) centred in the trishear zone, which
// moves right and widens upward from the tip at (128, 118).
double FoldedY(double x, double baseY, double /*k*/) {
  const double above = std::max(118.0 - baseY, 0.0);
  const double centre = 124.0 + 0.75 * above;
  const double width = 10.0 + 0.35 * above;
  const double uplift = 34.0;
  const double t = std::tanh((x - centre) / width);
  return baseY - uplift * 0.5 * (1.0 - t);
}

QImage Icon() {
  QImage img(260, 161, QImage::Format_ARGB32);
  img.fill(QColor(0xFB, 0xFB, 0xFB));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);

  // Beds, filled in alternating tints, bottom bed first.
  const QColor fills[] = {QColor(0xE8, 0xD8, 0xB0), QColor(0xD2, 0xB4, 0x82), QColor(0xEF, 0xE6, 0xC8),
                          QColor(0xC9, 0xA2, 0x6C), QColor(0xE2, 0xCC, 0x9C)};
  const int nb = 5;
  for (int k = nb - 1; k >= 0; --k) {
    QPainterPath path;
    const double base = 130.0 - 16.0 * k;
    path.moveTo(0, 161);
    for (int x = 0; x <= 260; x += 2) path.lineTo(x, FoldedY(x, base, k));
    path.lineTo(260, 161);
    path.closeSubpath();
    p.fillPath(path, fills[k]);
  }
  // Bed boundaries.
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.4));
  for (int k = 0; k < nb; ++k) {
    QPainterPath line;
    const double base = 130.0 - 16.0 * k;
    line.moveTo(0, FoldedY(0, base, k));
    for (int x = 2; x <= 260; x += 2) line.lineTo(x, FoldedY(x, base, k));
    p.drawPath(line);
  }
  // The trishear zone from the tip, grey.
  const QPointF tip(128, 118);
  p.setPen(QPen(QColor(0xB3, 0xB3, 0xB3), 1.2, Qt::DashLine));
  p.drawLine(tip, QPointF(tip.x() + 20, 0));
  p.drawLine(tip, QPointF(tip.x() + 150, 0));
  // The fault: a 30 degree ramp up to the tip.
  p.setPen(QPen(QColor(0x00, 0x00, 0x00), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(30, 161 + 57), tip);
  // Slip arrow on the hanging wall.
  p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap));
  const QPointF a0(64, 143), a1(96, 125);
  p.drawLine(a0, a1);
  p.drawLine(a1, a1 + QPointF(-9, 0.5));
  p.drawLine(a1, a1 + QPointF(-4.5, 8));
  // Frame.
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, 259, 160));
  return img;
}

QImage Cursor() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // White halo, then the black cross; the centre pixel (7, 7) stays open.
  auto put = [&img](int x, int y, QRgb c) {
    if (x >= 0 && x < 16 && y >= 0 && y < 16) img.setPixel(x, y, c);
  };
  const QRgb white = qRgba(255, 255, 255, 255);
  const QRgb black = qRgba(0, 0, 0, 255);
  for (int i = 0; i <= 14; ++i) {
    if (i >= 6 && i <= 8) continue;
    put(i, 6, white);
    put(i, 8, white);
    put(6, i, white);
    put(8, i, white);
  }
  for (int i = 0; i <= 14; ++i) {
    if (i >= 6 && i <= 8) continue;
    put(i, 7, black);
    put(7, i, black);
  }
  put(7, 7, black);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  bool ok = Icon().save(dir + QStringLiteral("/BVTicon.png"), "PNG");
  ok = Cursor().save(dir + QStringLiteral("/crossCursImg.png"), "PNG") && ok;
  return ok ? 0 : 1;
}
