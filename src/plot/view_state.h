// The main window's view state that the painter, the tables and the canvas
// handlers share: scroll offsets, mouse-mode flags, the scanned picture's
// placement and the Plot menu's check marks. Plain data; the main window
// embeds one ViewState and passes it to the plot routines.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "model/state.h"
#include "plot/picture_cache.h"

class QScrollBar;
class QTableWidget;

namespace brevan {

// The Plot menu's check marks (menu item names). The launch values are those
// the application's open step sets: Beds, Fault, Old Faults, Trishear Zone and
// Kink Axes checked.
struct PlotSwitches {
  bool PlotBeds = true;
  bool PlotFault = true;
  bool PlotTrishearZone = true;
  bool PlotKinkAxes = true;
  bool PlotOldFaults = true;
  bool PlotEllipses = false;
  bool PlotLNFEs = false;
  bool PlotPrincipalAxes = false;
  bool PlotParticlePaths = false;
  bool PlotDigitizedBeds = false;
  bool PlotPicture = false;
  bool operator==(const PlotSwitches&) const = default;
};

// The scanned picture placed on the drawing (the window's `pix` over `xSec`).
// x, y is the stored pixel position of the picture's centre; a picture opened
// afresh has its centre at (width / 2, height / 2), scale 1 and opacity 50.
// The picture is scaled from its top-left corner (x - width / 2,
// y - height / 2) and turned about the centre of the scaled picture.
struct ScannedPicture {
  QImage image;           // empty: no picture loaded
  double x = 0.0;         // centre, stored pixels
  double y = 0.0;
  double scale = 1.0;     // drawn size = image size * scale
  double rotation = 0.0;  // radians, positive turns +x toward +y
  double opacity = 50.0;  // `Fill`, 0..100 percent
  // The picture prepared for drawing at its scale (shared by copies).
  std::shared_ptr<PictureCache> cache = std::make_shared<PictureCache>();

  bool loaded() const { return !image.isNull(); }
  double width() const { return image.width(); }   // unscaled, like the shape's Width
  double height() const { return image.height(); }
};

struct ViewState {
  // Scroll offsets added to every drawn point, and half the side of the
  // square scrollable drawing.
  int dx = 0;
  int dy = 0;
  int DrawingAreaDim = 3000;

  // Mouse state kept by the canvas handlers (canvas pixels).
  int Xdown = 0, Ydown = 0;
  int Xnow = 0, Ynow = 0;
  bool draggingMouse = false;

  // The ad hoc bed being drawn (stored pixels, used from 1) and its gaps
  // (gapIndex is declared 0..6 and grows when more gaps are recorded).
  Array1<Vertex, 100> tempVert{};
  int nTempVert = 0;
  int ngap = 0;
  std::vector<int> gapIndex = std::vector<int>(7, 0);

  // Canvas modes.
  bool DrawingBedWithMouse = false;
  bool DrawingMBfault = false;
  bool draggingScan = false;
  int pixOldX = 0, pixOldY = 0;
  bool ShowDefBedNumbers = false;

  // The grid search's tip-region drag (`draggingMouseForGridSearch` and the
  // `rectRegion` flag of its options record).
  bool draggingMouseForGridSearch = false;
  bool rectRegion = false;

  // The scanned picture (`xSec` and `pix`).
  ScannedPicture pix;

  // The Plot menu's check marks.
  PlotSwitches plot;

  // True while the forward-run worker runs (the paint then prefers speed).
  bool runActive = false;

  // Controls the paint reads when the window sets them (not owned; may stay
  // null): the scroll bars for the scroll offsets, the bed and strain tables
  // for the beds' `shown` and the markers' `ellipSelected` flags.
  const QScrollBar* ScrollBarX = nullptr;
  const QScrollBar* ScrollBarY = nullptr;
  const QTableWidget* ListboxBeds = nullptr;
  const QTableWidget* ListboxStrain = nullptr;
};

}  // namespace brevan
