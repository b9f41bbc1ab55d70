// What the grid-search screens need of the main window: the model the search
// sets up and takes back, the view state, the window's timer, History and
// results table, and the window's services as callbacks. The application
// builds one when it installs the grid search (src/app/wire_gridsearch.cpp);
// nothing here knows the main window itself.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <string>

#include "model/state.h"
#include "plot/view_state.h"

class QTableWidget;
class QTextEdit;
class QTimer;
class QWidget;

namespace brevan {

struct GridSearchContext {
  GridSearchContext(Model& model_, ViewState& view_) : model(model_), view(view_) {}

  Model& model;
  ViewState& view;  // ShowDefBedNumbers: the dialog numbers the ad hoc beds

  // Controls (not owned). The window parents the dialog, the progress window
  // and the controller; the timer is the window's 500 ms grid-search timer.
  QWidget* window = nullptr;
  QTimer* timer = nullptr;
  QTextEdit* history = nullptr;       // the History log, where the report goes
  QTableWidget* results = nullptr;    // the grid-search results table

  // The name filter of the text file type, for the open and save dialogs.
  QString textFilter;

  // A plain message with an OK button, over `parent`.
  std::function<void(QWidget* parent, const QString&)> message;
  // A question with the given buttons; the button chosen.
  std::function<QMessageBox::StandardButton(const QString&, QMessageBox::StandardButtons)> ask;
  // A file to open or to save; empty when cancelled.
  std::function<QString(const QString& caption, const QString& filter)> openFile;
  std::function<QString(const QString& caption, const QString& proposedName, const QString& filter)> saveFile;

  std::function<void()> invalidate;       // repaint the canvas later
  std::function<void()> fillBedsListBox;  // refill the bed table
  // Ends a forward run that is going on: the search replaces what it moves.
  std::function<void()> stopRun;
  // The search takes the model (true) from its launch until its report is
  // written, then gives it back (false); while it holds it the window
  // refuses every command that would change the model or its beds.
  std::function<void(bool held)> holdModel;
  // The message that refuses a command or the sheet's OK ("RestoreGridSearchParams
  // OK"), named as the window's table of waits names them, while a fault or
  // an ad hoc bed is being drawn with the mouse: no search starts from a
  // half-drawn one. Empty when it may go ahead; empty function: nothing is
  // ever being drawn.
  std::function<std::string(const char* step)> drawingRefusal;
};

}  // namespace brevan
