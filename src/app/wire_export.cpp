/*
 * Registers the PDF and SVG plot exports and carries them out. Each asks for a path, turns it into
 * a filesystem path and hands the output to WriteFileReplacing, reporting any problem through the
 * window's Prompter.
 */
#include "app/wire_export.h"

#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

#include "app/canvas.h"
#include "app/file_types.h"
#include "app/prompter.h"
#include "app/window1.h"
#include "export/plot_export.h"
#include "files/safe_write.h"

namespace brevan {

namespace {

std::filesystem::path LocalPath(const QString& path) {
  // QFile::encodeName gives the name in the local file-system encoding, so names outside ASCII
  // reach std::filesystem as the system expects.
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

void Tell(Window1& w, const std::filesystem::path& path, const std::string& problem) {
  w.prompter().Message(&w, QString::fromStdString(ExportProblemText(path, problem)));
}

}  // namespace

void InstallPlotExport(Window1& w) {
  Window1* window = &w;
  w.SetMenuHandler(QStringLiteral("FileSavePlotasPDF"), [window] { return FileSavePlotasPDF_Action(*window); });
  w.SetMenuHandler(QStringLiteral("FileSavePlotasSVG"), [window] { return FileSavePlotasSVG_Action(*window); });
}

bool FileSavePlotasPDF_Action(Window1& w) {
  // The whole document is drawn before the dialog opens.
  std::string bytes, problem;
  const bool made = MakePlotPdf(w.model(), w.view(), w.Canvas1->width(), w.Canvas1->height(), &bytes,
                                &problem);
  const QString chosen = w.prompter().SaveFile(&w, QStringLiteral("Save Plot as PDF"),
                                               QStringLiteral("Brevan Plot.pdf"), FileTypes1::Pdf().Filter());
  if (chosen.isEmpty()) return true;
  const std::filesystem::path path = LocalPath(chosen);
  // A failed drawing is reported only once a file has been chosen, with that file's path in the
  // message; cancelling shows nothing.
  if (!made) {
    Tell(w, path, problem);
    return true;
  }
  const bool written = WriteFileReplacing(
      path,
      [&bytes](std::ostream& out, std::string*) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The write counts as done only while the stream is still good after all the bytes went
        // out.
        return static_cast<bool>(out);
      },
      &problem);
  if (!written) Tell(w, path, problem);
  return true;
}

bool FileSavePlotasSVG_Action(Window1& w) {
  const QString chosen = w.prompter().SaveFile(&w, QStringLiteral("Save Plot as SVG"),
                                               QStringLiteral("BrevanFigure.svg"), FileTypes1::ImageSvg().Filter());
  if (chosen.isEmpty()) return true;
  const std::filesystem::path path = LocalPath(chosen);
  std::string problem;
  const bool written = WriteFileReplacing(
      path,
      [&w](std::ostream& out, std::string*) {
        // Unlike the PDF, the SVG is drawn straight into the output stream, so its success is
        // judged by the stream state alone.
        SaveSVG(w.model(), w.view(), out);
        return static_cast<bool>(out);
      },
      &problem);
  if (!written) Tell(w, path, problem);
  return true;
}

}  // namespace brevan
