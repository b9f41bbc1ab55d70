// What the model definition dialogs need of the main window: the model they
// edit, the window's shared flags and the window's services as callbacks.
// The window builds one of these for every dialog it opens; a test builds its
// own with a bare model and recording callbacks.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "model/messages.h"
#include "model/state.h"

namespace brevan {

struct DialogContext {
  DialogContext(Model& model_, bool& drawingMBfault, bool& useSame_)
      : model(model_), DrawingMBfault(drawingMBfault), useSame(useSame_) {}

  Model& model;
  // Window1.DrawingMBfault: True while the canvas takes clicks as fault vertices.
  bool& DrawingMBfault;
  // Window1.useSame: File > New chose to reuse the last drawn multi-bend fault.
  bool& useSame;

  // Plain messages (OK button only). Null: the dialogs show message boxes.
  Messages* messages = nullptr;
  // A Yes/No question with the question icon and no title; True for Yes.
  // Empty: the dialogs ask with a message box.
  std::function<bool(const QString&)> askYesNo;

  // Window1.theResult: appends an entry ("Modify Model", "Add New Fault") to
  // the History log.
  std::function<void(const QString&)> theResult;
  // Window1.FillBedsListBox: refills the Info tab's bed table from the model.
  std::function<void()> fillBedsListBox;
  // Canvas1.Invalidate(True).
  std::function<void()> repaint;
  // TabPanel1.Value = 0: the "Cross Section" page comes to the front.
  std::function<void()> showCrossSectionPage;
  // Sets a Plot menu item's check mark ("PlotFault", "PlotTrishearZone").
  std::function<void(const QString& item, bool checked)> setPlotChecked;
  // Hands a new fault over to the canvas: shows the DrawingFault prompt,
  // brings the main window to the front and gives the canvas the keyboard
  // focus (the dialog sets DrawingMBfault itself). Empty while the canvas
  // cannot draw faults: the dialogs then offer no multi-bend fault.
  std::function<void()> startFaultDrawing;
  // Stops a forward run that is going on (after its step in progress).
  // Called before a new model or a new fault replaces the one being run.
  std::function<void()> stopRun;
  // True while a grid search holds the model: its outcome will be written
  // into the model when it comes back, so no dialog may change the model
  // meanwhile. Empty: the model is never held.
  std::function<bool()> modelHeld;
  // The message that refuses `step` (a sheet's Okay, named as the window's
  // table of waits names it) while a fault or an ad hoc bed is being drawn
  // with the mouse; empty when it may go ahead. Empty function: nothing is
  // ever being drawn.
  std::function<std::string(const char* step)> drawingRefusal;
};

}  // namespace brevan
