// What the canvas interactions and the digitizing commands need of the main
// window: the model, the view state, the copy of the last drawn fault, a few
// controls, and the window's services as callbacks. The window builds one
// when it installs the digitizing subsystem; a test builds its own.
#pragma once

#include <QCursor>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

#include "model/messages.h"
#include "model/state.h"
#include "plot/view_state.h"

class QMenu;
class QScrollBar;
class QTableWidget;
class QWidget;

namespace brevan {

struct DigitizeContext {
  DigitizeContext(Model& model_, ViewState& view_, DrawnFaultCopy& drawnFault_)
      : model(model_), view(view_), drawnFault(drawnFault_) {}

  Model& model;
  ViewState& view;
  DrawnFaultCopy& drawnFault;  // Window1's copy of the last drawn fault

  // Controls (not owned). The window parents the dialogs and prompts.
  QWidget* window = nullptr;
  QWidget* canvas = nullptr;
  QScrollBar* ScrollBarX = nullptr;
  QScrollBar* ScrollBarY = nullptr;
  QTableWidget* ListboxStrain = nullptr;

  // The model core's messages (SolveKink's warning).
  Messages* messages = nullptr;
  // A plain message with an OK button.
  std::function<void(const QString&)> message;
  // A question with Yes/No or Yes/No/Cancel buttons; Return chooses the
  // default button given (NoButton: the platform's choice).
  std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton defaultButton)>
      ask;
  // A file to open; empty when cancelled.
  std::function<QString(const QString& caption, const QString& filter)> openFile;

  std::function<void()> refresh;     // Canvas1.Refresh: repaint at once
  std::function<void()> invalidate;  // Canvas1.Invalidate: repaint later
  std::function<void(const QString&)> setTextField1;  // length and angle
  std::function<void(const QString&)> setTextField2;  // pointer position
  // Appends text to the end of the History log as it stands (no parameter lines).
  std::function<void(const QString&)> appendHistory;
  std::function<void(int)> setTabPage;  // 0 Cross Section, 1 Info
  std::function<void(const QString& item, bool checked)> setChecked;
  std::function<bool(const QString& item)> checked;
  std::function<void()> enableMenuItems;
  // A new picture is shown (File > Open > Picture), at the opacity it is
  // made with: the windows that show its settings show them afresh.
  std::function<void()> pictureChanged;
  std::function<QMenu*()> plotMenu;
  std::function<void()> fillBedsListBox;
  // Start New Fault shown on its own (not attached to the window).
  std::function<void()> showStartNewFault;
  // Brings the main window in front and makes it active.
  std::function<void()> showWindow;
  // The canvas's cross-hair cursor.
  std::function<QCursor()> xcurs;
  // True while a grid search holds the model (a fault being drawn must wait).
  std::function<bool()> modelHeld;
  // The message that refuses a step of a command (the Okay of Move Ad Hoc
  // Beds, named as the window's table of waits names it) while a fault or an
  // ad hoc bed is being drawn; empty when it may go ahead. The menu commands
  // themselves are refused by the window before they are run. Empty
  // function: nothing waits.
  std::function<std::string(const char* step)> drawingRefusal;
};

inline void Call(const std::function<void()>& f) {
  if (f) f();
}

// Tells the user and returns true while the drawing under way makes `step`
// wait (DigitizeContext::drawingRefusal).
inline bool RefuseWhileDrawing(DigitizeContext& c, const char* step) {
  const std::string why = c.drawingRefusal ? c.drawingRefusal(step) : std::string();
  if (why.empty()) return false;
  if (c.message) c.message(QString::fromStdString(why));
  return true;
}

}  // namespace brevan
