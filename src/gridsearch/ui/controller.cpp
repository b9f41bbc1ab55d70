#include "gridsearch/ui/controller.h"

#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "files/safe_write.h"
#include "gridsearch/report.h"
#include "gridsearch/suspended_file.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "gridsearch/ui/progress_window.h"
#include "model/fault.h"
#include "model/messages.h"
#include "model/numtext.h"
#include "model/whole.h"

namespace brevan {

namespace {

std::filesystem::path LocalPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

void Call(const std::function<void()>& f) {
  if (f) f();
}

Int MonotonicTicks() {
  using namespace std::chrono;
  return static_cast<Int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000);
}

const QString kSaveInterim =
    QStringLiteral("Do you want to save the interim results so that you can resume later?");

}  // namespace


GridSearchController::GridSearchController(GridSearchContext ctx)
    : QObject(ctx.window), c_(std::move(ctx)), ticks_(MonotonicTicks) {
  setObjectName(QStringLiteral("GridSearchController"));
}

GridSearchController::~GridSearchController() {
  // The window is going away (quit): the search ends within an increment,
  // its replay included, and nothing of it is kept.
  if (run_) {
    run_->Abandon();
    run_->Take();
    run_.reset();
  }
  column_.reset();  // its temporary file goes with it
}

GridSearchWindow* GridSearchController::OpenDialog() const { return dialog_; }

Int GridSearchController::ModelCount() const { return run_ ? run_->Progress() : gs_.nModel; }

void GridSearchController::Tell(QWidget* parent, const QString& text) {
  if (c_.message) c_.message(parent, text);
}

void GridSearchController::Hold(bool held) {
  if (c_.holdModel) c_.holdModel(held);
}

bool GridSearchController::RefuseWhileDrawing(QWidget* parent, const char* step) {
  if (!c_.drawingRefusal) return false;
  const std::string why = c_.drawingRefusal(step);
  if (why.empty()) return false;
  Tell(parent, QString::fromStdString(why));
  return true;
}

bool GridSearchController::RestoreGridSearchParams_Action() {
  if (dialog_ && dialog_->isVisible()) {
    dialog_->raise();
    dialog_->activateWindow();
    return true;
  }
  if (RefuseWhileDrawing(c_.window, "RestoreGridSearchParams")) return false;
  auto* dialog = new GridSearchWindow(c_.window, [this](const GridSearchDialogInput& in) { return DialogOK(in); });
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog_ = dialog;
  keepOnCancel_ = false;
  // Cancel, Escape and the close box: the bed numbers go with the sheet.
  connect(dialog, &QDialog::rejected, this, [this, dialog] {
    if (keepOnCancel_) kept_ = dialog->Input();
    keepOnCancel_ = false;
    c_.view.ShowDefBedNumbers = false;
    Call(c_.invalidate);
  });
  c_.view.ShowDefBedNumbers = true;
  Call(c_.invalidate);
  dialog->Event_Open(c_.model.G.nDbeds);
  if (kept_) {
    dialog->SetInput(*kept_);
    kept_.reset();
  }
  dialog->open();
  return true;
}

bool GridSearchController::DialogOK(const GridSearchDialogInput& in) {
  if (Running()) {
    Tell(dialog_ ? static_cast<QWidget*>(dialog_) : c_.window, QString::fromLatin1(kSearchRunning));
    return false;
  }
  if (RefuseWhileDrawing(dialog_ ? static_cast<QWidget*>(dialog_) : c_.window, "RestoreGridSearchParams OK")) return false;
  // No ad hoc bed has a point to fit: refused before a run is stopped.
  if (!AdHocBedsToFit(c_.model.G)) {
    Tell(dialog_ ? static_cast<QWidget*>(dialog_) : c_.window, QString::fromLatin1(kNoDigitizedBeds));
    return false;
  }
  // The search replaces the beds and the fault the run is moving.
  Call(c_.stopRun);
  const DialogOutcome outcome = GridSearchDialogOK(in, gs_, c_.model);
  if (!outcome.launch) {
    // The message sends the user to the Inspector by way of Cancel.
    if (outcome.slipIncrement) keepOnCancel_ = true;
    Tell(dialog_ ? static_cast<QWidget*>(dialog_) : c_.window, Q(DialogRefusalText(outcome)));
    return false;
  }
  if (dialog_) dialog_->hide();
  c_.view.ShowDefBedNumbers = false;
  Call(c_.invalidate);
  Call(c_.fillBedsListBox);
  LaunchGridSearch();
  return true;
}

bool GridSearchController::RestoreResumeGridSearch_Action() {
  Model& m = c_.model;
  // Ad hoc beds of no points are no beds to resume the search on.
  if (!AdHocBedsHeld(m.G) || !AdHocBedsToFit(m.G)) {
    Tell(c_.window, QString::fromLatin1(kResumeNeedsAdHocBeds));
    return false;
  }
  if (Running()) {
    Tell(c_.window, QString::fromLatin1(kSearchRunning));
    return false;
  }
  if (const std::string beyond = AdHocBedsBeyondScale(m.G); !beyond.empty()) {
    Tell(c_.window, Q(beyond));
    return false;
  }
  if (RefuseWhileDrawing(c_.window, "RestoreResumeGridSearch")) return false;
  const QString path =
      c_.openFile ? c_.openFile(QStringLiteral("Resume Grid Search"), c_.textFilter) : QString();
  if (path.isEmpty()) return false;

  // The file is read and checked before anything changes: its 20 lines,
  // and of each only the fields it has, whatever the file holds.
  const std::string name = QFileInfo(path).fileName().toStdString();
  SuspendedSearch read;
  SuspendedFileProblem problem;
  if (!ReadSuspendedFile(LocalPath(path), m.G.nDbeds, gs_, read, problem)) {
    Tell(c_.window, Q(ResumeProblemText(name, problem)));
    return false;
  }
  Call(c_.stopRun);
  ApplyResume(read, gs_, m);
  Call(c_.fillBedsListBox);
  LaunchGridSearch();
  Call(c_.invalidate);
  return true;
}

void GridSearchController::LaunchGridSearch() {
  // The column file goes to a temporary file beside the chosen one, renamed
  // over it when the search is finished. A folder, a device or a named pipe
  // chosen is refused here, before the search starts.
  column_.reset();
  if (gs_.Automate.saveColumnStats) {
    const QString path = c_.saveFile ? c_.saveFile(QStringLiteral("Save Column Statistics"),
                                                   QStringLiteral("Column Stats.txt"), c_.textFilter)
                                     : QString();
    if (path.isEmpty()) {
      gs_.Automate.saveColumnStats = false;
    } else {
      columnTarget_ = LocalPath(path);
      column_ = std::make_unique<ReplacingFile>();
      std::string problem;
      bool opened = column_->Open(columnTarget_, &problem);
      if (opened) {
        column_->stream() << ColumnHeader() << '\n' << std::flush;
        // A header that could not be written: Commit refuses the failed
        // stream, naming the system's reason, and gives the file up.
        if (!column_->stream().good()) {
          column_->Commit(&problem);
          opened = false;
        }
      }
      if (!opened) {
        column_.reset();
        gs_.Automate.saveColumnStats = false;
        Tell(c_.window, Q("Could not write the column statistics to \"" + columnTarget_.filename().string() +
                          "\": " + problem + ". The search runs without it."));
      }
    }
  }

  GridSearchProgressWindow* progress = ProgressWindow();
  progress->show();
  progress->raise();
  progress->Label2->setText(QStringLiteral("of ") + QString::number(gs_.totalModels) + QStringLiteral(" models"));
  gs_.ticks_Start = ticks_();
  gs_.nModelAtStart = gs_.nModel;
  if (c_.timer) c_.timer->start();

  SearchSettings settings;
  settings.threads = threads_;
  settings.column = column_ ? &column_->stream() : nullptr;
  run_ = std::make_unique<GridSearchRun>(TakeSnapshot(c_.model.G, gs_), settings);
  Hold(true);
  // The outcome is handed back through the run's finished flag and the join
  // of its thread, which the next tick does: nothing crosses the threads but
  // the flag.
  run_->Start();
}

void GridSearchController::HandBack() {
  if (!run_ || !run_->Finished()) return;
  std::unique_ptr<SearchOutcome> outcome = run_->Take();
  run_.reset();
  ApplyOutcome(c_.model.G, *outcome);
  gs_ = std::move(outcome->gs);  // suspInv is set: the next tick finishes
}

GridSearchProgressWindow* GridSearchController::ProgressWindow() {
  if (!progress_)
    progress_ = new GridSearchProgressWindow(c_.window, [this] { return static_cast<qint64>(ModelCount()); },
                                             [this] { Suspend(); });
  return progress_;
}

void GridSearchController::Suspend() {
  if (run_) run_->RequestStop();
}

void GridSearchController::Timer_GridSearch_Action() {
  // A search that has come back is applied first; this same tick finishes it.
  if (run_ && run_->Finished()) HandBack();
  // Nothing to show while no search runs, and one finishing at a time.
  if (finishing_ || (!run_ && !gs_.suspInv)) return;
  GridSearchProgressWindow* progress = ProgressWindow();
  const Int n = ModelCount();
  progress->TextField1->setText(QString::number(n));
  const double percent =
      gs_.totalModels != 0 ? static_cast<double>(n * 100) / static_cast<double>(gs_.totalModels) : 0.0;
  progress->ProgressBar1->setValue(Truncated<int>(percent, -2000000000, 2000000000));
  gs_.ticks_End = ticks_();
  const double minutes = static_cast<double>(gs_.ticks_End - gs_.ticks_Start) / 60.0 / 60.0;
  progress->Label3->setText(QStringLiteral("elapsed time = ") + Q(Format(minutes, "####.##")) +
                            QStringLiteral(" minutes"));
  if (!gs_.suspInv) return;
  Finish();
}

void GridSearchController::CloseColumnFile() {
  if (!column_) return;
  std::unique_ptr<ReplacingFile> file = std::move(column_);
  // A stream that failed during the search is refused by Commit with the
  // system's reason ("writing failed (No space left on device)").
  std::string problem;
  if (!file->Commit(&problem))
    Tell(c_.window, Q("Could not write the column statistics to \"" + columnTarget_.filename().string() +
                      "\": " + problem + ". Any earlier file of that name is unchanged."));
}

void GridSearchController::Finish() {
  finishing_ = true;
  GlobalModule& g = c_.model.G;
  if (gs_.Automate.saveColumnStats) CloseColumnFile();
  if (gs_.nModel < gs_.totalModels && c_.ask &&
      c_.ask(kSaveInterim, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    WriteInterim();
  Call(c_.invalidate);
  Call(c_.fillBedsListBox);

  g.nGridSearches += 1;
  const Int n = g.nGridSearches;
  if (QTextEdit* history = c_.history) {
    QTextCursor cursor(history->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(Q(ReportText(gs_, n)), QTextCharFormat());
    QTextCursor end(history->document());
    end.movePosition(QTextCursor::End);
    history->setTextCursor(end);
  }

  if (QTableWidget* table = c_.results) {
    for (const auto& row : ResultRows(gs_, n, g)) {
      const int r = table->rowCount();
      table->insertRow(r);
      for (int c = 0; c < 6; ++c) table->setItem(r, c, new QTableWidgetItem(Q(row[static_cast<size_t>(c)])));
    }
    if (table->rowCount() > 0)
      table->scrollToItem(table->item(table->rowCount() - 1, 0), QAbstractItemView::PositionAtTop);
  }

  if (progress_) progress_->close();
  gs_.suspInv = false;
  gs_.resumeInversion = false;
  if (c_.timer) c_.timer->stop();
  // The report is written from the model: only now is it given back.
  Hold(false);
  ++finishings_;
  finishing_ = false;
}

void GridSearchController::WriteInterim() {
  // A file that could not be written is not the user's choice: the reason is
  // told and the save dialog comes again, until the file is written or the
  // dialog is cancelled. The search's state is only read, so every attempt
  // writes the same file.
  const GlobalModule& g = c_.model.G;
  for (;;) {
    const QString path = c_.saveFile ? c_.saveFile(QStringLiteral("Save Interim Results"),
                                                   QStringLiteral("suspended inversion.txt"), c_.textFilter)
                                     : QString();
    if (path.isEmpty()) return;
    const std::filesystem::path target = LocalPath(path);
    std::string problem;
    const bool ok = WriteFileReplacing(
        target,
        [&](std::ostream& out, std::string*) { return WriteSuspendedFile(out, gs_, g.ramp[1], g.slipIncr[1]); },
        &problem);
    if (ok) return;
    Tell(c_.window, Q(ExportProblemText(target, problem)));
  }
}

}  // namespace brevan
