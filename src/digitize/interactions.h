// The canvas's mouse work, one object per interaction: the picture drag, the
// fault drawing, the bed drawing, the strain-ellipse pick, measuring with its
// readouts, the contextual Plot menu, and the pointer readout with the cursor
// and the wheel. The dispatcher runs, at every press, drag, release and
// double click, the step of every interaction whose mode is on, always in the
// same order; modes are not exclusive. The flags and points the painter reads
// stay in the view state.
//
//   CanvasDispatcher d(context, prompts);
//   canvas->handlers.MouseDown = [&](int x, int y, QMouseEvent* e) { return d.MouseDown(x, y, e); };
#pragma once

#include <QPoint>

#include <functional>
#include <vector>

#include "digitize/core/drawing_steps.h"
#include "digitize/digitize_context.h"
#include "digitize/prompts.h"

class QMouseEvent;

namespace brevan {

// The canvas point (x, y) over the stored drawing.
Vertex StoredPoint(const ViewState& view, int x, int y);

// Moves the scanned picture with the pointer, once per arming by the picture
// dialog: by the pointer's displacement times the model scale.
class PictureDragInteraction {
 public:
  explicit PictureDragInteraction(DigitizeContext& c) : c_(c) {}
  void Press();
  void Drag(int x, int y);
  void Release(int x, int y);

 private:
  DigitizeContext& c_;
  double scanXoffset_ = 0.0, scanYoffset_ = 0.0;
};

// Draws a multi-bend fault: the first press-drag-release places the first
// segment, every further click a bend; a click on the last vertex ends it.
class FaultDrawInteraction {
 public:
  FaultDrawInteraction(DigitizeContext& c, Prompts& prompts) : c_(c), prompts_(prompts) {}
  // True, after the message, when a fault is being drawn while a grid search
  // holds the model: the press is refused whole, with its drag and release.
  bool RefusesPress();
  void Press(int x, int y);
  void Drag(int x, int y);
  void Release(int x, int y);

 private:
  FaultDrawing State();
  void Ended(DrawOutcome outcome);
  DigitizeContext& c_;
  Prompts& prompts_;
};

// Draws an ad hoc bed vertex by vertex; Alt-click makes a gap, a click on the
// last vertex or a double click ends it.
class BedDrawInteraction {
 public:
  BedDrawInteraction(DigitizeContext& c, Prompts& prompts) : c_(c), prompts_(prompts) {}
  void Press(int x, int y, bool alt);
  void Drag(int x, int y);
  void Release(int x, int y);
  void DoubleClick();

 private:
  BedDrawing State();
  void Ended(DrawOutcome outcome);
  DigitizeContext& c_;
  Prompts& prompts_;
};

// Alt-click on a strain marker: selects it in the strain table, shows the
// Info tab and appends its strain to the History log.
class EllipsePickInteraction {
 public:
  explicit EllipsePickInteraction(DigitizeContext& c) : c_(c) {}
  // Returns the marker picked, 0 when none.
  Int Pick(int x, int y);
  static const char* const kFaulted;

 private:
  DigitizeContext& c_;
};

// The readouts every drag writes: length and angle from the press point (or
// along the fault segment being drawn), and the pointer's position.
class MeasuringInteraction {
 public:
  explicit MeasuringInteraction(DigitizeContext& c) : c_(c) {}
  void Readouts(int x, int y, bool shift);

 private:
  DigitizeContext& c_;
};

// A right-click pops up the Plot menu's items at the pointer. The menu opens
// at the release, after the click's release steps: an open menu takes the
// mouse, so a menu opened at the press would keep the release from the
// canvas and leave a segment or a vertex half made.
class PlotMenuInteraction {
 public:
  explicit PlotMenuInteraction(DigitizeContext& c) : c_(c) {}
  void Popup(QPoint globalPos);

 private:
  DigitizeContext& c_;
};

// Without a button: the cursor and the position readout; the wheel scrolls.
class PointerReadout {
 public:
  explicit PointerReadout(DigitizeContext& c) : c_(c) {}
  void Enter();
  void Move(int x, int y, bool shift);
  // Whole wheel steps, positive toward the user (down, right). Shift, read
  // from the keyboard now, scrolls across; the other axis is ignored.
  bool Wheel(int deltaX, int deltaY);
  void UpdateCursor();

 private:
  DigitizeContext& c_;
};

class CanvasDispatcher {
 public:
  CanvasDispatcher(DigitizeContext& c, Prompts& prompts)
      : c_(c), picture_(c), fault_(c, prompts), bed_(c, prompts), pick_(c), measuring_(c),
        menu_(c), pointer_(c) {}

  bool MouseDown(int x, int y, QMouseEvent* event);
  void MouseDrag(int x, int y, Qt::KeyboardModifiers modifiers);
  void MouseUp(int x, int y);
  void DoubleClick(int x, int y);
  void MouseEnter() { pointer_.Enter(); }
  void MouseMove(int x, int y, Qt::KeyboardModifiers modifiers) {
    pointer_.Move(x, y, modifiers.testFlag(Qt::ShiftModifier));
  }
  bool MouseWheel(int deltaX, int deltaY) { return pointer_.Wheel(deltaX, deltaY); }
  bool KeyDown() { return false; }

  PointerReadout& pointer() { return pointer_; }

  // A further canvas interaction of another subsystem (a point picked for a
  // dialog, a region dragged out): its steps run after the built-in ones at
  // every press, drag and release; an empty step is skipped.
  struct Interaction {
    std::function<void(int x, int y, QMouseEvent* event)> press;
    std::function<void(int x, int y, Qt::KeyboardModifiers modifiers)> drag;
    std::function<void(int x, int y)> release;
  };
  void AddInteraction(Interaction interaction) { extra_.push_back(std::move(interaction)); }

 private:
  DigitizeContext& c_;
  PictureDragInteraction picture_;
  FaultDrawInteraction fault_;
  BedDrawInteraction bed_;
  EllipsePickInteraction pick_;
  MeasuringInteraction measuring_;
  PlotMenuInteraction menu_;
  PointerReadout pointer_;
  std::vector<Interaction> extra_;
  // The press was a right-click: its release opens the Plot menu.
  bool menuAtRelease_ = false;
  // The press was refused: nothing follows it, down to its release, so that
  // the drawing stays as it was.
  bool refusedPress_ = false;
};

}  // namespace brevan
