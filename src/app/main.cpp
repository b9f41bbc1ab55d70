// Brevan: trishear forward models of fault-related folds.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/window1.h"
#include "digitize/digitizer.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brevan"));
  QCoreApplication::setApplicationVersion(brevan::App::ShortVersion());
  int status = 0;
  std::vector<std::shared_ptr<const brevan::PictureReadThreads>> pictureReads;
  {
    brevan::App app;
    app.Start();
    auto readsOf = [&app] { return app.MainWindow().digitizer()->pictureLoader().threads(); };
    pictureReads.push_back(readsOf());
    status = qapp.exec();
    // A main window closed and opened again has a loader of its own.
    if (app.HasMainWindow()) pictureReads.push_back(readsOf());
  }  // the windows go: a running search is abandoned and its files removed
  // A picture read given up at the quit may still be decoding on its own
  // thread (see PictureLoader); the program then ends at once, without the
  // static destructors that the decoder may still need.
  for (const auto& reads : pictureReads) {
    if (reads->running() > 0) {
      std::fflush(nullptr);
      std::_Exit(status);
    }
  }
  return status;
}
