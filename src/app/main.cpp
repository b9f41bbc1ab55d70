// Brevan: trishear forward models of fault-related folds.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/window1.h"
#include "digitize/digitizer.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brevan"));
  QCoreApplication::setApplicationVersion(brevan::App::ShortVersion());
  brevan::App app;
  app.Start();
  const auto pictureReads = app.MainWindow().digitizer()->pictureLoader().threads();
  const int status = qapp.exec();
  // A picture read given up at the quit may still be decoding on its own
  // thread (see PictureLoader); the program then ends at once, without the
  // static destructors that the decoder may still need.
  if (pictureReads->running() > 0 ||
      (app.HasMainWindow() && app.MainWindow().digitizer()->pictureLoader().threads()->running() > 0)) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
