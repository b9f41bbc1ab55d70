// Brevan: trishear forward models of fault-related folds.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "digitize/picture_loader.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brevan"));
  QCoreApplication::setApplicationVersion(brevan::App::ShortVersion());
  int status = 0;
  // The program's picture reads, kept past the windows.
  const auto pictureReads = std::make_shared<brevan::PictureReadThreads>();
  {
    brevan::App app(pictureReads);
    app.Start();
    status = qapp.exec();
  }  // the windows go: a running search is abandoned and its files removed
  // A picture read given up at the quit may still be decoding on its own
  // thread (see PictureLoader); the program then ends at once, without the
  // static destructors that the decoder may still need.
  if (pictureReads->running() > 0) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
