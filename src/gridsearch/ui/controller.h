// The grid search on the main window: its two commands (Restore > "Grid
// Search Params..." and "Resume Grid Search..."), the launch, the 500 ms
// tick that shows the progress and finishes a search, the report to the
// History and the results table, and the suspended-search file.
//
// The search state lives here, beside the window's model. A launch hands a
// snapshot to a GridSearchRun on its own threads; the window reads only its
// progress until a tick finds the run finished, joins its thread and applies
// the outcome on this thread in one step, then finishes the search. The controller reaches
// the window only through its GridSearchContext.
#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "files/safe_write.h"
#include "gridsearch/grid_search.h"
#include "gridsearch/launch.h"
#include "gridsearch/search.h"
#include "gridsearch/ui/gridsearch_context.h"
#include "model/state.h"

namespace brevan {

class GridSearchProgressWindow;
class GridSearchWindow;

class GridSearchController : public QObject {
  Q_OBJECT
 public:
  // A child of ctx.window.
  explicit GridSearchController(GridSearchContext ctx);
  ~GridSearchController() override;  // stops a running search and joins its threads

  Grid_Search& state() { return gs_; }
  // A search was handed to the threads and has not come back yet.
  bool Running() const { return run_ != nullptr; }

  // The commands. While a fault or a bed is being drawn with the mouse both
  // refuse (GridSearchContext::drawingRefusal), and so does the dialog's OK.
  bool RestoreGridSearchParams_Action();
  bool RestoreResumeGridSearch_Action();

  // The dialog's OK: True when the search was launched.
  bool DialogOK(const GridSearchDialogInput& in);
  // Opens the column file if asked for, shows the progress window, starts
  // the clock, the timer and the search.
  void LaunchGridSearch();
  // The timer's tick.
  void Timer_GridSearch_Action();
  // The progress window's "Suspend".
  void Suspend();
  // Writes the suspended-search file to a file chosen by the user; when it
  // cannot be written there, tells why and asks for another place, until it
  // is written or the save dialog is cancelled.
  void WriteInterim();

  // The progress window, created hidden when there is none.
  GridSearchProgressWindow* ProgressWindow();
  GridSearchWindow* OpenDialog() const;

  // For tests: the tick counter (60 per second) and the thread count (0:
  // the hardware threads).
  void SetClock(std::function<Int()> ticks) { ticks_ = std::move(ticks); }
  void SetThreads(unsigned threads) { threads_ = threads; }
  // The finishing sequences run so far.
  int finishings() const { return finishings_; }

 private:
  void HandBack();
  void Finish();
  void CloseColumnFile();
  Int ModelCount() const;
  void Tell(QWidget* parent, const QString& text);
  void Hold(bool held);
  // Tells the user over `parent` and returns true while the drawing under
  // way makes `step` wait.
  bool RefuseWhileDrawing(QWidget* parent, const char* step);

  GridSearchContext c_;
  Grid_Search gs_;
  std::unique_ptr<GridSearchRun> run_;
  // The column statistics file, open from the launch until the finishing:
  // written by the search's threads, committed here.
  std::unique_ptr<ReplacingFile> column_;
  std::filesystem::path columnTarget_;
  bool finishing_ = false;
  int finishings_ = 0;
  unsigned threads_ = 0;
  std::function<Int()> ticks_;
  QPointer<GridSearchProgressWindow> progress_;
  QPointer<GridSearchWindow> dialog_;
  // After a refusal for the model's slip increment, a cancelled sheet keeps
  // what it held for its next opening, once: the user sets the increment in
  // the Inspector, which the sheet blocks, and comes back.
  bool keepOnCancel_ = false;
  std::optional<GridSearchDialogInput> kept_;
};

}  // namespace brevan
