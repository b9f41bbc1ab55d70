// The commands that wait for a drawing to end. While a fault or an ad hoc bed
// is being drawn with the mouse, the next click goes on into it: a command
// that replaced, moved or rescaled what is drawn, or changed the model the
// drawing is computed against, would leave a drawing made of two models (a
// fault whose tip a run has carried up-dip while the next click lies behind
// it, a bed whose first half was moved). Each such command is refused with
// FinishDrawingFirst(doing) and changes nothing; the drawing goes on.
//
// A command that begins a drawing also waits while the picture is to be
// dragged into place (Picture Scale & Position's Okay with the drag chosen):
// the press that takes hold of the picture would also be the drawing's first.
// It is refused with DragPictureFirst(doing); the drag stays pending.
//
// The table in drawing_hold.cpp names every menu command and every step of
// one that can reach the model (a sheet's Okay, the kind of file imported),
// with what it waits for and the words of its message. A menu command that
// waits is refused when chosen (Window1::Dispatch); a step is refused where
// it is taken, asking through its subsystem's context by the step's name.
#pragma once

#include <QString>

#include <span>
#include <string>
#include <string_view>

namespace brevan {

struct ViewState;
class Window1;

// What a command waits for (bits).
enum WaitsFor : unsigned {
  kNothing = 0,
  kFault = 1,        // a multi-bend fault being drawn
  kBed = 2,          // an ad hoc bed being drawn, from Draw Ad Hoc Bed on
  kClickedBed = 4,   // an ad hoc bed being drawn that has had its first click
  kPictureDrag = 8,  // the picture to be dragged into place by the next press
  kEither = kFault | kBed,
};

struct DrawingWait {
  // The menu item's name ("ModelRun"), or a step of a command: the name of
  // the menu item that opens the sheet, then what is done there ("ModelRotateModel
  // Okay").
  const char* command;
  unsigned waitsFor;
  // The command's work as its message names it ("running the model"); null
  // for a command that waits for nothing.
  const char* doing;
};

// Every entry of the table, those that wait for nothing included.
std::span<const DrawingWait> DrawingWaits();

// The entry of `command`; null when the table has none.
const DrawingWait* FindDrawingWait(std::string_view command);

// The message that refuses `command` while the drawing (or the picture drag)
// in `view` is under way; empty when it may go ahead (nothing it waits for is
// under way, or the table does not name it).
std::string DrawingRefusal(const ViewState& view, std::string_view command);

// Refuses a menu command that waits for the drawing under way: tells the
// user and returns true. False (nothing said) otherwise.
bool RefuseWhileDrawing(Window1& w, const QString& item);

}  // namespace brevan
