// What the whole-model transform sheets need of the main window, and the
// point pick that Rotate Model and Set Scale and Origin share.
#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>
#include <string>

#include "dialogs/dialog_context.h"
#include "dialogs/dialog_util.h"

class QLabel;

namespace brevan {

struct TransformContext {
  explicit TransformContext(const DialogContext& window_) : window(window_) {}

  // The model, the message sink and the window's repaint, page, run-stop and
  // model-held services, as the model dialogs have them: while a grid search
  // holds the model (window.modelHeld) no transform may change it.
  DialogContext window;
  // Canvas1: a picked point is read in its coordinates.
  QWidget* canvas = nullptr;
  // The scroll offsets (dx, dy) that the canvas adds to every stored point.
  std::function<QPoint()> scrollOffsets;
};

// Why no transform can be made now, empty when one can: a grid search is
// under way, or a fault or a bed is being drawn, whose next click would go on
// from the points the transform carried while those to come stay where they
// are clicked. `step` names the sheet's Okay as the window's table of waits
// does (DialogContext::drawingRefusal); null for a change that carries no
// point (a new scale without a rescale).
std::string TransformBlocked(const TransformContext& ctx, const char* step);

// A sheet whose Okay can wait for a point picked with the mouse. While it
// waits, the red prompt shows and the sheet stays open; the next press and
// release of a mouse button, on the canvas or anywhere else the application
// is told of, ends the wait, and the point is the release position in canvas
// coordinates minus the scroll offsets. Escape ends the wait and changes
// nothing. The main window is blocked by the sheet, so the wait watches the
// application's input itself and grabs the mouse.
class PointPickSheet : public QDialog {
  Q_OBJECT
 public:
  bool Picking() const { return picking_; }

 public slots:
  void done(int result) override;

 protected:
  PointPickSheet(QWidget* parent, const TransformContext& ctx);
  ~PointPickSheet() override;

  // Shows `prompt` (the hidden red label) and begins the wait.
  void StartPick(QLabel* prompt);
  // Called with the picked point, in stored pixels, after the wait ended.
  virtual void PointPicked(QPoint stored) = 0;

  // Tells the user why a transform cannot go ahead; the sheet stays open.
  void Refuse(const std::string& why);

  bool eventFilter(QObject* watched, QEvent* event) override;

  TransformContext ctx_;

 private:
  void EndPick();

  QLabel* prompt_ = nullptr;
  bool picking_ = false;
  bool pressed_ = false;
};

// The red bold prompt shown while a point is awaited; hidden at first.
QLabel* MakeWaitingLabel(QWidget* sheet, int left, int top, int width, int height);

// Opens a fresh sheet of type D over `parent`, filled by its Open(); an open
// one is brought to the front instead.
template <class D>
D* OpenTransformSheet(QWidget* parent, const TransformContext& ctx) {
  if (auto* open = RaiseOpenDialog<D>(parent)) return open;
  auto* sheet = new D(parent, ctx);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->Open();
  sheet->open();
  return sheet;
}

}  // namespace brevan
