/*
 * Paints the shapes of a display list with QPainter. RenderGroup walks the group's items tier by
 * tier under the mask and hands each one to RenderShape, which dispatches on the variant to one
 * drawing helper per shape kind. Most helpers skip shapes with non-finite coordinates or nothing
 * visible. The helpers that change the painter's transform save and restore it.
 */
#include "plot/group2d.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cmath>

#include "model/whole.h"

namespace brevan {

namespace {

// Unpacks 0x00RRGGBB into its channels. An opacity below 100 sets the alpha (a negative one is
// clamped to 0), and 100 or more leaves the colour opaque.
QColor ToQColor(Color c, double opacityPercent = 100.0) {
  QColor q(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
           static_cast<int>(c & 0xFF));
  if (opacityPercent < 100.0) q.setAlphaF(static_cast<float>(std::max(0.0, opacityPercent) / 100.0));
  return q;
}

// The pen uses round caps and joins, and a negative width is clamped to 0.
QPen LinePen(Color c, double width, double opacity = 100.0) {
  QPen pen(ToQColor(c, opacity));
  pen.setWidthF(std::max(0.0, width));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

bool Finite(double v) { return std::isfinite(v); }

// With antialiasing, a line of odd whole width is crisp only with its centre
// on a pixel's centre: such lines are moved by half a pixel.
double Align(double width, bool antialias) {
  if (!antialias) return 0.0;
  // Example: width 2.6 rounds to 3, which is odd, so the offset is 0.5; width 2 gives 0. A NaN
  // width truncates to 0 and so gives 0.
  return Truncated(std::round(width)) % 2 == 1 ? 0.5 : 0.0;
}

void DrawLine(QPainter& p, const LineShape& s, bool antialias) {
  // A width of 0 draws nothing (a cosmetic pen would still draw a hairline).
  if (!(s.width > 0.0)) return;
  // Any non-finite endpoint drops the line, so Qt is never handed an unbounded coordinate.
  if (!Finite(s.x1) || !Finite(s.y1) || !Finite(s.x2) || !Finite(s.y2)) return;
  const double a = Align(s.width, antialias);
  p.setPen(LinePen(s.color, s.width));
  p.drawLine(QPointF(s.x1 + a, s.y1 + a), QPointF(s.x2 + a, s.y2 + a));
}

void DrawPolyline(QPainter& p, const PolylineShape& s, bool antialias) {
  const bool edged = s.width > 0.0;
  if ((!edged && !s.filled) || s.points.size() < 2) return;
  const double a = edged ? Align(s.width, antialias) : 0.0;
  QPolygonF poly;
  poly.reserve(static_cast<qsizetype>(s.points.size()));
  for (const Vertex& v : s.points) {
    // A single non-finite point drops the whole polyline, not just that vertex.
    if (!Finite(v.x) || !Finite(v.y)) return;
    poly.append(QPointF(v.x + a, v.y + a));
  }
  if (edged && antialias) {
    // Qt's antialiased thin-line path shades the pixels at the joins of short
    // segments apart from those between them, so a bed of points 2 pixels
    // apart came out dotted. Its outline filled instead is even throughout.
    QPainterPath path;
    path.addPolygon(poly);
    // The stroker outlines the path as given, so closing it is what joins the last edge back to
    // the first.
    if (s.closed || s.filled) path.closeSubpath();
    if (s.filled) p.fillPath(path, ToQColor(s.color));
    // The fill goes first so that the stroke's outline covers its edge.
    p.fillPath(QPainterPathStroker(LinePen(s.color, s.width)).createStroke(path), ToQColor(s.color));
    return;
  }
  if (edged)
    p.setPen(LinePen(s.color, s.width));
  else
    p.setPen(Qt::NoPen);
  // The brush is set on every call because the painter would otherwise keep the previous shape's
  // brush.
  p.setBrush(s.filled ? QBrush(ToQColor(s.color)) : QBrush(Qt::NoBrush));
  if (s.closed || s.filled)
    p.drawPolygon(poly);
  else
    p.drawPolyline(poly);
}

void DrawOval(QPainter& p, const OvalShape& s) {
  if (!Finite(s.cx) || !Finite(s.cy) || !Finite(s.width) || !Finite(s.height) ||
      !Finite(s.rotation))
    return;
  // save and restore confine the translation and rotation to this oval.
  p.save();
  p.translate(s.cx, s.cy);
  p.rotate(s.rotation * 57.29577951308232);  // QPainter turns +x toward +y as well
  if (s.fillOpacity > 0.0)
    p.setBrush(ToQColor(s.fillColor, s.fillOpacity));
  else
    p.setBrush(Qt::NoBrush);
  if (s.borderWidth > 0.0 && s.borderOpacity > 0.0)
    p.setPen(LinePen(s.borderColor, s.borderWidth, s.borderOpacity));
  else
    p.setPen(Qt::NoPen);
  // The oval is drawn about the origin after the translate and rotate, so width and height are its
  // full axes in the rotated frame.
  p.drawEllipse(QPointF(0.0, 0.0), s.width * 0.5, s.height * 0.5);
  p.restore();
}

void DrawRect(QPainter& p, const RectShape& s, bool antialias) {
  // A filled rectangle ignores the width and is not moved by the alignment offset.
  if (s.filled) {
    p.fillRect(QRectF(s.x, s.y, s.w, s.h), ToQColor(s.color));
    return;
  }
  if (!(s.width > 0.0)) return;
  const double a = Align(s.width, antialias);
  QPen pen(ToQColor(s.color));
  pen.setWidthF(s.width);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(s.x + a, s.y + a, s.w, s.h));
}

void DrawText(QPainter& p, const TextShape& s) {
  if (!Finite(s.x) || !Finite(s.y)) return;
  p.setPen(ToQColor(s.color));
  p.drawText(QPointF(s.x, s.y), s.text);
}

void DrawPicture(QPainter& p, const PictureShape& s) {
  if (s.image.isNull() || !Finite(s.cx) || !Finite(s.cy) || !Finite(s.scale) ||
      !Finite(s.rotation) || !(s.scale > 0.0))
    return;
  p.save();
  // The opacity is given in percent and clamped to 0..100 before it reaches the painter.
  p.setOpacity(std::clamp(s.opacity, 0.0, 100.0) / 100.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.translate(s.cx, s.cy);
  p.rotate(s.rotation * 57.29577951308232);
  // A given drawn size stretches the image to that size around the centre. Otherwise the image is
  // scaled uniformly by scale about its own centre.
  if (s.drawnWidth > 0.0 && s.drawnHeight > 0.0) {
    p.drawImage(QRectF(-s.drawnWidth * 0.5, -s.drawnHeight * 0.5, s.drawnWidth, s.drawnHeight), s.image);
  } else {
    p.scale(s.scale, s.scale);
    p.drawImage(QPointF(-s.image.width() * 0.5, -s.image.height() * 0.5), s.image);
  }
  p.restore();
}

}  // namespace

void RenderShape(QPainter& p, const Shape& shape) {
  // Antialiasing is read from the painter, so a direct call follows whatever hint the caller set.
  const bool antialias = p.testRenderHint(QPainter::Antialiasing);
  std::visit(
      [&p, antialias](const auto& s) {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, LineShape>) DrawLine(p, s, antialias);
        else if constexpr (std::is_same_v<T, PolylineShape>) DrawPolyline(p, s, antialias);
        else if constexpr (std::is_same_v<T, OvalShape>) DrawOval(p, s);
        else if constexpr (std::is_same_v<T, RectShape>) DrawRect(p, s, antialias);
        else if constexpr (std::is_same_v<T, TextShape>) DrawText(p, s);
        else if constexpr (std::is_same_v<T, PictureShape>) DrawPicture(p, s);
      },
      shape);
}

void RenderGroup(QPainter& p, const Group2D& group, TierMask mask, bool antialias) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Tiers are drawn Canvas, then Group, then Overlay, so later tiers paint over earlier ones.
  // Within a tier, items keep their list order.
  const Tier order[3] = {Tier::Canvas, Tier::Group, Tier::Overlay};
  for (Tier tier : order) {
    bool all = (tier == Tier::Canvas && mask.canvas) || (tier == Tier::Group && mask.group) ||
               (tier == Tier::Overlay && mask.overlay);
    // When the canvas tier is masked off but pictures are wanted, only the canvas tier's
    // PictureShape items are drawn.
    bool pictureOnly = tier == Tier::Canvas && !mask.canvas && mask.picture;
    if (!all && !pictureOnly) continue;
    for (const GroupItem& item : group.items()) {
      if (item.tier != tier) continue;
      if (pictureOnly && !std::holds_alternative<PictureShape>(item.shape)) continue;
      RenderShape(p, item.shape);
    }
  }
  p.restore();
}

}  // namespace brevan
