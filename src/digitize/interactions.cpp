/*
 * The canvas's mouse events go to CanvasDispatcher, which hands each press, drag and release to
 * its interactions in a fixed order: picture drag, fault drawing, bed drawing, then ellipse pick
 * on an Alt press, then any extra handlers. Each interaction checks its own view flag and returns
 * at once when it is not active, so one gesture usually reaches only one of them. They share the
 * context's ViewState, above all the press point Xdown/Ydown that drags and releases measure from,
 * and the model's GlobalModule. Fault and bed drawing pass their view fields to the core drawing
 * functions and close their prompt once the outcome is no longer Going. Drags also update the
 * length/angle and position readouts, and the wheel scrolls and moves the view offsets.
 */
#include "digitize/interactions.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <cmath>
#include <limits>

#include "digitize/core/readouts.h"
#include "model/fits.h"
#include "model/messages.h"
#include "model/numtext.h"
#include "model/whole.h"
#include "plot/coords.h"

namespace brevan {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetCanvasCursor(DigitizeContext& c, const QCursor& cursor) {
  if (c.canvas) c.canvas->setCursor(cursor);
}

// An unset modelHeld callback counts as the model never being held.
bool ModelHeld(const DigitizeContext& c) { return c.modelHeld && c.modelHeld(); }

}  // namespace

// A canvas pixel less the view's scroll offsets: with dx = 30 and dy = -10, a click at (100, 50)
// is stored as (70, 60).
Vertex StoredPoint(const ViewState& view, int x, int y) {
  return Vertex{static_cast<double>(x - view.dx), static_cast<double>(y - view.dy)};
}

// ---------------------------------------------------------------------------
// Picture drag

void PictureDragInteraction::Press() {
  ViewState& v = c_.view;
  // Press runs on every mouse down; it does nothing unless a picture drag is armed.
  if (!v.draggingScan) return;
  SetCanvasCursor(c_, Qt::ClosedHandCursor);
  // The picture's position in whole pixels; one typed beyond the range of
  // int stays at the nearest end of the range.
  v.pixOldX = Truncated<int>(v.pix.x);
  v.pixOldY = Truncated<int>(v.pix.y);
}

void PictureDragInteraction::Drag(int x, int y) {
  ViewState& v = c_.view;
  if (!v.draggingScan) return;
  // The offset is the pointer's travel times the scale, added to the whole-pixel position taken at
  // the press, so it does not build up over drags: with scale 2, a pointer 10 pixels right of
  // Xdown puts pix.x at pixOldX + 20.
  const double scale = c_.model.G.scale;
  scanXoffset_ = scale * (x - v.Xdown);
  scanYoffset_ = scale * (y - v.Ydown);
  v.pix.x = v.pixOldX + scanXoffset_;
  v.pix.y = v.pixOldY + scanYoffset_;
}

void PictureDragInteraction::Release(int x, int y) {
  ViewState& v = c_.view;
  if (!v.draggingScan) return;
  const double scale = c_.model.G.scale;
  // Computed as in Drag, so a release with no drag before it still leaves the picture where the
  // pointer ended.
  v.pix.x = v.pixOldX + scale * (x - v.Xdown);
  v.pix.y = v.pixOldY + scale * (y - v.Ydown);
  // Disarms the drag, so later presses no longer move the picture.
  v.draggingScan = false;
  scanXoffset_ = scanYoffset_ = 0.0;
  SetCanvasCursor(c_, c_.xcurs ? c_.xcurs() : QCursor(Qt::CrossCursor));
}

// ---------------------------------------------------------------------------
// Fault drawing

FaultDrawing FaultDrawInteraction::State() {
  return FaultDrawing{c_.view.DrawingMBfault, c_.drawnFault, c_.messages};
}

void FaultDrawInteraction::Ended(DrawOutcome outcome) {
  // Going means the fault is still being drawn; any other outcome ends it and closes its prompt,
  // and NoRoom also tells the user why.
  if (outcome == DrawOutcome::Going) return;
  prompts_.CloseFault();
  if (outcome == DrawOutcome::NoRoom && c_.message)
    c_.message(QStringLiteral("There is no room for another fault vertex: the fault ends at its last vertex."));
}

bool FaultDrawInteraction::RefusesPress() {
  // Only a press while a fault is being drawn and a grid search holds the model is refused; the
  // dispatcher then drops the whole gesture.
  if (!c_.view.DrawingMBfault || !ModelHeld(c_)) return false;
  if (c_.message) c_.message(QString::fromLatin1(kModelHeld));
  return true;
}

void FaultDrawInteraction::Press(int x, int y) {
  // The hold is checked again here, so a direct call does nothing while the model is held.
  if (!c_.view.DrawingMBfault || ModelHeld(c_)) return;
  FaultDrawing f = State();
  Ended(FaultPress(c_.model.G, f, StoredPoint(c_.view, x, y)));
}

void FaultDrawInteraction::Drag(int x, int y) {
  const ViewState& v = c_.view;
  if (!v.DrawingMBfault || x == v.Xdown || y == v.Ydown || ModelHeld(c_)) return;
  FaultDrawing f = State();
  FaultDrag(c_.model.G, f, StoredPoint(v, x, y));
}

void FaultDrawInteraction::Release(int x, int y) {
  const ViewState& v = c_.view;
  if (!v.DrawingMBfault || ModelHeld(c_)) return;
  FaultDrawing f = State();
  // Both the press point and the release point go to the core in stored coordinates.
  Ended(FaultRelease(c_.model.G, f, StoredPoint(v, v.Xdown, v.Ydown), StoredPoint(v, x, y)));
}

// ---------------------------------------------------------------------------
// Bed drawing

BedDrawing BedDrawInteraction::State() {
  ViewState& v = c_.view;
  return BedDrawing{v.DrawingBedWithMouse, v.tempVert, v.nTempVert, v.ngap, v.gapIndex};
}

void BedDrawInteraction::Ended(DrawOutcome outcome) {
  if (outcome == DrawOutcome::Going) return;
  prompts_.CloseBed();
  if (outcome == DrawOutcome::NoRoom && c_.message)
    c_.message(QStringLiteral("There is no room for another vertex: the bed ends at its last vertex."));
}

// The same Alt press also runs the ellipse pick in the dispatcher.
void BedDrawInteraction::Press(int x, int y, bool alt) {
  if (!c_.view.DrawingBedWithMouse) return;
  BedDrawing b = State();
  Ended(BedPress(c_.model.G, b, StoredPoint(c_.view, x, y), alt));
}

void BedDrawInteraction::Drag(int x, int y) {
  if (!c_.view.DrawingBedWithMouse) return;
  BedDrawing b = State();
  BedDrag(b, StoredPoint(c_.view, x, y));
}

void BedDrawInteraction::Release(int x, int y) {
  if (!c_.view.DrawingBedWithMouse) return;
  BedDrawing b = State();
  Ended(BedRelease(c_.model.G, b, StoredPoint(c_.view, x, y)));
}

void BedDrawInteraction::DoubleClick() {
  if (!c_.view.DrawingBedWithMouse) return;
  BedDrawing b = State();
  Ended(BedDoubleClick(c_.model.G, b));
  // Repaints later even while the bed is still going.
  Call(c_.invalidate);
}

// ---------------------------------------------------------------------------
// Ellipse pick

const char* const EllipsePickInteraction::kFaulted = "Ellipse faulted or too distorted to calculate!";

Int EllipsePickInteraction::Pick(int x, int y) {
  GlobalModule& g = c_.model.G;
  QTableWidget* table = c_.ListboxStrain;
  // Markers are numbered from 1 and index ellipSelected directly, so the count is clamped to the
  // vector's last index: n_ellipse 12 with a vector of 10 entries scans only markers 1 to 9.
  const Int nMarkers = std::clamp<Int>(g.n_ellipse, 0, static_cast<Int>(g.ellipSelected.size()) - 1);
  const int rows = table ? table->rowCount() : 0;

  // 1. Every marker deselected; only the rows the table has are touched.
  for (Int k = 1; k <= nMarkers; ++k) {
    // Row k - 1 of the table shows marker k.
    if (k - 1 < rows) {
      QItemSelectionModel* sel = table->selectionModel();
      if (sel)
        sel->select(table->model()->index(static_cast<int>(k - 1), 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    g.ellipSelected[static_cast<size_t>(k)] = false;
  }

  // 2. The first marker whose centre lies near the stored pointer.
  const Vertex s = StoredPoint(c_.view, x, y);
  Int picked = 0;
  EllipseMeasures e;
  for (Int k = 1; k <= nMarkers; ++k) {
    e = EllipseFit(g, k);
    const double d2 = (s.x - e.xc) * (s.x - e.xc) + (s.y - e.yc) * (s.y - e.yc);
    // The squared distance is compared with 50 × scale: at scale 1 a centre 7 away (49) is picked,
    // and one 7.1 away (50.41) is not.
    if (d2 < 50.0 * g.scale) {
      picked = k;
      break;
    }
  }
  if (picked == 0) return 0;
  // e still holds the fit of the picked marker, because the loop breaks right after it; a zero
  // first stretch means the fit could not be made.
  if (e.stretch1 == 0.0) {
    if (c_.message) c_.message(QString::fromLatin1(kFaulted));
    return 0;
  }

  if (c_.setTabPage) c_.setTabPage(1);
  if (table) {
    for (int row = 0; row < rows; ++row) {
      QTableWidgetItem* item = table->item(row, 0);
      if (!item) continue;
      // The row is found by the marker number shown in its first cell, not by its position.
      const double number = Val(item->text().toStdString());
      if (std::isfinite(number) && Truncated(number) == picked) {
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        g.ellipSelected[static_cast<size_t>(picked)] = true;
        break;
      }
    }
    // The first visible row: the marker about the middle of the table.
    const int rowHeight = std::max(1, table->verticalHeader()->defaultSectionSize());
    // Puts the picked marker near mid-table: picked 20, a table 200 high with rows 20 high gives
    // 21 - 5 = 16 as the top row, kept between 0 and rows - 1.
    const double first = static_cast<double>(picked + 1) - (static_cast<double>(table->height()) / rowHeight) * 0.5;
    int top = Truncated<int>(first, 0, std::numeric_limits<int>::max());
    if (rows > 0) {
      top = std::min(top, rows - 1);
      table->scrollTo(table->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    }
  }

  // History lines end in carriage returns, and the fields are separated by tabs.
  const QString cr = QStringLiteral("\r");
  const QString tab = QStringLiteral("\t");
  const QString deg = QString(QChar(0x00B0));
  QString report = QStringLiteral("Ellipse Strain Details") + cr;
  report += QStringLiteral("     Axis 1:") + tab + QStringLiteral("Length = ") + Q(Format(e.axis1, "####.0")) + tab +
            QStringLiteral("Stretch = ") + Q(Format(e.stretch1, "##.0#")) + tab + QStringLiteral("orientation = ") +
            Q(Format(e.orient1, "-##.0")) + deg + cr;
  report += QStringLiteral("     Axis 2:") + tab + QStringLiteral("Length = ") + Q(Format(e.axis2, "####.0")) + tab +
            QStringLiteral("Stretch = ") + Q(Format(e.stretch2, "##.0#")) + tab + QStringLiteral("orientation = ") +
            Q(Format(e.orient2, "-##.0")) + deg + cr;
  // The LNFE line is left out when the two axes differ by 0.01 or less.
  if (std::fabs(e.axis1 - e.axis2) > 0.01)
    report += QStringLiteral("     LNFEs at = ") + Q(Format(e.lnfe1, "-##.0")) + deg + QStringLiteral("  &  ") +
              Q(Format(e.lnfe2, "-##.0")) + deg + cr;
  if (c_.appendHistory) c_.appendHistory(report);
  return picked;
}

// ---------------------------------------------------------------------------
// Measuring and readouts

void MeasuringInteraction::Readouts(int x, int y, bool shift) {
  const GlobalModule& g = c_.model.G;
  const ViewState& v = c_.view;
  // The drag's length in canvas pixels; in model units it is that many
  // pixels of the scale, taken without the model coordinates of its ends,
  // which may lie beyond the range of numbers when the length does not.
  double length = std::sqrt(static_cast<double>(x - v.Xdown) * (x - v.Xdown) +
                            static_cast<double>(y - v.Ydown) * (y - v.Ydown));
  double lengthUnit = 1.0;  // one pixel's length, for the read-out
  std::string position;
  // With Shift the readouts stay in canvas pixels (length unscaled, unit one pixel, raw x and y);
  // otherwise the length is scaled by |scale| and the position goes through ScreenToModel.
  if (shift) {
    position = "X = " + Str(x) + ";  Y = " + Str(y);
  } else {
    length *= std::fabs(g.scale);
    lengthUnit = g.scale;
    double px, py;
    ScreenToModel(g, x - v.dx, y - v.dy, px, py);
    position = PositionText(px, py, g.scale);
  }
  double angle;
  // While a fault is drawn, the angle runs from its last fixed vertex xyf[nr], with the index
  // clamped to the array; otherwise it runs from the press point.
  if (v.DrawingMBfault) {
    const Vertex p = StoredPoint(v, x, y);
    // The first segment has no fixed vertex yet: it starts at the press point.
    const Vertex from = FirstSegmentPending(g) ? StoredPoint(v, v.Xdown, v.Ydown)
                                               : g.xyf[static_cast<size_t>(std::clamp<Int>(g.nr, 0, kMaxFaultVertices))];
    angle = SegmentAngle(from, p);
  } else {
    angle = MeasuringAngle(v.Xdown, v.Ydown, x, y);
  }
  if (c_.setTextField1) c_.setTextField1(Q(LengthAngleText(length, angle, lengthUnit)));
  if (c_.setTextField2) c_.setTextField2(Q(position));
}

// ---------------------------------------------------------------------------
// Contextual Plot menu

void PlotMenuInteraction::Popup(QPoint globalPos) {
  // The popup reuses the Plot menu's own actions, so their checks are shared; enableMenuItems runs
  // first so their enabled states are current, and the popup deletes itself on close.
  QMenu* plot = c_.plotMenu ? c_.plotMenu() : nullptr;
  if (!plot) return;
  Call(c_.enableMenuItems);
  auto* menu = new QMenu(c_.canvas);
  menu->setObjectName(QStringLiteral("PlotMenuPopup"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addActions(plot->actions());
  menu->popup(globalPos);
}

// ---------------------------------------------------------------------------
// Pointer readout, cursor and wheel

void PointerReadout::UpdateCursor() {
  // An open hand while a picture drag is armed; otherwise the canvas's cross-hair, or Qt's cross
  // when none is given.
  if (c_.view.draggingScan) SetCanvasCursor(c_, Qt::OpenHandCursor);
  else SetCanvasCursor(c_, c_.xcurs ? c_.xcurs() : QCursor(Qt::CrossCursor));
}

void PointerReadout::Enter() { UpdateCursor(); }

void PointerReadout::Move(int x, int y, bool shift) {
  UpdateCursor();
  std::string text;
  if (shift) {
    text = "X = " + Str(x) + ";  Y = " + Str(y);
  } else {
    double mx, my;
    ScreenToModel(c_.model.G, x - c_.view.dx, y - c_.view.dy, mx, my);
    text = PositionText(mx, my, c_.model.G.scale);
  }
  if (c_.setTextField2) c_.setTextField2(Q(text));
}

bool PointerReadout::Wheel(int deltaX, int deltaY) {
  ViewState& v = c_.view;
  // Shift is read from the application, since the wheel hands over only deltas: with Shift it
  // scrolls across by deltaX, otherwise down by deltaY.
  const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  const int canvasW = c_.canvas ? c_.canvas->width() : 0;
  const int canvasH = c_.canvas ? c_.canvas->height() : 0;
  if (shift) {
    if (c_.ScrollBarX) {
      c_.ScrollBarX->setValue(c_.ScrollBarX->value() + deltaX);
      const int W = 2 * v.DrawingAreaDim - canvasW + (c_.ScrollBarY ? c_.ScrollBarY->width() : 0);
      // A bar value of 50 gives offset 0: DrawingAreaDim 1000, canvas width 800 and bar width 20
      // make W = 1220, so value 60 gives dx = -10 × 1220 / 100 = -122.
      v.dx = Truncated<int>((50 - c_.ScrollBarX->value()) * static_cast<double>(W) / 100.0);
    }
  } else if (c_.ScrollBarY) {
    c_.ScrollBarY->setValue(c_.ScrollBarY->value() + deltaY);
    const int H = 2 * v.DrawingAreaDim - canvasH + (c_.ScrollBarX ? c_.ScrollBarX->height() : 0);
    v.dy = Truncated<int>((50 - c_.ScrollBarY->value()) * static_cast<double>(H) / 100.0);
  }
  Call(c_.invalidate);
  return false;
}

// ---------------------------------------------------------------------------
// Dispatcher

bool CanvasDispatcher::MouseDown(int x, int y, QMouseEvent* event) {
  // Not even the press point is kept: the fault drawn so far is shown from it.
  refusedPress_ = fault_.RefusesPress();
  // A refused press still counts as handled, and Xdown/Ydown keep their old values.
  if (refusedPress_) return true;
  ViewState& v = c_.view;
  const Qt::KeyboardModifiers mods = event ? event->modifiers() : Qt::NoModifier;
  const bool alt = mods.testFlag(Qt::AltModifier);
  const bool contextual = event && event->button() == Qt::RightButton;
  // Set before any interaction runs, because each one measures from the press point.
  v.Xdown = x;
  v.Ydown = y;
  picture_.Press();
  fault_.Press(x, y);
  bed_.Press(x, y, alt);
  if (alt) pick_.Pick(x, y);
  // The contextual Plot menu follows the release (MouseUp).
  menuAtRelease_ = contextual;
  for (const Interaction& e : extra_)
    if (e.press) e.press(x, y, event);
  return true;
}

void CanvasDispatcher::MouseDrag(int x, int y, Qt::KeyboardModifiers modifiers) {
  // A refused press drops its drags too.
  if (refusedPress_) return;
  ViewState& v = c_.view;
  v.Xnow = x;
  v.Ynow = y;
  v.draggingMouse = true;
  picture_.Drag(x, y);
  bed_.Drag(x, y);
  fault_.Drag(x, y);
  for (const Interaction& e : extra_)
    if (e.drag) e.drag(x, y, modifiers);
  // Repaints at once, before the readouts are written.
  Call(c_.refresh);
  measuring_.Readouts(x, y, modifiers.testFlag(Qt::ShiftModifier));
}

void CanvasDispatcher::MouseUp(int x, int y) {
  if (refusedPress_) {
    // Cleared on the refused gesture's release, so the next press starts afresh.
    refusedPress_ = false;
    return;
  }
  fault_.Release(x, y);
  bed_.Release(x, y);
  picture_.Release(x, y);
  for (const Interaction& e : extra_)
    if (e.release) e.release(x, y);
  // Cleared only after every interaction has had the release.
  c_.view.draggingMouse = false;
  Call(c_.invalidate);
  if (menuAtRelease_) {
    menuAtRelease_ = false;
    // The canvas point is mapped to screen coordinates; with no canvas it is used as it stands.
    menu_.Popup(c_.canvas ? c_.canvas->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
  }
}

// Only bed drawing takes the double-click.
void CanvasDispatcher::DoubleClick(int, int) { bed_.DoubleClick(); }

}  // namespace brevan
