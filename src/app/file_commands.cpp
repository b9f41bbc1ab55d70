#include "app/file_commands.h"

#include <QFile>
#include <QString>

#include <filesystem>

#include "app/drawing_hold.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "files/adhoc_file.h"
#include "files/model_file.h"
#include "files/text_import.h"
#include "model/messages.h"

namespace brevan {

namespace {

std::filesystem::path LocalPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

PlotChecks CurrentChecks(const Window1& w) {
  return PlotChecks{w.Checked(QStringLiteral("PlotLNFEs")), w.Checked(QStringLiteral("PlotEllipses")),
                    w.Checked(QStringLiteral("PlotDigitizedBeds"))};
}

}  // namespace

void AddFileCommands(Window1& w) {
  Window1* window = &w;
  w.SetMenuHandler(QStringLiteral("FileImportTextFile"), [window] { return FileImportTextFile_Action(*window); });
  w.SetMenuHandler(QStringLiteral("ExportForwardModel"), [window] { return ExportForwardModel_Action(*window); });
  w.SetMenuHandler(QStringLiteral("ExportDigitizedBeds"), [window] { return ExportDigitizedBeds_Action(*window); });
}

bool FileImportTextFile_Action(Window1& w) {
  const QString path =
      w.prompter().OpenFile(&w, QStringLiteral("Import Text File"), FileTypes1::Text().Filter());
  if (path.isEmpty()) return false;

  // A file replaces what the run is moving: once it has been recognised and
  // read whole, the run ends first, as a mouse press would end it. A file that
  // is refused leaves the run going.
  PlotChecks checks = CurrentChecks(w);
  // While a grid search holds the model, a model file is refused once it is
  // recognised; an ad hoc bed file leaves the model alone and is read. A file
  // is refused too when what it replaces is being drawn with the mouse, since
  // the next click would go on into what was read: a model file while a fault
  // is drawn, an ad hoc bed file while a bed is. The other kind is read.
  const auto refusal = [window = &w](ImportedKind reader) {
    const ViewState& v = window->view();
    if (reader == ImportedKind::Model && window->ModelHeld()) return std::string(kModelHeld);
    if (reader == ImportedKind::Model) return DrawingRefusal(v, "FileImportTextFile, model file");
    if (reader == ImportedKind::AdHocBeds) return DrawingRefusal(v, "FileImportTextFile, Ad Hoc bed file");
    return std::string();
  };
  const ImportOutcome outcome = ImportTextFile(LocalPath(path), w.model(), checks, w.messages(),
                                               [window = &w] { window->StopRun(); }, refusal);
  switch (outcome.kind) {
    case ImportedKind::Model:
      w.SetChecked(QStringLiteral("PlotLNFEs"), checks.lnfes);
      w.SetChecked(QStringLiteral("PlotEllipses"), checks.ellipses);
      w.FillBedsListBox();
      w.FillStrainListBox();
      w.ClearRunStatus();
      break;
    case ImportedKind::AdHocBeds:
      w.SetChecked(QStringLiteral("PlotDigitizedBeds"), checks.adHocBeds);
      break;
    case ImportedKind::None:
      break;
  }
  if (outcome.Repaint()) {
    w.EnableMenuItems();
    w.Invalidate();
  }
  return true;
}

bool ExportForwardModel_Action(Window1& w) {
  const QString path = w.prompter().SaveFile(&w, QStringLiteral("Export Forward Model"),
                                             QString::fromLatin1(kModelFileName), FileTypes1::Text().Filter());
  if (path.isEmpty()) return false;
  ExportModelFile(LocalPath(path), w.model().G, CurrentChecks(w), w.messages());
  return true;
}

bool ExportDigitizedBeds_Action(Window1& w) {
  const QString path = w.prompter().SaveFile(&w, QStringLiteral("Export Ad Hoc Beds"),
                                             QString::fromLatin1(kAdHocFileName), FileTypes1::Text().Filter());
  if (path.isEmpty()) return false;
  ExportAdHocFile(LocalPath(path), w.model().G, w.messages());
  return true;
}

}  // namespace brevan
