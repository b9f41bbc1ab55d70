/*
 * Builds the grid-search controller from a context that hands it the window's model, view, 500 ms
 * timer, History log, results table and callbacks into the window. It then registers the two
 * Restore commands and the timer tick that drive it.
 */
#include "app/wire_gridsearch.h"

#include "app/drawing_hold.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "gridsearch/ui/controller.h"

namespace brevan {

GridSearchController* InstallGridSearch(Window1& w) {
  Window1* win = &w;
  GridSearchContext c(w.model(), w.view());
  c.window = win;
  c.timer = &w.Timer_GridSearch;
  c.history = w.TextArea1;
  c.results = w.GridSearchListbox;
  c.textFilter = FileTypes1::Text().Filter();
  c.message = [win](QWidget* parent, const QString& text) { win->prompter().Message(parent, text); };
  c.ask = [win](const QString& text, QMessageBox::StandardButtons buttons) {
    return win->prompter().Ask(win, text, buttons);
  };
  c.openFile = [win](const QString& caption, const QString& filter) {
    return win->prompter().OpenFile(win, caption, filter);
  };
  c.saveFile = [win](const QString& caption, const QString& proposed, const QString& filter) {
    return win->prompter().SaveFile(win, caption, proposed, filter);
  };
  c.invalidate = [win] { win->Invalidate(); };
  c.fillBedsListBox = [win] { win->FillBedsListBox(); };
  c.stopRun = [win] { win->StopRun(); };
  // The controller sets and clears the window's model hold through this; the window then disables
  // and refuses the commands that would change the model.
  c.holdModel = [win](bool held) { win->SetModelHeld(held); };
  c.drawingRefusal = [win](const char* step) { return DrawingRefusal(win->view(), step); };

  auto* controller = new GridSearchController(std::move(c));
  w.SetMenuHandler(QStringLiteral("RestoreGridSearchParams"),
                   [controller] { return controller->RestoreGridSearchParams_Action(); });
  w.SetMenuHandler(QStringLiteral("RestoreResumeGridSearch"),
                   [controller] { return controller->RestoreResumeGridSearch_Action(); });
  w.SetGridSearchTick([controller] { controller->Timer_GridSearch_Action(); });
  return controller;
}

GridSearchController* GridSearchOf(Window1& w) {
  // Looks only among the window's direct children for an object with this name; without one it
  // returns null.
  return w.findChild<GridSearchController*>(QStringLiteral("GridSearchController"), Qt::FindDirectChildrenOnly);
}

}  // namespace brevan
