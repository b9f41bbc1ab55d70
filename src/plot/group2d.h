// The display list of the cross-section: every line, oval, rectangle, text and
// the scanned picture, in drawing order, with canvas coordinates (the scroll
// offsets already added). The canvas, the animation frame and the plot export
// all draw from the same list.
//
// Each item belongs to one of three tiers, drawn in this order:
// - Canvas: what the paint puts straight onto the canvas (background, scanned
//   picture, scale, outlines of selected strain markers, ad hoc bed numbers,
//   the first segment of a fault being drawn);
// - Group: the collected vector shapes (strain figures, particle paths, beds,
//   faults, trishear zone, kink axes); the animation frame holds these only,
//   over the scanned picture;
// - Overlay: the rubber bands of the canvas's mouse modes.
#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <variant>
#include <vector>

#include "model/state.h"

class QPainter;

namespace brevan {

enum class Tier { Canvas, Group, Overlay };

// A straight segment (the line shape of CurveShapeFromLine).
struct LineShape {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  Color color = 0;
  double width = 1.0;
};

// Joined segments through the points in order; `closed` adds the segment from
// the last point back to the first (the outline of a selected marker).
// `filled` fills the closed polygon with `color` and edges it `width` wide.
struct PolylineShape {
  std::vector<Vertex> points;
  Color color = 0;
  double width = 1.0;
  bool closed = false;
  bool filled = false;
};

// An oval centred on (cx, cy), `width` along its own x axis, turned by
// `rotation` radians (positive turns +x toward +y, clockwise on screen).
// Opacities are percent, 0..100.
struct OvalShape {
  double cx = 0.0, cy = 0.0;
  double width = 0.0, height = 0.0;
  double rotation = 0.0;
  Color borderColor = 0;
  double borderWidth = 1.0;
  double borderOpacity = 100.0;
  Color fillColor = 0;
  double fillOpacity = 0.0;
  // A circle (width = height, no turn) rather than a turned ellipse; the SVG
  // export writes the two as different elements.
  bool circle = false;
  // The turn in degrees as the figure computed it (rotation is degrees /
  // 57.2957795131); the SVG export writes this number.
  double degrees = 0.0;
};

// A rectangle with its top-left corner at (x, y): filled with `color`, or its
// outline drawn with a pen `width` wide.
struct RectShape {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  Color color = 0;
  double width = 1.0;
  bool filled = false;
};

// Text without wrapping, its baseline starting at (x, y), in the drawing
// context's current font.
struct TextShape {
  double x = 0.0, y = 0.0;
  QString text;
  Color color = 0;
};

// The scanned picture, its centre at canvas (cx, cy), scaled and turned about
// its centre, drawn at `opacity` percent. With drawnWidth and drawnHeight
// above 0 the image (a copy prepared at that size) fills that size unscaled.
struct PictureShape {
  QImage image;
  double cx = 0.0, cy = 0.0;
  double scale = 1.0;
  double drawnWidth = 0.0, drawnHeight = 0.0;
  double rotation = 0.0;
  double opacity = 100.0;
};

using Shape = std::variant<LineShape, PolylineShape, OvalShape, RectShape, TextShape, PictureShape>;

struct GroupItem {
  Tier tier = Tier::Group;
  Shape shape;
};

// The drawing context's current pen as the paint leaves it between items
// (colour and width); some items are drawn "in the current pen".
struct PenState {
  Color color = 0;
  double width = 1.0;
};

class Group2D {
 public:
  void Append(Shape shape, Tier tier = Tier::Group) { items_.push_back({tier, std::move(shape)}); }
  void Clear() { items_.clear(); }

  const std::vector<GroupItem>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  // Appends every item of `other`, keeping its tiers.
  void AppendAll(const Group2D& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
  }

 private:
  std::vector<GroupItem> items_;
};

// Which tiers RenderGroup draws.
struct TierMask {
  bool canvas = true;
  bool group = true;
  bool overlay = true;
  // With `canvas` false, still draw the Canvas tier's picture (the frame's
  // scanned picture under the shapes).
  bool picture = false;
};

// Draws the list tier by tier (Canvas, Group, Overlay), each in list order.
// `antialias` false is the fast renderer used while a run is going.
void RenderGroup(QPainter& p, const Group2D& group, TierMask mask = {}, bool antialias = true);

// Draws one shape with the painter's current state (its antialiasing hint
// decides whether lines of odd width are moved onto pixel centres).
void RenderShape(QPainter& p, const Shape& shape);

}  // namespace brevan
