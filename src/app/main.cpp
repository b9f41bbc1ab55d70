// Brevan: trishear forward models of fault-related folds.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "digitize/picture_loader.h"

int main(int argc, char** argv) {
  // Nothing is kept from one launch to the next: Qt's file dialog keeps its
  // columns, view and recent folders in the user's Qt settings file, which it
  // also reads; it gets a folder of this launch's own instead, removed at its
  // end.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brevan"));
  QCoreApplication::setApplicationVersion(brevan::App::ShortVersion());
  int status = 0;
  // The program's picture reads, kept past the windows.
  const auto pictureReads = std::make_shared<brevan::PictureReadThreads>(brevan::App::ReaderBesideProgram());
  {
    brevan::App app(pictureReads);
    app.Start();
    status = qapp.exec();
  }  // the windows go: a running search is abandoned and its files removed
  // A picture read given up at the quit kills its reader process and ends its
  // thread at once (see PictureLoader): the threads are joined. Should one
  // not end within seconds, the program ends without it and without the
  // static destructors that the thread may still need.
  if (!pictureReads->WaitUntilNoneRuns(5000)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
