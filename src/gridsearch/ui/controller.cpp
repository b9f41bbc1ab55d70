#include "gridsearch/ui/controller.h"

#include <QFile>
#include <QFileInfo>
#include <QTableWidgetItem>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <chrono>

#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "files/fields.h"
#include "files/safe_write.h"
#include "gridsearch/report.h"
#include "gridsearch/suspended_file.h"
#include "gridsearch/ui/gridsearch_window.h"
#include "gridsearch/ui/progress_window.h"
#include "model/fault.h"
#include "model/numtext.h"
#include "plot/tables.h"

namespace brevan {

namespace {

std::filesystem::path LocalPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

Int MonotonicTicks() {
  using namespace std::chrono;
  return static_cast<Int>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000);
}

const QString kSaveInterim =
    QStringLiteral("Do you want to save the interim results so that you can resume later?");

}  // namespace

GridSearchController::GridSearchController(Window1& window) : QObject(&window), w_(window), ticks_(MonotonicTicks) {
  setObjectName(QStringLiteral("GridSearchController"));
}

GridSearchController::~GridSearchController() {
  if (run_) {
    run_->RequestStop();
    run_->Take();
    run_.reset();
  }
  if (column_) {
    column_.reset();
    std::error_code ec;
    std::filesystem::remove(columnTemp_, ec);
  }
}

GridSearchWindow* GridSearchController::OpenDialog() const { return dialog_; }

Int GridSearchController::ModelCount() const { return run_ ? run_->Progress() : gs_.nModel; }

bool GridSearchController::RestoreGridSearchParams_Action() {
  if (dialog_ && dialog_->isVisible()) {
    dialog_->raise();
    dialog_->activateWindow();
    return true;
  }
  auto* dialog = new GridSearchWindow(&w_, [this](const GridSearchDialogInput& in) { return DialogOK(in); });
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog_ = dialog;
  w_.view().ShowDefBedNumbers = true;
  w_.Invalidate();
  dialog->Event_Open(w_.model().G.nDbeds);
  dialog->open();
  return true;
}

bool GridSearchController::DialogOK(const GridSearchDialogInput& in) {
  if (Running()) {
    w_.prompter().Message(dialog_ ? static_cast<QWidget*>(dialog_) : &w_, QString::fromLatin1(kSearchRunning));
    return false;
  }
  // The search replaces the beds and the fault the run is moving.
  w_.StopRun();
  const DialogOutcome outcome = GridSearchDialogOK(in, gs_, w_.model());
  if (!outcome.launch) {
    w_.prompter().Message(dialog_ ? static_cast<QWidget*>(dialog_) : &w_, Q(outcome.message));
    return false;
  }
  if (dialog_) dialog_->hide();
  w_.view().ShowDefBedNumbers = false;
  w_.Invalidate();
  w_.FillBedsListBox();
  LaunchGridSearch();
  return true;
}

bool GridSearchController::RestoreResumeGridSearch_Action() {
  Model& m = w_.model();
  if (!m.G.dbeds) {
    w_.prompter().Message(&w_, QString::fromLatin1(kResumeNeedsAdHocBeds));
    return false;
  }
  if (Running()) {
    w_.prompter().Message(&w_, QString::fromLatin1(kSearchRunning));
    return false;
  }
  const QString path =
      w_.prompter().OpenFile(&w_, QStringLiteral("Resume Grid Search"), FileTypes1::Text().Filter());
  if (path.isEmpty()) return false;

  // The file is read and checked before anything changes.
  const std::string name = QFileInfo(path).fileName().toStdString();
  std::vector<std::string> lines;
  {
    std::ifstream in(LocalPath(path), std::ios::binary);
    if (!in || !ReadAllLines(in, lines)) {
      w_.prompter().Message(&w_, Q("Could not resume the grid search from \"" + name +
                                   "\": the file could not be read. Nothing was changed."));
      return false;
    }
  }
  SuspendedSearch read;
  SuspendedFileProblem problem;
  if (!ReadSuspendedFile(lines, m.G.nDbeds, gs_, read, problem)) {
    w_.prompter().Message(&w_, Q(ResumeProblemText(name, problem)));
    return false;
  }
  w_.StopRun();
  ApplyResume(read, gs_, m);
  w_.FillBedsListBox();
  LaunchGridSearch();
  w_.Invalidate();
  return true;
}

void GridSearchController::LaunchGridSearch() {
  // The column file goes to a temporary file beside the chosen one, renamed
  // over it when the search is finished.
  column_.reset();
  columnFailed_ = false;
  if (gs_.Automate.saveColumnStats) {
    const QString path = w_.prompter().SaveFile(&w_, QStringLiteral("Save Column Statistics"),
                                                QStringLiteral("Column Stats.txt"), FileTypes1::Text().Filter());
    if (path.isEmpty()) {
      gs_.Automate.saveColumnStats = false;
    } else {
      columnTarget_ = LocalPath(path);
      std::error_code ec;
      for (int i = 0;; ++i) {
        std::string temp(".");
        temp += columnTarget_.filename().string();
        temp += ".part";
        if (i > 0) temp += std::to_string(i);
        columnTemp_ = columnTarget_.parent_path() / temp;
        if (!std::filesystem::exists(columnTemp_, ec) || i > 1000) break;
      }
      column_ = std::make_unique<std::ofstream>(columnTemp_, std::ios::binary | std::ios::trunc);
      *column_ << ColumnHeader() << '\n';
      column_->flush();
      if (!column_->good()) {
        column_.reset();
        std::filesystem::remove(columnTemp_, ec);
        gs_.Automate.saveColumnStats = false;
        w_.prompter().Message(&w_, Q("Could not write the column statistics to \"" +
                                     columnTarget_.filename().string() +
                                     "\": the file could not be created. The search runs without it."));
      }
    }
  }

  GridSearchProgressWindow* progress = ProgressWindow();
  progress->show();
  progress->raise();
  progress->Label2->setText(QStringLiteral("of ") + QString::number(gs_.totalModels) + QStringLiteral(" models"));
  gs_.ticks_Start = ticks_();
  w_.Timer_GridSearch.start();

  SearchSettings settings;
  settings.threads = threads_;
  settings.column = column_.get();
  run_ = std::make_unique<GridSearchRun>(TakeSnapshot(w_.model().G, gs_), settings);
  run_->Start([this] { QMetaObject::invokeMethod(this, &GridSearchController::HandBack, Qt::QueuedConnection); });
}

void GridSearchController::HandBack() {
  if (!run_ || !run_->Finished()) return;
  std::unique_ptr<SearchOutcome> outcome = run_->Take();
  run_.reset();
  ApplyOutcome(w_.model().G, *outcome);
  gs_ = std::move(outcome->gs);  // suspInv is set: the next tick finishes
  columnFailed_ = outcome->columnWriteFailed;
}

GridSearchProgressWindow* GridSearchController::ProgressWindow() {
  if (!progress_)
    progress_ = new GridSearchProgressWindow(&w_, [this] { return static_cast<qint64>(ModelCount()); },
                                             [this] { Suspend(); });
  return progress_;
}

void GridSearchController::Suspend() {
  if (run_) run_->RequestStop();
}

void GridSearchController::Timer_GridSearch_Action() {
  // Nothing to show while no search runs, and one finishing at a time.
  if (finishing_ || (!run_ && !gs_.suspInv)) return;
  GridSearchProgressWindow* progress = ProgressWindow();
  const Int n = ModelCount();
  progress->TextField1->setText(QString::number(n));
  const double percent =
      gs_.totalModels != 0 ? static_cast<double>(n * 100) / static_cast<double>(gs_.totalModels) : 0.0;
  progress->ProgressBar1->setValue(static_cast<int>(std::clamp(percent, -2.0e9, 2.0e9)));
  gs_.ticks_End = ticks_();
  const double minutes = static_cast<double>(gs_.ticks_End - gs_.ticks_Start) / 60.0 / 60.0;
  progress->Label3->setText(QStringLiteral("elapsed time = ") + Q(Format(minutes, "####.##")) +
                            QStringLiteral(" minutes"));
  if (!gs_.suspInv) return;
  Finish();
}

void GridSearchController::CloseColumnFile() {
  if (!column_) return;
  column_->close();
  const bool written = !columnFailed_ && !column_->fail();
  column_.reset();
  std::error_code ec;
  if (written) std::filesystem::rename(columnTemp_, columnTarget_, ec);
  if (!written || ec) {
    std::filesystem::remove(columnTemp_, ec);
    w_.prompter().Message(&w_, Q("Could not write the column statistics to \"" +
                                 columnTarget_.filename().string() +
                                 "\". Any earlier file of that name is unchanged."));
  }
}

void GridSearchController::Finish() {
  finishing_ = true;
  GlobalModule& g = w_.model().G;
  if (gs_.Automate.saveColumnStats) CloseColumnFile();
  if (gs_.nModel < gs_.totalModels &&
      w_.prompter().Ask(&w_, kSaveInterim, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    WriteInterim();
  w_.Invalidate();
  w_.FillBedsListBox();

  g.nGridSearches += 1;
  const Int n = g.nGridSearches;
  QTextCursor cursor(w_.TextArea1->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(Q(ReportText(gs_, n)), QTextCharFormat());
  QTextCursor end(w_.TextArea1->document());
  end.movePosition(QTextCursor::End);
  w_.TextArea1->setTextCursor(end);

  QTableWidget& table = *w_.GridSearchListbox;
  for (const auto& row : ResultRows(gs_, n, g)) {
    const int r = table.rowCount();
    table.insertRow(r);
    for (int c = 0; c < 6; ++c) table.setItem(r, c, new QTableWidgetItem(Q(row[static_cast<size_t>(c)])));
  }
  if (table.rowCount() > 0)
    table.scrollToItem(table.item(table.rowCount() - 1, 0), QAbstractItemView::PositionAtTop);

  if (progress_) progress_->close();
  gs_.suspInv = false;
  gs_.resumeInversion = false;
  w_.Timer_GridSearch.stop();
  ++finishings_;
  finishing_ = false;
}

void GridSearchController::WriteInterim() {
  const QString path = w_.prompter().SaveFile(&w_, QStringLiteral("Save Interim Results"),
                                              QStringLiteral("suspended inversion.txt"),
                                              FileTypes1::Text().Filter());
  if (path.isEmpty()) return;
  const GlobalModule& g = w_.model().G;
  const std::filesystem::path target = LocalPath(path);
  std::string problem;
  const bool ok = WriteFileReplacing(
      target,
      [&](std::ostream& out, std::string* why) {
        if (WriteSuspendedFile(out, gs_, g.ramp[1], g.slipIncr[1])) return true;
        if (why) *why = "the file could not be written";
        return false;
      },
      &problem);
  if (!ok) w_.prompter().Message(&w_, Q(ExportProblemText(target, problem)));
}

void InstallGridSearch(Window1& window) {
  auto* controller = new GridSearchController(window);
  window.SetMenuHandler(QStringLiteral("RestoreGridSearchParams"),
                        [controller] { return controller->RestoreGridSearchParams_Action(); });
  window.SetMenuHandler(QStringLiteral("RestoreResumeGridSearch"),
                        [controller] { return controller->RestoreResumeGridSearch_Action(); });
  window.SetGridSearchTick([controller] { controller->Timer_GridSearch_Action(); });
}

GridSearchController* GridSearchOf(Window1& window) {
  return window.findChild<GridSearchController*>(QStringLiteral("GridSearchController"),
                                                 Qt::FindDirectChildrenOnly);
}

}  // namespace brevan
