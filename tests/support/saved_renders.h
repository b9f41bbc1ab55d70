// Pictures of what a test showed, for a person to look at. They are saved
// only when the environment asks, with BREVAN_SAVE_RENDERS set: into the
// folder it names, or into the temporary folder when it names none
// (BREVAN_SAVE_RENDERS=1). A run that does not ask writes none, so that
// checkouts tested at once do not overwrite each other's.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace brevan::testing {

// Saves `picture` (a QImage or a QPixmap) as the PNG file `name` when asked.
template <class Picture>
void SaveRender(const Picture& picture, const QString& name) {
  if (!qEnvironmentVariableIsSet("BREVAN_SAVE_RENDERS")) return;
  const QString asked = qEnvironmentVariable("BREVAN_SAVE_RENDERS");
  const QString folder = QFileInfo(asked).isDir() ? asked : QDir::tempPath();
  picture.save(QDir(folder).filePath(name), "PNG");
}

}  // namespace brevan::testing
